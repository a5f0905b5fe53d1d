#pragma once

#include "models/message_model.h"
#include "widgets/keyed_list_model.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

// One row of a chat: a message, or the small progress ring at the top while an older page loads.
struct ChatRow
{
    enum class Kind { Progress, Message };
    Kind kind = Kind::Message;
    MessageModel message;

    static ChatRow progress() { return ChatRow{Kind::Progress, {}}; }
};

// What the bubbles of one chat need besides their message.
struct ChatContext
{
    QString ownerUid; // the sender identifier of the owner's messages
    QString currency = QStringLiteral("MAD");
    QHash<QString, QString> localStatuses; // message id -> answer given here
    QSet<QUrl> failedImages;
    bool busy = false; // an answer to a request is being written

    bool isMine(const MessageModel &message) const { return message.senderId == ownerUid; }
    static bool isBot(const MessageModel &message) { return message.senderId.startsWith(QLatin1String("bot_")); }
};

class ChatRowModel : public KeyedListModel<ChatRow>
{
public:
    explicit ChatRowModel(QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
