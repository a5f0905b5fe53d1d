#pragma once

#include "platform/cloud/value.h"

#include <QString>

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

private:
    static ConversationModel read(const DocumentReader &reader, const QString &id);
};
