/*
 * Reads and writes conversations and the messages stored beneath them: live streams serve the
 * latest page, one-off tasks the older pages and the writes. Queries ask for the newest entries
 * first, and message pages are reversed before they are handed out. Sending uses a batch and
 * approving a custom request uses a transaction, because each changes two documents that must
 * agree.
 */
#include "services/message_service.h"

#include "services/document_id.h"
#include "services/salon_list_edit.h"

#include "models/document_reader.h"
#include "platform/cloud/field_value.h"

#include <algorithm>

using cloud::DocumentSnapshot;
using cloud::QuerySnapshot;
using cloud::Value;
using cloud::ValueMap;
using cloud::FieldValue::serverTimestamp;

namespace {

QString conversationPath(const QString &conversationId)
{
    return documentPath(QStringLiteral("conversations"), conversationId);
}

QList<MessageModel> oldestFirst(const QuerySnapshot &newestFirst)
{
    QList<MessageModel> messages;
    messages.reserve(newestFirst.size());
    for (const DocumentSnapshot &document : newestFirst.docs())
        messages.append(MessageModel::fromDocument(document));
    // The query has to run newest first for its limit to keep the latest messages, so the order is
    // turned round here.
    std::reverse(messages.begin(), messages.end());
    return messages;
}

ValueMap newMessage(const QString &senderId, const QString &text)
{
    return ValueMap{
        {QStringLiteral("senderId"), senderId},
        {QStringLiteral("text"), text},
        {QStringLiteral("sentAt"), serverTimestamp()},
        {QStringLiteral("type"), QStringLiteral("text")},
    };
}

ValueMap conversationAfterSending(const QString &text)
{
    return ValueMap{
        {QStringLiteral("lastMessage"), text},
        {QStringLiteral("lastMessageAt"), serverTimestamp()},
        {QStringLiteral("unreadByClient"), cloud::FieldValue::increment(1)},
    };
}

ValueMap customRequestAnswer(const QString &status, const std::optional<double> &price,
                             const std::optional<qint64> &duration, const std::optional<QString> &serviceName)
{
    // The status is always written. A value that was not given gets no key at all, since a null
    // under the key would overwrite what is stored.
    ValueMap fields{{QStringLiteral("customRequestStatus"), status}};
    if (price)
        fields.insert(QStringLiteral("proposedPrice"), *price);
    if (duration)
        fields.insert(QStringLiteral("proposedDuration"), *duration);
    if (serviceName)
        fields.insert(QStringLiteral("proposedServiceName"), *serviceName);
    return fields;
}

// The references and maps are taken by value so that they live in the coroutine's own frame across
// its suspensions. The transaction is a reference and must outlive the task.
QCoro::Task<void> approveIn(cloud::Transaction &transaction, cloud::DocumentReference salon,
                            cloud::DocumentReference message, ValueMap service, ValueMap answer)
{
    // The message is read and checked before the salon's list is edited, so a missing message ends
    // the body before it has asked for a write.
    const DocumentSnapshot request = co_await transaction.get(message);
    if (!request.exists())
        throw cloud::CloudError(cloud::ErrorCode::NotFound, QStringLiteral("No message at %1").arg(message.path()));
    const ListEdit append = [service](QList<ValueMap> services) {
        services.append(service);
        return services;
    };
    const ListChange added = co_await editStoredList(transaction, salon, SalonList::Services, append);
    // The description of the change has no use here; what matters is that the edit did not throw.
    Q_UNUSED(added);
    transaction.update(message, answer);
}

ValueMap readByOwner()
{
    // Sets the counter outright, so marking a conversation read twice gives the same result.
    return ValueMap{{QStringLiteral("unreadByOwner"), 0}};
}

} // namespace

MessageService::MessageService() : m_database(cloud::Database::instance()) {}

MessageService::MessageService(cloud::Database database) : m_database(std::move(database)) {}

Stream<QList<ConversationModel>> MessageService::getOwnerConversations(const QString &ownerId) const
{
    return m_database.collection(QStringLiteral("conversations"))
        .where(QStringLiteral("ownerId"), cloud::FilterOp::Equal, ownerId)
        .orderBy(QStringLiteral("lastMessageAt"), true)
        .limit(kPageSize)
        .snapshots()
        .map([](const QuerySnapshot &result) {
            QList<ConversationModel> conversations;
            conversations.reserve(result.size());
            for (const DocumentSnapshot &document : result.docs())
                conversations.append(ConversationModel::fromDocument(document));
            return conversations;
        });
}

Stream<QList<MessageModel>> MessageService::getMessages(const QString &conversationId) const
{
    QString messages;
    // This method is not a coroutine, so an exception while building the path would be thrown
    // straight at the caller. Caught here, it travels in the returned stream, where the caller
    // already handles errors.
    try {
        messages = conversationPath(conversationId) + QStringLiteral("/messages");
    } catch (...) {
        return failedStream<QList<MessageModel>>(std::current_exception());
    }
    return m_database.collection(messages)
        .orderBy(QStringLiteral("sentAt"), true)
        .limit(kPageSize)
        .snapshots()
        .map(oldestFirst);
}

QCoro::Task<QList<MessageModel>> MessageService::getOlderMessages(QString conversationId, cloud::Timestamp before) const
{
    // The coroutine's frame holds only the `this` pointer, not the service. The local copy of the
    // handle keeps the call valid when the service is destroyed while the task is suspended; the
    // other coroutines below do the same.
    const cloud::Database database = m_database;
    const QuerySnapshot result =
        co_await database.collection(conversationPath(conversationId) + QStringLiteral("/messages"))
            .where(QStringLiteral("sentAt"), cloud::FilterOp::Less, toStoredPrecision(before))
            .orderBy(QStringLiteral("sentAt"), true)
            .limit(kPageSize)
            .get();
    co_return oldestFirst(result);
}

QCoro::Task<void> MessageService::sendMessage(QString conversationId, QString senderId, QString text) const
{
    const cloud::Database database = m_database;
    // Trimmed once, so that the message and the conversation's summary carry the same text.
    const QString trimmed = text.trimmed();
    const cloud::DocumentReference conversation = database.doc(conversationPath(conversationId));
    cloud::WriteBatch batch = database.batch();
    // doc() without a name makes a reference with a new identifier, so a send never overwrites an
    // earlier message.
    batch.set(conversation.collection(QStringLiteral("messages")).doc(), newMessage(senderId, trimmed));
    // An update, unlike a set, needs an existing document. This is what makes the whole batch fail
    // for an unknown conversation, instead of leaving a message under no conversation.
    batch.update(conversation, conversationAfterSending(trimmed));
    co_await batch.commit();
}

QCoro::Task<void> MessageService::markReadByOwner(QString conversationId) const
{
    const cloud::Database database = m_database;
    co_await database.doc(conversationPath(conversationId)).update(readByOwner());
}

QCoro::Task<void> MessageService::updateCustomRequest(QString conversationId, QString messageId, QString status,
                                                      std::optional<double> proposedPrice,
                                                      std::optional<qint64> proposedDuration,
                                                      std::optional<QString> proposedServiceName) const
{
    const cloud::Database database = m_database;
    // An update touches just the keys in the map, so the message's text, sender and time stay as
    // they are.
    co_await database.doc(documentPath(conversationPath(conversationId) + QStringLiteral("/messages"), messageId))
        .update(customRequestAnswer(status, proposedPrice, proposedDuration, proposedServiceName));
}

QCoro::Task<void> MessageService::approveCustomRequest(QString conversationId, QString messageId, QString salonId,
                                                       ValueMap service, double proposedPrice, qint64 proposedDuration,
                                                       QString proposedServiceName) const
{
    const cloud::Database database = m_database;
    const cloud::DocumentReference salon = database.doc(documentPath(QStringLiteral("salons"), salonId));
    const cloud::DocumentReference message =
        database.doc(documentPath(conversationPath(conversationId) + QStringLiteral("/messages"), messageId));
    // All three values are passed, so approval replaces any price, duration and name proposed
    // earlier.
    const ValueMap answer =
        customRequestAnswer(QStringLiteral("approved"), proposedPrice, proposedDuration, proposedServiceName);
    // The lambda is not a coroutine itself: it copies its captures into approveIn's parameters and
    // returns that task, which therefore does not depend on the closure. Should the body run more
    // than once, each run starts from the same unchanged input.
    const std::function<QCoro::Task<void>(cloud::Transaction &)> body = [salon, message, service,
                                                                         answer](cloud::Transaction &transaction) {
        return approveIn(transaction, salon, message, service, answer);
    };
    co_await database.runTransaction<void>(body);
}
