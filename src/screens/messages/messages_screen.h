/*
 * Keeps the state that links the conversation list to the one open chat and the message input. The
 * stacked widgets each show one page at a time, for the whole screen, the list and the chat pane.
 */
#pragma once

#include "models/conversation_model.h"
#include "platform/state/async_value.h"
#include "screens/messages/chat_view.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class ConversationDelegate;
class ConversationListModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class WriteGuard;

namespace state {
class Container;
}

// The owner's conversations with clients: the list on one side, the chat of the one selected
// on the other, with one input shared by every chat.
class MessagesScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kListWidth = 320;

    explicit MessagesScreen(state::Container &container, QWidget *parent = nullptr);

    ChatView *chatView() const { return m_chat; }
    std::optional<ConversationModel> selected() const { return m_selected; }

private:
    void showConversations(const state::AsyncValue<QList<ConversationModel>> &conversations);
    void select(const ConversationModel &conversation);
    // The id is taken by value so that the coroutine frame owns it after a suspension, when the
    // caller's string may be gone.
    QCoro::Task<> markRead(QString conversationId);
    QCoro::Task<> send();

    // Held by reference, so the container must outlive the screen.
    state::Container &m_container;
    std::optional<QString> m_ownerUid;
    std::optional<ConversationModel> m_selected;
    QStackedWidget *m_root;
    QLabel *m_title;
    QStackedWidget *m_listStates;
    QLabel *m_listMessage;
    ConversationListModel *m_model;
    ConversationDelegate *m_delegate;
    QListView *m_list;
    QStackedWidget *m_chatPane;
    QLabel *m_placeholder;
    QWidget *m_chatSlot;
    // Turns null when the chat widget is destroyed, so callers of chatView() must check the
    // result.
    QPointer<ChatView> m_chat;
    QLineEdit *m_input;
    QPushButton *m_sendButton;
    WriteGuard *m_sendGuard;
};
