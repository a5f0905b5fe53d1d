/*
 * Reads conversation records and splits their identifiers into client and salon. The two splitters
 * work on the text alone and need no loaded record.
 */
#include "models/conversation_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

ConversationModel ConversationModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

ConversationModel ConversationModel::fromMap(const QString &id, const cloud::ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("conversations/") + id, data), id);
}

ConversationModel ConversationModel::read(const DocumentReader &r, const QString &id)
{
    ConversationModel c;
    c.id = id;
    c.clientName = r.string(QStringLiteral("clientName"));
    c.lastMessage = r.string(QStringLiteral("lastMessage"));
    c.lastMessageAt = r.timestamp(QStringLiteral("lastMessageAt"), cloud::Timestamp::now());
    c.unreadByOwner = r.integer(QStringLiteral("unreadByOwner"), 0);
    return c;
}

// Without a "_" the whole text is returned. "u1_s_2" gives "u1" here and "s_2" from salonIdOf().
QString ConversationModel::clientIdOf(const QString &conversationId)
{
    return conversationId.section(QLatin1Char('_'), 0, 0);
}

std::optional<QString> ConversationModel::salonIdOf(const QString &conversationId)
{
    const qsizetype separator = conversationId.indexOf(QLatin1Char('_'));
    // A "_" at the very end would otherwise give an empty salon id instead of none.
    if (separator < 0 || separator == conversationId.size() - 1)
        return std::nullopt;
    return conversationId.mid(separator + 1);
}
