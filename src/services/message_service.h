#pragma once

#include "models/conversation_model.h"
#include "models/message_model.h"
#include "platform/cloud/database.h"
#include "platform/stream.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The salon's conversations with its clients. Holds only its database handle; any page
// may make its own. Conversations are named "{clientId}_{salonId}".
class MessageService
{
public:
    static constexpr int kPageSize = 50;

    // On the application's default database.
    MessageService();
    explicit MessageService(cloud::Database database);

    // The kPageSize conversations with the latest lastMessageAt, latest first.
    Stream<QList<ConversationModel>> getOwnerConversations(const QString &ownerId) const;
    // The latest kPageSize messages, oldest first.
    Stream<QList<MessageModel>> getMessages(const QString &conversationId) const;
    // The (at most) kPageSize messages sent just before `before`, oldest first; empty when
    // there is no older one.
    QCoro::Task<QList<MessageModel>> getOlderMessages(QString conversationId, cloud::Timestamp before) const;
    // The message and the conversation's summary are written together; fails, writing
    // nothing, when the conversation does not exist.
    QCoro::Task<void> sendMessage(QString conversationId, QString senderId, QString text) const;
    QCoro::Task<void> markReadByOwner(QString conversationId) const;
    // An argument not given leaves its stored key as it is.
    QCoro::Task<void> updateCustomRequest(QString conversationId, QString messageId, QString status,
                                          std::optional<double> proposedPrice = std::nullopt,
                                          std::optional<qint64> proposedDuration = std::nullopt,
                                          std::optional<QString> proposedServiceName = std::nullopt) const;

    // In one transaction: appends `service` to the stored services of salons/{salonId} and marks
    // the request approved with its price, duration and service name. Fails, writing nothing,
    // when the salon or the message does not exist.
    QCoro::Task<void> approveCustomRequest(QString conversationId, QString messageId, QString salonId,
                                           cloud::ValueMap service, double proposedPrice, qint64 proposedDuration,
                                           QString proposedServiceName) const;

private:
    cloud::Database m_database;
};
