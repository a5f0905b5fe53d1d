#pragma once

#include "platform/cloud/value.h"

#include <QString>
#include <optional>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One message of a conversation, in `conversations/{id}/messages`.
struct MessageModel
{
    QString id;
    QString senderId; // "bot_..." marks an automatic reply
    QString text;
    // A server time still pending reads as null, hence as the moment of reading.
    cloud::Timestamp sentAt = cloud::Timestamp::now();
    std::optional<QString> imageUrl;
    QString type = QStringLiteral("text"); // "text" or "custom_request"
    std::optional<QString> customRequestStatus; // "pending", "approved" or "rejected"
    std::optional<double> proposedPrice;
    std::optional<qint64> proposedDuration; // minutes

    // Throws RecordError when a key has the wrong type.
    static MessageModel fromDocument(const cloud::DocumentSnapshot &document);
    static MessageModel fromMap(const QString &id, const cloud::ValueMap &data);

private:
    static MessageModel read(const DocumentReader &reader, const QString &id);
};
