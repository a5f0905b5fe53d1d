#pragma once

#include "models/conversation_model.h"
#include "models/message_model.h"
#include "models/salon_model.h"
#include "platform/state/async_value.h"
#include "screens/messages/chat_history.h"
#include "screens/messages/chat_row.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>

#include <optional>

class ChatListView;
class MessageBubbleDelegate;
class QLabel;
class QStackedWidget;
class WriteGuard;

namespace state {
class Container;
}

// One conversation's messages, newest at the bottom: the live latest page and the older pages
// read as the owner scrolls up, each message shown once. The bubbles of clients' requests
// carry their answers. The page's input bar sits under it.
class ChatView : public QWidget
{
    Q_OBJECT
public:
    // How near the top, in pixels, a scroll starts reading the page before.
    static constexpr int kLoadDistance = 100;

    ChatView(state::Container &container, ConversationModel conversation, QString ownerUid, QWidget *parent = nullptr);

    const ConversationModel &conversation() const { return m_conversation; }
    ChatRowModel *model() const { return m_model; }
    ChatListView *list() const { return m_list; }
    MessageBubbleDelegate *delegate() const { return m_delegate; }
    bool isLoadingOlder() const { return m_loading; }
    bool hasMoreOlder() const { return m_hasMore; }

private:
    enum class Anchor { Newest, Bottom };

    void showLive(const state::AsyncValue<QList<MessageModel>> &live);
    // Shows the messages again. Newest: stays at the bottom when it was there, else keeps the
    // place from the top; Bottom: keeps the distance from the bottom (the top changed).
    void refreshRows(Anchor anchor);
    void onScroll(int value);
    void onImage(const QUrl &url, bool failed);
    QCoro::Task<> loadOlder();
    QCoro::Task<> refuse(QString messageId);
    QCoro::Task<> accept(QString messageId);
    std::optional<MessageModel> messageById(const QString &id) const;

    state::Container &m_container;
    ConversationModel m_conversation;
    ChatHistory m_history;
    ChatContext m_context;
    std::optional<SalonModel> m_salon;
    bool m_loading = false;
    bool m_hasMore = true;
    bool m_placing = false;
    QLabel *m_initial;
    QLabel *m_name;
    QStackedWidget *m_states;
    QLabel *m_error;
    ChatRowModel *m_model;
    MessageBubbleDelegate *m_delegate;
    ChatListView *m_list;
    WriteGuard *m_guard;
    QTimer m_spinner;
};
