/*
 * Builds messages from stored data, in one direction only: both factories wrap their source in a
 * DocumentReader, and read() applies the keys and defaults.
 */
#include "models/message_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

MessageModel MessageModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    // existingData() throws for a document that does not exist, so read() never makes a message
    // out of defaults alone for it.
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

MessageModel MessageModel::fromMap(const QString &id, const cloud::ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("messages/") + id, data), id);
}

MessageModel MessageModel::read(const DocumentReader &r, const QString &id)
{
    MessageModel m;
    m.id = id;
    m.senderId = r.string(QStringLiteral("senderId"));
    m.text = r.string(QStringLiteral("text"));
    m.sentAt = r.timestamp(QStringLiteral("sentAt"), cloud::Timestamp::now());
    m.imageUrl = r.optionalString(QStringLiteral("imageUrl"));
    m.type = r.string(QStringLiteral("type"), QStringLiteral("text"));
    m.customRequestStatus = r.optionalString(QStringLiteral("customRequestStatus"));
    m.proposedPrice = r.optionalReal(QStringLiteral("proposedPrice"));
    // Stricter than the price above: a stored 30.0 throws here, while proposedPrice accepts both
    // 30 and 30.0.
    m.proposedDuration = r.optionalInteger(QStringLiteral("proposedDuration"));
    return m;
}
