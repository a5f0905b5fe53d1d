// Pictures of the messages page: nothing selected, a chat with an open request, the approve
// dialog, chats with an accepted and a refused request, in French and Arabic at both sizes.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "screens/messages/chat_list_view.h"
#include "screens/messages/chat_view.h"
#include "screens/messages/conversation_list.h"
#include "screens/messages/message_bubble_delegate.h"

#include <QAbstractButton>
#include <QListView>
#include <QTest>

namespace {

constexpr int kMessagesPage = 11;

// Looks for the exact client name, clicks its row as an owner would and returns once the chat has
// at least one message row. A name that is not in the list fails with that name as the message.
void openConversation(QWidget *window, const QString &clientName)
{
    auto *list = shownChild<QListView>(window, QStringLiteral("conversationList"));
    QVERIFY(list);
    // Unchecked cast: at(row) is only available on the concrete model, so the list has to use that
    // type directly.
    auto *model = static_cast<ConversationListModel *>(list->model());
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->at(row).clientName == clientName) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(row)).center());
            QTRY_VERIFY(shownChild<ChatView>(window, QStringLiteral("chatView")));
            QTRY_VERIFY(shownChild<ChatView>(window, QStringLiteral("chatView"))->model()->rowCount() > 0);
            return;
        }
    }
    QFAIL(qPrintable(clientName));
}

} // namespace

class MessagesScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messages_data() { ScreenshotSession::addVariants(); }

    void messages()
    {
        SCREENSHOT_SESSION(session);
        QWidget *window = &session.window();
        session.showPage(kMessagesPage);
        // The list must be there before openConversation looks it up, since that helper checks for
        // it once and does not wait.
        QTRY_VERIFY(shownChild<QListView>(window, QStringLiteral("conversationList")));
        // Has to be the first picture, because it shows the page before any conversation has been
        // opened in this session.
        session.save(QStringLiteral("messages_none_selected"));

        openConversation(window, QStringLiteral("Houda Berrada"));
        session.save(QStringLiteral("messages_request_open"));

        ChatView *chat = shownChild<ChatView>(window, QStringLiteral("chatView"));
        const ChatRowModel *rows = chat->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            // Only the first message that still offers answers is used, as the accept area is
            // needed from one that is open.
            if (!chat->delegate()->showsAnswers(rows->at(row).message))
                continue;
            const QRect rect = chat->list()->visualRect(rows->index(row));
            // Accept is painted inside the bubble, so its rectangle comes from the delegate, given
            // the row's rectangle and the chat's direction. The result is in viewport coordinates,
            // like the rectangle passed in.
            const BubbleLayout layout = chat->delegate()->layout(rows->at(row).message, rect, chat->layoutDirection());
            QTest::mouseClick(chat->list()->viewport(), Qt::LeftButton, {}, layout.accept.center());
            break;
        }
        QTRY_VERIFY(shownChild<QWidget>(window, QStringLiteral("approveRequestForm")));
        session.save(QStringLiteral("messages_approve_dialog"));
        // Leaves by the cancel button so that the request stays unanswered: the next variant opens
        // the same conversation and again needs a message that offers answers.
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("approveCancelButton")), Qt::LeftButton);
        // The form must be gone before another conversation is clicked in the list behind it.
        QTRY_VERIFY(!shownChild<QWidget>(window, QStringLiteral("approveRequestForm")));

        openConversation(window, QStringLiteral("Fatima Zahra Idrissi"));
        session.save(QStringLiteral("messages_request_accepted"));
        openConversation(window, QStringLiteral("Salma Fassi"));
        session.save(QStringLiteral("messages_request_refused"));
    }
};

QTEST_MAIN(MessagesScreenshots)
#include "messages_screenshots.moc"
