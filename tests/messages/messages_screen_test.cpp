/*
 * Drives the owner's message screen with real mouse and key events against a test backend, then
 * checks both what is on show and what was stored. A test signs the owner in, writes conversations
 * and messages straight to the backend, and only then calls open(), which builds a fresh container
 * and window. From there the path runs from a tapped row in the conversation list to its ChatView,
 * whose model and delegate the tests read. Data arrives asynchronously, so most expectations poll,
 * while plain comparisons mark effects that must be there at once. The first test needs no window
 * and exercises ChatHistory alone.
 */
#include "dashboard/dashboard_fixture.h"
#include "shell/shell_fixture.h"

#include "platform/state/cells.h"
#include "platform/ui/transient_message.h"
#include "providers/owner_providers.h"
#include "screens/messages/chat_history.h"
#include "screens/messages/chat_list_view.h"
#include "screens/messages/chat_view.h"
#include "screens/messages/conversation_list.h"
#include "screens/messages/message_bubble_delegate.h"
#include "screens/messages/messages_screen.h"
#include "services/message_service.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Fixed base for the stored times, so the order of rows does not depend on the clock of the
// machine.
const Timestamp kStart{1'749'000'000, 0};

// Sets just the identifier and the time, which is what the history test compares.
MessageModel message(const QString &id, qint64 second)
{
    MessageModel m;
    m.id = id;
    m.sentAt = Timestamp{kStart.seconds + second, 0};
    return m;
}

// Half-open range: messages(70, 120) gives the 50 messages m070 to m119. Padding to three digits
// makes the text order of the identifiers agree with their time order.
QList<MessageModel> messages(int from, int to)
{
    QList<MessageModel> list;
    for (int i = from; i < to; ++i)
        list.append(message(QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0')), i));
    return list;
}

// Keeps the order of the list, so comparing two results checks the sequence as well as the
// content.
QStringList idsOf(const QList<MessageModel> &list)
{
    QStringList ids;
    for (const MessageModel &m : list)
        ids.append(m.id);
    return ids;
}

// When the button is missing, QVERIFY2 records the failure and returns from this helper, not from
// the test that called it.
void click(const QWidget *root, const QString &name)
{
    auto *button = shownChild<QAbstractButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class MessagesScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The theme is applied before a window exists, and the one fixture then serves the whole run;
    // cleanup() brings it back to a signed-out state between tests.
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    // The window goes first because its screen was built on a reference to the container. Tests
    // that opened no window or signed nobody in also pass here: resetting an empty pointer does
    // nothing, and signing out is skipped without a current user.
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        settle();
    }

    // A message that newer ones push out of the full live page joins the older ones; one
    // deleted inside the page goes.
    void historyShowsEveryMessageOnce()
    {
        // 50 is the size of a full live page, and m070 to m119 fill it exactly. That fullness is
        // what lets the history read a vanished message as pushed out and not as deleted.
        ChatHistory history(50);
        history.setLive(messages(70, 120));
        history.putOlder(messages(20, 70));
        QCOMPARE(history.merged().size(), 100);
        // The page moves on by three: m070 to m072 drop off its old end while m120 to m122 come
        // in. The merged list must still run from m020 to m122 without a gap, 103 messages.
        history.setLive(messages(73, 123));
        QCOMPARE(idsOf(history.merged()), idsOf(messages(20, 123)));
        QCOMPARE(*history.oldestSentAt(), messages(20, 21).first().sentAt);

        // A page read while the live one moved, overlapping it, adds each message once.
        history.putOlder(messages(0, 30));
        QCOMPARE(idsOf(history.merged()), idsOf(messages(0, 123)));

        // Three messages do not fill a page of 50, so nothing can have been pushed out: when m001
        // is missing from the next live page, it was deleted and must not be kept among the older
        // ones.
        ChatHistory short_(50);
        short_.setLive(messages(0, 3));
        QList<MessageModel> withoutMiddle = messages(0, 3);
        withoutMiddle.removeAt(1);
        short_.setLive(withoutMiddle);
        QCOMPARE(idsOf(short_.merged()), (QStringList{QStringLiteral("m000"), QStringLiteral("m002")}));
    }

    void conversationList()
    {
        // The ownerId field of a conversation holds the salon's identifier, not the user's. The
        // third conversation carries another one and must stay out of the list.
        const QString salonId = m_fixture->signInOwner();
        putConversation(QStringLiteral("c1_") + salonId, salonId, QStringLiteral("Houda"), QStringLiteral("Bonjour"),
                        120, 3600);
        // Without a client name or a last message the conversation must still get its row.
        putConversation(QStringLiteral("c2_") + salonId, salonId, QString(), QString(), 0, 1800);
        putConversation(QStringLiteral("c3_other"), QStringLiteral("other"), QStringLiteral("Ailleurs"), QString(), 1,
                        60);
        open();
        QTRY_COMPARE(conversationIds(),
                     (QStringList{QStringLiteral("c1_") + salonId, QStringLiteral("c2_") + salonId}));

        // The row at 3600 seconds comes before the one at 1800, so row 0 is c1. Opening it must
        // also bring its stored unread count from 120 down to 0.
        tapConversation(0);
        ChatView *first = screen()->chatView();
        QVERIFY(first);
        QCOMPARE(first->conversation().id, QStringLiteral("c1_") + salonId);
        QTRY_COMPARE(stored(QStringLiteral("conversations/c1_") + salonId).get(QStringLiteral("unreadByOwner")),
                     Value(qint64(0)));
        // The same row again keeps its chat; another replaces it.
        tapConversation(0);
        QCOMPARE(screen()->chatView(), first);
        // A QPointer turns null when its object is destroyed, so this proves that the replaced
        // chat is deleted and not merely hidden. The deletion may come a little later, hence the
        // polling.
        const QPointer<ChatView> gone(first);
        tapConversation(1);
        QTRY_VERIFY(!gone);
        QCOMPARE(screen()->chatView()->conversation().id, QStringLiteral("c2_") + salonId);
    }

    // A row that the list's bottom edge cuts is in full view as soon as it is tapped, with its chat.
    void tappedRowCutByTheEdgeComesIntoView()
    {
        // Times fall by one second per conversation, so row n holds the conversation numbered n.
        // The last check relies on this to build the expected identifier from the row.
        const QString salonId = m_fixture->signInOwner();
        for (int i = 0; i < 30; ++i)
            putConversation(QStringLiteral("c%1_").arg(i) + salonId, salonId, QStringLiteral("Cliente %1").arg(i),
                            QStringLiteral("Bonjour"), 0, 3600 - i);
        open();
        QTRY_COMPARE(conversationIds().size(), 30);
        QListView *list = conversations();
        const int height = list->viewport()->height();
        int cut = 0;
        // QRect::bottom() is the last pixel line inside the rectangle, so a row is wholly visible
        // while its bottom is below `height`: in a viewport 700 high, 699 still fits and 700 is
        // cut.
        while (cut < 30 && list->visualRect(list->model()->index(cut, 0)).bottom() < height)
            ++cut;
        const QRect before = list->visualRect(list->model()->index(cut, 0));
        // Guards the premise of the test: the row found must really straddle the edge. Had the
        // rows fitted exactly, the next one would start at `height` and there would be no cut row
        // to tap.
        QVERIFY(cut < 30 && before.top() < height);

        // Aims two pixels under the row's top, since its centre may lie beyond the viewport.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(before.center().x(), before.top() + 2));
        // The rectangle is read anew because the tap should have scrolled the list; there is no
        // polling, as the row must be in view immediately.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(cut, 0))));
        QVERIFY(screen()->chatView());
        QCOMPARE(screen()->chatView()->conversation().id, QStringLiteral("c%1_").arg(cut) + salonId);
    }

    void blankWithoutAccount()
    {
        // Nobody is signed in here. An absence cannot be polled for, as the check would pass on
        // its first try, so the test waits a moment for a pane that might appear late.
        open();
        QTest::qWait(50);
        QVERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("messagesListPane")));
    }

    // 120 messages: the live 50, then older pages of 50 and 20 put on top while the place stays,
    // then an empty page ends the loading; messages arriving meanwhile are all shown, once.
    void pagingWithArrivals()
    {
        const QString salonId = m_fixture->signInOwner();
        const QString id = QStringLiteral("client1_") + salonId;
        putConversation(id, salonId, QStringLiteral("Houda"), QStringLiteral("dernier"), 0, 60);
        putMessages(id, 0, 120);
        open();
        QTRY_COMPARE(conversationIds().size(), 1);
        tapConversation(0);
        ChatView *chat = screen()->chatView();
        // The live page is m070 to m119, and the chat must come to rest at its bottom, on the
        // newest message.
        QTRY_COMPARE(chat->model()->rowCount(), 50);
        QScrollBar *bar = chat->list()->verticalScrollBar();
        QTRY_COMPARE(bar->value(), bar->maximum());

        for (const int expected : {100, 120}) {
            // The top message is remembered by identifier because its row number changes once
            // older rows are put above it.
            const QString oldestShown = firstMessageId(chat);
            // Reaching the top must start the loading synchronously: the flag and the progress row
            // at index 0 are checked before events run again. The progress row has to be gone
            // afterwards, or the row count would be one too high.
            bar->setValue(0);
            QVERIFY(chat->isLoadingOlder());
            QCOMPARE(chat->model()->at(0).kind, ChatRow::Kind::Progress);
            QTRY_VERIFY(!chat->isLoadingOlder());
            QCOMPARE(chat->model()->rowCount(), expected);
            QCOMPARE(chat->model()->at(0).kind, ChatRow::Kind::Message);
            // What was at the top stays where it was.
            const int row = chat->model()->rowOf(oldestShown);
            // It was row 0 before. With 50 older messages above it m070 is now row 50, and in the
            // second pass m020 is row 20.
            QVERIFY(row > 0);
            QVERIFY(qAbs(chat->list()->visualRect(chat->model()->index(row)).top()) <= 2);
        }
        bar->setValue(0);
        QTRY_VERIFY(!chat->hasMoreOlder());
        QCOMPARE(chat->model()->rowCount(), 120);
        // Setting a scroll bar to the value it already has emits no change, so it is moved to 5
        // first to make a real second arrival at the top. With nothing older left, this must not
        // start another load.
        bar->setValue(5);
        bar->setValue(0);
        QVERIFY(!chat->isLoadingOlder());

        // Three arrive while the owner reads the newest: they show at the bottom, and the three
        // they push out of the live page stay on show.
        bar->setValue(bar->maximum());
        putMessages(id, 120, 123);
        QTRY_COMPARE(chat->model()->rowCount(), 123);
        QStringList shown;
        for (const ChatRow &row : chat->model()->rows())
            shown.append(row.message.id);
        // The row count alone could hide one message shown twice and another lost; 123 distinct
        // identifiers rule that out.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 123);
        QCOMPARE(shown.last(), QStringLiteral("m122"));
        QCOMPARE(shown.first(), QStringLiteral("m000"));
        // The chat was at the bottom when the messages came, so it must follow them down to the
        // new maximum.
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    void sending()
    {
        const QString salonId = m_fixture->signInOwner();
        const QString id = QStringLiteral("client1_") + salonId;
        putConversation(id, salonId, QStringLiteral("Houda"), QString(), 0, 60);
        open();
        QTRY_COMPARE(conversationIds().size(), 1);
        tapConversation(0);
        auto *input = shownChild<QLineEdit>(m_window.get(), QStringLiteral("messageInput"));

        // Text made of spaces alone is not sent, and it stays in the field exactly as typed.
        QTest::keyClicks(input, QStringLiteral("   "));
        click(m_window.get(), QStringLiteral("messageSendButton"));
        QCOMPARE(input->text(), QStringLiteral("   "));
        input->clear();

        // The field empties as soon as Return is pressed, whereas the stored text, trimmed at both
        // ends, is awaited. The sender must be the user's identifier, not the salon's.
        QTest::keyClicks(input, QStringLiteral("  Bonjour Houda  "));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(input->text(), QString());
        QTRY_COMPARE(stored(QStringLiteral("conversations/") + id).get(QStringLiteral("lastMessage")),
                     Value(QStringLiteral("Bonjour Houda")));
        QTRY_COMPARE(screen()->chatView()->model()->rowCount(), 1);
        QCOMPARE(screen()->chatView()->model()->at(0).message.senderId, m_fixture->ownerUid());

        // A failed send gives the text back and says why.
        test::await(m_fixture->backend().database().doc(QStringLiteral("conversations/") + id).remove());
        // The conversation document has just been removed, which makes this send fail. The outer
        // spaces show that the text comes back as typed and not in its trimmed form.
        QTest::keyClicks(input, QStringLiteral(" À demain "));
        click(m_window.get(), QStringLiteral("messageSendButton"));
        ui::TransientMessage *error = nullptr;
        // The assignment inside the condition is deliberate: each poll searches again, and the
        // pointer found last is kept for the next check.
        QTRY_VERIFY((error = m_window->findChild<ui::TransientMessage *>()));
        QCOMPARE(error->kind(), ui::MessageKind::Error);
        QTRY_COMPARE(input->text(), QStringLiteral(" À demain "));
        QVERIFY(input->isEnabled());
    }

    // Each row is typed into the price field and must be refused. The decimal comma belongs here,
    // while the approval test has 150.5 with a point accepted.
    void approvalRefusesABadPrice_data()
    {
        QTest::addColumn<QString>("price");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("negative") << QStringLiteral("-5");
        QTest::newRow("decimal comma") << QStringLiteral("12,5");
        QTest::newRow("not a number") << QStringLiteral("douze");
    }

    void approvalRefusesABadPrice()
    {
        QFETCH(QString, price);
        const QString salonId = openRequest();
        QWidget *form = accept();
        QVERIFY(form);
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("approvePriceField")), price);
        click(m_window.get(), QStringLiteral("approveConfirmButton"));
        // Gives a wrongly started write time to land before checking that nothing changed: the
        // form is still open, the salon still has its single service and the request is still
        // pending.
        QTest::qWait(100);
        QVERIFY(shownChild<QWidget>(m_window.get(), QStringLiteral("approveRequestForm")));
        QCOMPARE(storedServices(salonId).size(), 1);
        QCOMPARE(requestStatus(salonId), Value(QStringLiteral("pending")));
    }

    // The approval adds the client's own service and answers the request; the dialog offers the
    // salon's active members only.
    void approvalWritesTheClientOnlyService()
    {
        // openRequest() gives the salon an active member, sara, and an inactive one, lina; the
        // member buttons carry these identifiers in their names.
        const QString salonId = openRequest();
        QWidget *form = accept();
        QVERIFY(form);
        QVERIFY(form->findChild<QAbstractButton *>(QStringLiteral("approveMember_sara")));
        QVERIFY(!form->findChild<QAbstractButton *>(QStringLiteral("approveMember_lina")));
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("approvePriceField")), QStringLiteral(" 150.5 "));
        auto *duration = form->findChild<QLineEdit *>(QStringLiteral("approveDurationField"));
        QCOMPARE(duration->text(), QStringLiteral("30"));
        // "1h" is not a number, so the stored duration must be 30, the value the field started
        // with.
        duration->setText(QStringLiteral("1h"));
        // Each click toggles the member: chosen, dropped, chosen again. The stored list must then
        // hold Sara exactly once.
        click(form, QStringLiteral("approveMember_sara"));
        click(form, QStringLiteral("approveMember_sara"));
        click(form, QStringLiteral("approveMember_sara"));
        click(m_window.get(), QStringLiteral("approveConfirmButton"));
        QTRY_VERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("approveRequestForm")));

        const ValueList services = storedServices(salonId);
        QCOMPARE(services.size(), 2);
        // The new service is appended, so the existing one keeps index 0.
        const ValueMap added = services.at(1).toMap();
        // Comparing lists of keys also fixes the order in which the fields are written.
        QCOMPARE(added.keys(),
                 (QStringList{"name", "category", "price", "duration", "description", "visibleTo", "imageUrl",
                              "assignedMembers"}));
        QCOMPARE(added.value(QStringLiteral("name")), Value(QStringLiteral("Des tresses africaines")));
        QCOMPARE(added.value(QStringLiteral("category")), Value(QStringLiteral("Personnalisé")));
        QCOMPARE(added.value(QStringLiteral("price")), Value(150.5));
        QCOMPARE(added.value(QStringLiteral("duration")), Value(qint64(30)));
        // visibleTo holds the client's identifier, but assignedMembers below holds the member's
        // name.
        QCOMPARE(added.value(QStringLiteral("visibleTo")), Value(ValueList{Value(QStringLiteral("client1"))}));
        QCOMPARE(added.value(QStringLiteral("imageUrl")), Value(QString()));
        QCOMPARE(added.value(QStringLiteral("assignedMembers")), Value(ValueList{Value(QStringLiteral("Sara"))}));
        const cloud::DocumentSnapshot request = stored(requestPath(salonId));
        QCOMPARE(request.get(QStringLiteral("customRequestStatus")), Value(QStringLiteral("approved")));
        QCOMPARE(request.get(QStringLiteral("proposedPrice")), Value(150.5));
        QCOMPARE(request.get(QStringLiteral("proposedServiceName")), Value(QStringLiteral("Des tresses africaines")));
        ChatView *chat = screen()->chatView();
        // The answer reaches the chat through its own live data, which may lag behind the stored
        // document.
        QTRY_VERIFY(!chat->delegate()->showsAnswers(chat->model()->at(0).message));
        QCOMPARE(chat->delegate()->statusOf(chat->model()->at(0).message), QStringLiteral("approved"));
    }

    void refusal()
    {
        const QString salonId = openRequest();
        ChatView *chat = screen()->chatView();
        const BubbleLayout layout = requestLayout(chat);
        // The answers are drawn by the delegate and are not widgets, so the click goes to the
        // viewport at the rectangle that the delegate's layout gives.
        QTest::mouseClick(chat->list()->viewport(), Qt::LeftButton, {}, layout.refuse.center());
        QTRY_COMPARE(requestStatus(salonId), Value(QStringLiteral("rejected")));
        QVERIFY(!chat->delegate()->showsAnswers(chat->model()->at(0).message));
        QVERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("approveRequestForm")));
    }

    // The conversation's identifier is the client's to write: one that names another salon
    // takes nothing from it, nor adds anything to it.
    void conversationNamingAnotherSalonIsRefused()
    {
        // The conversation's ownerId is this salon, which puts it in the owner's list, while its
        // identifier ends in other_salon. That mismatch must be noticed on accepting.
        const QString salonId = m_fixture->signInOwner();
        m_fixture->backend().put(QStringLiteral("salons/other_salon"),
                                 {{QStringLiteral("ownerId"), QStringLiteral("someone")},
                                  {QStringLiteral("createdAt"), kStart},
                                  {QStringLiteral("services"), ValueList{}}});
        m_fixture->backend().put(QStringLiteral("salons/other_salon/teamMembers/x"),
                                 {{QStringLiteral("name"), QStringLiteral("Intruse")}});
        const QString id = QStringLiteral("client1_other_salon");
        putConversation(id, salonId, QStringLiteral("Houda"), QString(), 1, 60);
        putRequest(id);
        open();
        QTRY_COMPARE(conversationIds().size(), 1);
        tapConversation(0);
        ChatView *chat = screen()->chatView();
        QTRY_COMPARE(chat->model()->rowCount(), 1);
        // Waiting for the owner's salon means that the tap is judged with the salon known, not
        // while it is still loading.
        QTRY_VERIFY(salonLoaded());
        QTest::mouseClick(chat->list()->viewport(), Qt::LeftButton, {}, requestLayout(chat).accept.center());
        ui::TransientMessage *error = nullptr;
        QTRY_VERIFY((error = m_window->findChild<ui::TransientMessage *>()));
        QCOMPARE(error->text(), QStringLiteral("Erreur: Cette conversation ne concerne pas votre salon."));
        QTest::qWait(100);
        QVERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("approveRequestForm")));
        QCOMPARE(stored(QStringLiteral("salons/other_salon")).get(QStringLiteral("services")), Value(ValueList{}));
    }

private:
    // Two layers are checked: the provider must have produced a value, and the optional inside
    // must hold a salon. The order matters, as value() is read only once hasValue() is true.
    bool salonLoaded() const
    {
        const auto salon = m_container->read(ownerSalonProvider);
        return salon.hasValue() && salon.value()->has_value();
    }

    // Call it after signing in and writing the starting data. The container must exist before the
    // screen that refers to it, and the window takes ownership of the screen. The fixed size keeps
    // the list geometry the same from run to run.
    void open()
    {
        m_container = std::make_unique<state::Container>();
        m_window = std::make_unique<QMainWindow>();
        m_window->setCentralWidget(new MessagesScreen(*m_container));
        m_window->resize(1280, 800);
        m_window->show();
    }

    // Valid only after open(), which installs a MessagesScreen as the central widget; the cast
    // does not check it.
    MessagesScreen *screen() const { return static_cast<MessagesScreen *>(m_window->centralWidget()); }
    QListView *conversations() const { return m_window->findChild<QListView *>(QStringLiteral("conversationList")); }

    // Reads the model's rows in list order. It dereferences the list view, so the view must
    // already exist.
    QStringList conversationIds() const
    {
        QStringList ids;
        for (const ConversationModel &c : static_cast<ConversationListModel *>(conversations()->model())->rows())
            ids.append(c.id);
        return ids;
    }

    // Wait until the row is in the model before calling, because the click point comes from the
    // row's current rectangle.
    void tapConversation(int row)
    {
        QListView *list = conversations();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }

    // Skips rows that are not messages, such as the progress row, and returns an empty string when
    // there is no message.
    static QString firstMessageId(ChatView *chat)
    {
        for (const ChatRow &row : chat->model()->rows()) {
            if (row.kind == ChatRow::Kind::Message)
                return row.message.id;
        }
        return {};
    }

    // Reads the document anew on each call, so it can stand inside a polling macro.
    cloud::DocumentSnapshot stored(const QString &path) const
    {
        return test::await(m_fixture->backend().database().doc(path).get());
    }

    // ownerId takes a salon identifier. secondsAfterStart decides the place in the list, where the
    // latest comes first.
    void putConversation(const QString &id, const QString &ownerId, const QString &clientName,
                         const QString &lastMessage, qint64 unread, qint64 secondsAfterStart)
    {
        m_fixture->backend().put(QStringLiteral("conversations/") + id,
                                 {{QStringLiteral("ownerId"), ownerId},
                                  {QStringLiteral("clientName"), clientName},
                                  {QStringLiteral("lastMessage"), lastMessage},
                                  {QStringLiteral("lastMessageAt"), Timestamp{kStart.seconds + secondsAfterStart, 0}},
                                  {QStringLiteral("unreadByOwner"), unread}});
    }

    // Half-open like messages(), with the same padded identifiers. Messages are a minute apart, so
    // m002 is 120 seconds after the base. One batch stores them together, and the commit is
    // awaited before returning.
    void putMessages(const QString &conversationId, int from, int to)
    {
        cloud::WriteBatch batch = m_fixture->backend().database().batch();
        for (int i = from; i < to; ++i)
            batch.set(m_fixture->backend().database().doc(QStringLiteral("conversations/%1/messages/m%2")
                                                              .arg(conversationId)
                                                              .arg(i, 3, 10, QLatin1Char('0'))),
                      ValueMap{{QStringLiteral("senderId"), QStringLiteral("client1")},
                               {QStringLiteral("text"), QStringLiteral("message %1").arg(i)},
                               {QStringLiteral("sentAt"), Timestamp{kStart.seconds + i * 60, 0}}});
        test::await(batch.commit());
    }

    void putRequest(const QString &conversationId)
    {
        m_fixture->backend().put(QStringLiteral("conversations/%1/messages/r1").arg(conversationId),
                                 {{QStringLiteral("senderId"), QStringLiteral("client1")},
                                  {QStringLiteral("text"), QStringLiteral("Des tresses africaines")},
                                  {QStringLiteral("imageUrl"), QString()},
                                  {QStringLiteral("type"), QStringLiteral("custom_request")},
                                  {QStringLiteral("customRequestStatus"), QStringLiteral("pending")},
                                  {QStringLiteral("sentAt"), kStart}});
    }

    // Must agree with the conversation identifier that openRequest() builds and with the message
    // identifier r1 that putRequest() writes.
    static QString requestPath(const QString &salonId)
    {
        return QStringLiteral("conversations/client1_%1/messages/r1").arg(salonId);
    }

    Value requestStatus(const QString &salonId) const
    {
        return stored(requestPath(salonId)).get(QStringLiteral("customRequestStatus"));
    }

    ValueList storedServices(const QString &salonId) const
    {
        return stored(QStringLiteral("salons/") + salonId).get(QStringLiteral("services")).toList();
    }

    // The owner's salon with one service and two members, one inactive, and a conversation
    // holding one open request; its chat shown.
    QString openRequest()
    {
        // Everything is stored before open(). This helper returns a value, so it cannot use
        // QVERIFY: on a timeout it returns the salon's identifier anyway, and the caller's own
        // checks fail.
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"), ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Coupe")}}}}});
        m_fixture->backend().put(
            QStringLiteral("salons/%1/teamMembers/sara").arg(salonId),
            {{QStringLiteral("name"), QStringLiteral("Sara")}, {QStringLiteral("isActive"), true}});
        m_fixture->backend().put(
            QStringLiteral("salons/%1/teamMembers/lina").arg(salonId),
            {{QStringLiteral("name"), QStringLiteral("Lina")}, {QStringLiteral("isActive"), false}});
        const QString id = QStringLiteral("client1_") + salonId;
        putConversation(id, salonId, QStringLiteral("Houda"), QString(), 1, 60);
        putRequest(id);
        open();
        if (!QTest::qWaitFor([&] { return conversationIds().size() == 1 && salonLoaded(); }))
            return salonId;
        tapConversation(0);
        (void)QTest::qWaitFor([&] { return screen()->chatView() && screen()->chatView()->model()->rowCount() == 1; });
        return salonId;
    }

    // Asks the delegate for the layout with the row's current rectangle and the chat's direction,
    // which gives click targets in viewport coordinates. It takes the request to be row 0, so the
    // chat must hold at least one row.
    static BubbleLayout requestLayout(ChatView *chat)
    {
        const QRect row = chat->list()->visualRect(chat->model()->index(0));
        return chat->delegate()->layout(chat->model()->at(0).message, row, chat->layoutDirection());
    }

    // Taps the accept area and waits for the form. Returns null when the chat is not ready or the
    // form does not appear in time, so callers verify the result before using it.
    QWidget *accept()
    {
        ChatView *chat = screen()->chatView();
        if (!chat || chat->model()->rowCount() != 1)
            return nullptr;
        QTest::mouseClick(chat->list()->viewport(), Qt::LeftButton, {}, requestLayout(chat).accept.center());
        QWidget *form = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (form = shownChild<QWidget>(m_window.get(), QStringLiteral("approveRequestForm"))); });
        return form;
    }

    // Declared first and so destroyed last, after the container and the window.
    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QMainWindow> m_window;
};

QTEST_MAIN(MessagesScreenTest)
#include "messages_screen_test.moc"
