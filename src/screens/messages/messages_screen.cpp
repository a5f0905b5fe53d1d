/*
 * Shows the owner's conversations in a list on the left and the chosen chat with its input bar on
 * the right. Two provider subscriptions drive it: the account sets the owner's uid and decides
 * between a blank page and the panes, and the conversations fill the list's model or bring up a
 * ring or a message. A click goes through select(), which builds the chat view and marks the
 * conversation read. send() then writes to the conversation select() stored, so without a
 * selection and an owner it does nothing.
 */
#include "screens/messages/messages_screen.h"

#include "platform/auth/user.h"
#include "platform/state/cells.h"
#include "platform/ui/centred_page.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/auth_providers.h"
#include "providers/owner_providers.h"
#include "screens/messages/chat_view.h"
#include "screens/messages/conversation_list.h"
#include "services/app_localizations.h"
#include "services/message_service.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "theme/page_colors.h"
#include "utils/failure_message.h"
#include "widgets/page_frame.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// These values are indexes into the stacked widgets, so they must follow the order of the
// addWidget() calls in the constructor.
enum RootPage { kBlank, kPanes };
enum ListPage { kListRing, kListMessage, kListRows };
enum ChatPage { kNoChat, kChat };

} // namespace

// Widgets made here without a parent get one when they are added to a layout or a stack, which
// then owns them; each must therefore be added somewhere.
MessagesScreen::MessagesScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_root(new QStackedWidget(this)),
      m_title(
          ui::plainLabel(QStringLiteral("messagesTitle"), AppFonts::text(22, QFont::Bold), PageColors::kText, nullptr)),
      m_listStates(new QStackedWidget), m_listMessage(ui::plainLabel(QStringLiteral("messagesListMessage"),
                                                                     AppFonts::text(14), PageColors::kGrey, nullptr)),
      m_model(new ConversationListModel(this)), m_delegate(new ConversationDelegate(m_model, this)),
      m_list(new QListView), m_chatPane(new QStackedWidget),
      m_placeholder(
          ui::plainLabel(QStringLiteral("messagesSelectText"), AppFonts::text(15), PageColors::kLightGrey, nullptr)),
      m_chatSlot(new QWidget), m_input(new QLineEdit), m_sendButton(new QPushButton), m_sendGuard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("messagesScreen"));
    PageFrame::paintBackground(this);

    // The list pane.
    auto *listPane = new QWidget;
    listPane->setObjectName(QStringLiteral("messagesListPane"));
    listPane->setFixedWidth(kListWidth);
    // Has the style paint the sheet's background and border on a plain QWidget.
    listPane->setAttribute(Qt::WA_StyledBackground);
    listPane->setStyleSheet(QStringLiteral("#messagesListPane { background: white; border-right: 1px solid %1; }")
                                .arg(QColor::fromRgba(PageColors::kBorder).name()));
    auto *listColumn = new QVBoxLayout(listPane);
    // The 1 on the right keeps the list from covering the pane's border line.
    listColumn->setContentsMargins(0, 20, 1, 0);
    listColumn->setSpacing(12);
    m_title->setContentsMargins(20, 0, 20, 0);
    listColumn->addWidget(m_title);
    auto *ring = new ui::ProgressRing;
    ring->setColor(QColor::fromRgba(PageColors::kAccent));
    QWidget *ringPage = ui::centredPage({ring});
    m_listMessage->setAlignment(Qt::AlignCenter);
    m_listMessage->setWordWrap(true);
    m_listMessage->setContentsMargins(16, 0, 16, 0);
    m_list->setObjectName(QStringLiteral("conversationList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // The view takes the first row's size for all rows, so the delegate must give them the same
    // height.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The open conversation is marked by the delegate through setSelectedId(), not by the view's
    // selection.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ring, message, rows: the order of ListPage.
    m_listStates->addWidget(ringPage);
    m_listStates->addWidget(m_listMessage);
    m_listStates->addWidget(m_list);
    listColumn->addWidget(m_listStates, 1);

    // The chat pane.
    auto *noChat = new QWidget;
    auto *noChatColumn = new QVBoxLayout(noChat);
    auto *bubble = new QLabel(noChat);
    bubble->setPixmap(
        MaterialIcon::pixmap(QStringLiteral("chat_bubble_outline"), QColor::fromRgba(PageColors::kBorder), 72));
    m_placeholder->setAlignment(Qt::AlignCenter);
    noChatColumn->addStretch(1);
    noChatColumn->addWidget(bubble, 0, Qt::AlignHCenter);
    noChatColumn->addWidget(m_placeholder);
    noChatColumn->addStretch(1);

    auto *chat = new QWidget;
    auto *chatColumn = new QVBoxLayout(chat);
    chatColumn->setContentsMargins(0, 0, 0, 0);
    chatColumn->setSpacing(0);
    // An empty holder for the chat. select() swaps the ChatView inside it, while the input bar
    // below stays the same widget for all conversations.
    auto *slotLayout = new QVBoxLayout(m_chatSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    chatColumn->addWidget(m_chatSlot, 1);
    auto *inputBar = new QWidget;
    inputBar->setObjectName(QStringLiteral("messageInputBar"));
    inputBar->setAttribute(Qt::WA_StyledBackground);
    inputBar->setStyleSheet(QStringLiteral("#messageInputBar { background: white; border-top: 1px solid %1; }")
                                .arg(QColor::fromRgba(PageColors::kBorder).name()));
    auto *inputRow = new QHBoxLayout(inputBar);
    inputRow->setContentsMargins(16, 10, 16, 10);
    inputRow->setSpacing(10);
    m_input->setObjectName(QStringLiteral("messageInput"));
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 20px; "
                                          "padding: 10px 18px; } QLineEdit:focus { border: none; padding: 10px 18px; }")
                               .arg(QColor::fromRgba(PageColors::kDivider).name()));
    m_sendButton->setObjectName(QStringLiteral("messageSendButton"));
    m_sendButton->setIconSize(QSize(22, 22));
    m_sendButton->setFixedSize(44, 44);
    m_sendButton->setCursor(Qt::PointingHandCursor);
    // A radius of 22 on a button of 44 makes a circle; darker(104) is a slight shade for the
    // hover.
    m_sendButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 22px; padding: 0; }"
                                               "QPushButton:hover { background: %2; }")
                                    .arg(QColor::fromRgba(PageColors::kAvatarGreen).name(),
                                         QColor::fromRgba(PageColors::kAvatarGreen).darker(104).name()));
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_sendButton);
    chatColumn->addWidget(inputBar);
    m_chatPane->addWidget(noChat);
    m_chatPane->addWidget(chat);

    auto *panes = new QWidget;
    auto *row = new QHBoxLayout(panes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(listPane);
    row->addWidget(m_chatPane, 1);
    // The empty widget is kBlank, shown as long as there is no owner.
    m_root->addWidget(new QWidget);
    m_root->addWidget(panes);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_root);

    m_sendGuard->addControl(m_input);
    m_sendGuard->addControl(m_sendButton);
    // The view's own scroll to a pressed row waits out a double click, half a second, and then
    // paints the row again: the chat's opening would end only then. The tapped row comes into
    // full view with the chat instead.
    m_list->setAutoScroll(false);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid() || index.row() >= m_model->rowCount())
            return;
        // Does what the automatic scrolling switched off above would have done, before the chat is
        // opened.
        m_list->scrollTo(index);
        select(m_model->at(index.row()));
    });
    // The returned task is dropped here. A QCoro task starts at once and runs on without being
    // awaited, so send() has to deal with its own exceptions.
    connect(m_sendButton, &QPushButton::clicked, this, [this] { send(); });
    connect(m_input, &QLineEdit::returnPressed, this, [this] { send(); });

    container.listen(
        authStateProvider, this,
        [this](const state::AsyncValue<std::optional<auth::User>> &account) {
            // No value yet, an error without one and a signed-out account all end as nullopt,
            // which blanks the page and stops select() and send().
            const std::optional<auth::User> user = account.hasValue() ? *account.value() : std::nullopt;
            m_ownerUid = user ? std::optional<QString>(user->uid) : std::nullopt;
            m_root->setCurrentIndex(m_ownerUid ? kPanes : kBlank);
        },
        true);
    container.listen(
        ownerConversationsProvider, this,
        [this](const state::AsyncValue<QList<ConversationModel>> &conversations) { showConversations(conversations); },
        true);
    ui::retranslateWith(this, [this] {
        m_title->setText(translate("messages_title", QStringLiteral("Messages")));
        m_placeholder->setText(translate("messages_select", QStringLiteral("Sélectionnez une conversation")));
        m_input->setPlaceholderText(translate("messages_write", QStringLiteral("Écrire un message...")));
        m_input->setAccessibleName(m_input->placeholderText());
        // The button shows only an icon, so a screen reader needs a name from here; it shares the
        // field's text.
        m_sendButton->setAccessibleName(m_input->placeholderText());
        // The arrow points the way the text runs.
        const QPixmap send = MaterialIcon::pixmap(QStringLiteral("send"), QColor::fromRgba(PageColors::kAccent), 22);
        m_sendButton->setIcon(
            layoutDirection() == Qt::RightToLeft ? QPixmap::fromImage(send.toImage().mirrored(true, false)) : send);
        // The message page also serves for errors and is hidden behind the rows otherwise, so its
        // text is renewed only when it is up and the list has no rows.
        if (m_listStates->currentIndex() == kListMessage && m_model->rowCount() == 0)
            m_listMessage->setText(translate("messages_none", QStringLiteral("Aucune conversation.")));
    });
}

// Turns the provider's three states into the pages of the list pane. Only a value touches the
// model; during loading or after an error the earlier rows stay in it, hidden behind the ring or
// the message.
void MessagesScreen::showConversations(const state::AsyncValue<QList<ConversationModel>> &conversations)
{
    conversations.when(
        [this](const QList<ConversationModel> &list) {
            // The rows are replaced before the page is switched, so the list does not come up with
            // old ones.
            m_model->update(list);
            if (list.isEmpty()) {
                m_listMessage->setText(translate("messages_none", QStringLiteral("Aucune conversation.")));
                m_listStates->setCurrentIndex(kListMessage);
            } else {
                m_listStates->setCurrentIndex(kListRows);
            }
        },
        [this](std::exception_ptr error) {
            m_listMessage->setText(errorLine(error));
            m_listStates->setCurrentIndex(kListMessage);
        },
        [this] { m_listStates->setCurrentIndex(kListRing); });
}

// Opens a conversation, or returns to the one already open. The order matters: the chat is in its
// slot before the pane turns to it.
void MessagesScreen::select(const ConversationModel &conversation)
{
    if (!m_ownerUid)
        return;
    // The same conversation keeps its chat, older pages included; another starts afresh.
    if (!m_chat || m_chat->conversation().id != conversation.id) {
        // Deleted at once and before the new one is made, so that two chats never share the slot;
        // on the first selection the pointer is null and delete does nothing.
        delete m_chat.data();
        m_chat = new ChatView(m_container, conversation, *m_ownerUid, m_chatSlot);
        m_chatSlot->layout()->addWidget(m_chat);
    }
    // Stored even when the chat is kept, so that send() works from the latest data of the
    // conversation.
    m_selected = conversation;
    m_delegate->setSelectedId(conversation.id);
    // The selected id is the delegate's and no change of the model, so the view is asked to
    // repaint: the old row loses its mark and the new one gets it.
    m_list->viewport()->update();
    m_chatPane->setCurrentIndex(kChat);
    markRead(conversation.id);
}

// Takes the id by value: the coroutine outlives the call that started it, and a reference could
// point to a row replaced meanwhile.
QCoro::Task<> MessagesScreen::markRead(QString conversationId)
{
    // Becomes null if the screen is destroyed during the wait, in which case a failure is dropped
    // instead of shown.
    const QPointer<MessagesScreen> self(this);
    try {
        const MessageService messages;
        co_await messages.markReadByOwner(conversationId);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}

// Sends the trimmed text to the selected conversation. The field is emptied before the write is
// finished, and refilled only if that fails.
QCoro::Task<> MessagesScreen::send()
{
    const QPointer<MessagesScreen> self(this);
    try {
        // Both forms are kept: "  Hello " is sent as "Hello" but would come back with its spaces.
        const QString typed = m_input->text();
        const QString text = typed.trimmed();
        if (text.isEmpty() || !m_selected || !m_ownerUid || m_sendGuard->isBusy())
            co_return;
        // Copied before the wait, because the owner may open another conversation meanwhile and
        // the message must still go to the one it was written for.
        const QString conversationId = m_selected->id;
        const QString senderId = *m_ownerUid;
        m_input->clear();
        // Kept as a local of this coroutine, so the closure lives until run() is done.
        const std::function<QCoro::Task<void>()> write = [conversationId, senderId, text]() -> QCoro::Task<void> {
            // A lambda's captures live in the closure and not in the coroutine's frame; these
            // copies put the values in the frame, where they last across the wait.
            const QString conversation = conversationId;
            const QString sender = senderId;
            const QString message = text;
            const MessageService messages;
            co_await messages.sendMessage(conversation, sender, message);
        };
        const bool sent = co_await m_sendGuard->run(write);
        // A failed send gives the owner the text back, as typed.
        if (self && !sent && self->m_input->text().isEmpty())
            self->m_input->setText(typed);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
