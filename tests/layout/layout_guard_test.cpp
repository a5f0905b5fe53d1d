// Every page and the dialogs that hold the most text, with the data of a grown salon, in French
// and Arabic at both window sizes: no text is cut without an ellipsis, no child lies outside what
// holds it, no dialog is wider than the window.
#include "layout/layout_faults.h"
#include "layout/long_salon_data.h"
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "platform/auth/auth.h"
#include "platform/state/cells.h"
#include "providers/owner_providers.h"
#include "screens/messages/chat_list_view.h"
#include "screens/messages/chat_view.h"
#include "screens/messages/conversation_list.h"
#include "screens/messages/message_bubble_delegate.h"
#include "widgets/desktop_dialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QListView>
#include <QTabBar>
#include <QTest>

namespace {

// Pages are shown by index, 0 to 14. A page with a higher index is not visited until this number
// is raised.
constexpr int kPageCount = 15;

QWidget *shown(QWidget *root, const QString &name)
{
    return shownChild<QWidget>(root, name);
}

// The last shown widget of that name: the grown salon's entries come after the demo's.
QWidget *lastShown(QWidget *root, const QString &name)
{
    // isVisible() is false for widgets on a page that is not shown, so equal names elsewhere in
    // the window do not get in the way.
    QWidget *found = nullptr;
    for (QWidget *widget : root->findChildren<QWidget *>(name)) {
        if (widget->isVisible())
            found = widget;
    }
    return found;
}

} // namespace

// Each data row opens a session, calls grow() first, and then moves through the window calling
// check() at every stop. Faults pile up in m_faults and fail the test only at the end, so one run
// lists them for the whole row.
class LayoutGuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ShellFixture::start(); }

    // The rows must supply the columns "language" and "windowSize", which grow() fetches.
    void pages_data() { ScreenshotSession::addVariants(); }
    void pages()
    {
        SCREENSHOT_SESSION(session);
        grow(session);
        for (int page = 0; page < kPageCount; ++page) {
            session.showPage(page);
            check(session, QStringLiteral("page %1").arg(page));
        }
        expectNoFault();
    }

    void dialogs_data() { ScreenshotSession::addVariants(); }
    void dialogs()
    {
        SCREENSHOT_SESSION(session);
        grow(session);
        QWidget *window = &session.window();

        // The page has to be shown before openDialog(), which finds only visible buttons. Each
        // dialog is closed again so that it does not cover, or get measured with, the next one.
        session.showPage(1);
        openDialog(session, QStringLiteral("agendaTitle"), QStringLiteral("datePicker"));
        check(session, QStringLiteral("date picker"));
        closeDialog(session, QStringLiteral("datePicker"));

        session.showPage(3);
        openDialog(session, QStringLiteral("salonEditHoursButton"), QStringLiteral("openingHoursEditor"));
        QTest::mouseClick(shown(window, QStringLiteral("hoursOpen_lundi")), Qt::LeftButton);
        check(session, QStringLiteral("hours editor"));
        closeDialog(session, QStringLiteral("openingHoursEditor"));

        session.showPage(2);
        openDialog(session, QStringLiteral("appointmentsNewButton"), QStringLiteral("newAppointmentDialog"));
        // This button may be absent; the dialog is then checked as it opened.
        if (QWidget *seeAll = shown(window, QStringLiteral("newSeeAll")))
            QTest::mouseClick(seeAll, Qt::LeftButton);
        check(session, QStringLiteral("new appointment"));
        closeDialog(session, QStringLiteral("newAppointmentDialog"));

        session.showPage(4);
        openDialog(session, QStringLiteral("serviceEditButton"), QStringLiteral("serviceEditor"));
        check(session, QStringLiteral("service editor"));
        closeDialog(session, QStringLiteral("serviceEditor"));
        auto *tabs = qobject_cast<QTabBar *>(shown(window, QStringLiteral("servicesTabs")));
        QVERIFY(tabs);
        // The edit button for packs can be found only once its tab is the current one.
        tabs->setCurrentIndex(1);
        openDialog(session, QStringLiteral("packEditButton"), QStringLiteral("packEditor"));
        check(session, QStringLiteral("pack editor"));
        closeDialog(session, QStringLiteral("packEditor"));
        tabs->setCurrentIndex(2);
        check(session, QStringLiteral("priority tab"));
        tabs->setCurrentIndex(0);

        session.showPage(5);
        // The name ends in the id of the first team member written by addLongSalonData(), so this
        // opens a member with a long name.
        openDialog(session, QStringLiteral("memberCard_long0"), QStringLiteral("memberForm"));
        check(session, QStringLiteral("member dialog"));
        closeDialog(session, QStringLiteral("memberForm"));

        session.showPage(9);
        openDialog(session, QStringLiteral("promotionsCreateButton"), QStringLiteral("promotionDialog"));
        QTest::mouseClick(shown(window, QStringLiteral("promoSpecificServices")), Qt::LeftButton);
        check(session, QStringLiteral("promotion dialog"));
        closeDialog(session, QStringLiteral("promotionDialog"));

        session.showPage(10);
        auto *shopTabs = qobject_cast<QTabBar *>(shown(window, QStringLiteral("boutiqueTabs")));
        QVERIFY(shopTabs);
        shopTabs->setCurrentIndex(1);
        // The content of the tab may arrive after the switch, so the button is awaited before it
        // is clicked.
        QTRY_VERIFY(shown(window, QStringLiteral("orderReturn")));
        QTest::mouseClick(shown(window, QStringLiteral("orderReturn")), Qt::LeftButton);
        QTRY_VERIFY(shown(window, QStringLiteral("returnOrderDialog")));
        check(session, QStringLiteral("return dialog"));
        closeDialog(session, QStringLiteral("returnOrderDialog"));

        session.showPage(11);
        openLongConversation(window);
        check(session, QStringLiteral("chat"));
        // Needs the chat opened just above, and leaves the approval form open for the next check.
        acceptTheRequest(window);
        check(session, QStringLiteral("approve dialog"));
        closeDialog(session, QStringLiteral("approveRequestForm"));
        expectNoFault();
    }

private:
    void grow(ScreenshotSession &session)
    {
        // Shared by all rows of both tests, so the long data is written once per process. Later
        // rows only reset the fault list and the names used in messages.
        static bool grown = false;
        m_faults.clear();
        QFETCH(QString, language);
        QFETCH(QSize, windowSize);
        m_windowSize = windowSize;
        m_variant = QStringLiteral("%1 %2x%3").arg(language).arg(windowSize.width()).arg(windowSize.height());
        if (grown)
            return;
        // Set before the waits, so the data is not written a second time even if one of them
        // fails.
        grown = true;
        const auto salon = session.container().read(ownerSalonProvider);
        // The value is an optional inside an optional. Waiting until both are filled is what makes
        // the double dereference below valid.
        QTRY_VERIFY(session.container().read(ownerSalonProvider).value().value_or(std::nullopt).has_value());
        const SalonModel model = **session.container().read(ownerSalonProvider).value();
        addLongSalonData(model.id, model.ownerId);
        QTest::qWait(500);
    }

    void check(ScreenshotSession &session, const QString &where)
    {
        // The wait keeps the event loop running, so that pending layout and paint work is done
        // before any geometry is read.
        QTest::qWait(300);
        // For a person to look at what was checked: VELORA_LAYOUT_SHOTS names a folder.
        if (const QString folder = qEnvironmentVariable("VELORA_LAYOUT_SHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            // For example "fr 1280x800 page 3" becomes "fr_1280x800_page_3.png".
            QString name = m_variant + QLatin1Char(' ') + where;
            name.replace(QLatin1Char(' '), QLatin1Char('_'));
            session.window().grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
        // A window forced to grow gives its children enough room, so the widget checks would find
        // nothing wrong; the size has to be compared separately.
        if (session.window().size() != m_windowSize)
            m_faults.append(QStringLiteral("[%1] %2: the window grew to %3x%4 to hold its content")
                                .arg(m_variant, where)
                                .arg(session.window().width())
                                .arg(session.window().height()));
        for (const QString &fault : layoutFaults(&session.window()))
            m_faults.append(QStringLiteral("[%1] %2: %3").arg(m_variant, where, fault));
    }

    void expectNoFault()
    {
        QVERIFY2(m_faults.isEmpty(), qPrintable(QLatin1Char('\n') + m_faults.join(QLatin1Char('\n'))));
    }

    // Takes the last visible button of that name, so that among repeated entries the long one is
    // opened. The search is repeated until the button appears, and target keeps the widget found.
    void openDialog(ScreenshotSession &session, const QString &button, const QString &dialog)
    {
        QWidget *target = nullptr;
        QTRY_VERIFY2((target = lastShown(&session.window(), button)), qPrintable(button));
        QTest::mouseClick(target, Qt::LeftButton);
        QTRY_VERIFY2(shown(&session.window(), dialog), qPrintable(dialog));
    }

    // The dialog must be open on entry. Waiting for it to go keeps the next step from seeing it.
    void closeDialog(ScreenshotSession &session, const QString &dialog)
    {
        QWidget *widget = shown(&session.window(), dialog);
        QVERIFY2(widget, qPrintable(dialog));
        DesktopDialog::close(widget);
        QTRY_VERIFY(!shown(&session.window(), dialog));
    }

    void openLongConversation(QWidget *window)
    {
        auto *list = shownChild<QListView>(window, QStringLiteral("conversationList"));
        QVERIFY(list);
        // The cast is unchecked: it relies on the list using this model directly, without a proxy
        // in between.
        auto *model = static_cast<ConversationListModel *>(list->model());
        for (int row = 0; row < model->rowCount(); ++row) {
            // Must match the start of the client name in the long salon data, or no row is found
            // and the test fails below.
            if (model->at(row).clientName.startsWith(QLatin1String("Fatima-Zahra Benkirane"))) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(row)).center());
                QTRY_VERIFY(shownChild<ChatView>(window, QStringLiteral("chatView")));
                // The long conversation holds two messages, so more than one row shows that they
                // have loaded.
                QTRY_VERIFY(shownChild<ChatView>(window, QStringLiteral("chatView"))->model()->rowCount() > 1);
                return;
            }
        }
        QFAIL("no long conversation");
    }

    void acceptTheRequest(QWidget *window)
    {
        ChatView *chat = shownChild<ChatView>(window, QStringLiteral("chatView"));
        const ChatRowModel *rows = chat->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (!chat->delegate()->showsAnswers(rows->at(row).message))
                continue;
            // Scrolling comes before visualRect(), because that rectangle depends on the scroll
            // position.
            chat->list()->scrollTo(rows->index(row));
            QTest::qWait(100);
            const QRect rect = chat->list()->visualRect(rows->index(row));
            // The accept button is an area inside the bubble, so its place is worked out by the
            // same delegate. The layout direction matters because the test also runs in Arabic.
            const BubbleLayout layout = chat->delegate()->layout(rows->at(row).message, rect, chat->layoutDirection());
            QTest::mouseClick(chat->list()->viewport(), Qt::LeftButton, {}, layout.accept.center());
            break;
        }
        // If no message offers answers, nothing is clicked and this wait fails.
        QTRY_VERIFY(shownChild<QWidget>(window, QStringLiteral("approveRequestForm")));
    }

    QString m_variant;
    QSize m_windowSize;
    // Collected over one data row; grow() empties it at the start of the next.
    QStringList m_faults;
};

// Creates the full application object, which widgets need.
QTEST_MAIN(LayoutGuardTest)
#include "layout_guard_test.moc"
