#pragma once

#include "platform/cloud/value.h"

#include <QString>
#include <optional>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One client conversation in `conversations`; its id is "{clientId}_{salonId}".
struct ConversationModel
{
    QString id;
    QString clientName;
    QString lastMessage;
    cloud::Timestamp lastMessageAt = cloud::Timestamp::now();
    qint64 unreadByOwner = 0;

    // Throws RecordError when a key has the wrong type.
    static ConversationModel fromDocument(const cloud::DocumentSnapshot &document);
    static ConversationModel fromMap(const QString &id, const cloud::ValueMap &data);

    // The two halves of a conversation identifier, split at its first "_" (a salon identifier
    // may hold more); no salon when there is no "_" or nothing after it.
    static QString clientIdOf(const QString &conversationId);
    static std::optional<QString> salonIdOf(const QString &conversationId);

private:
    static ConversationModel read(const DocumentReader &reader, const QString &id);
};
