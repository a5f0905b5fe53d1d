// Pictures of the places where a grown salon's data (long names and addresses, pasted links, many
// lines) or an owner's moves (a language switch, a first choice) used to cut, hide or shift what
// the owner reads, in French and Arabic at both window sizes.
#include "layout/long_salon_data.h"
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "platform/state/cells.h"
#include "providers/locale_provider.h"
#include "providers/owner_providers.h"
#include "screens/messages/chat_list_view.h"
#include "screens/messages/chat_view.h"
#include "screens/messages/conversation_list.h"
#include "screens/messages/message_bubble_delegate.h"
#include "widgets/desktop_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <algorithm>

namespace {

// Indexes handed to ScreenshotSession::showPage, which compares them with the shell's selected
// index. They have to follow the order of the pages in the shell.
enum Page {
    kAgenda = 1,
    kAppointments = 2,
    kServices = 4,
    kTeam = 5,
    kClients = 6,
    kPromotions = 9,
    kShop = 10,
    kMessages = 11
};

QWidget *shown(ScreenshotSession &session, const QString &name)
{
    return shownChild<QWidget>(&session.window(), name);
}

// The shown widget of that name lowest in the window: the grown salon's entries come last.
QWidget *lowest(ScreenshotSession &session, const QString &name)
{
    QWidget *found = nullptr;
    // Tops are measured in window coordinates, so widgets with different parents can be compared.
    // With tops of 120, 480 and 300 the widget at 480 wins, and on a tie the first one found
    // stays. Starting at -1 leaves out a widget whose top is scrolled above the window's edge.
    int foundTop = -1;
    for (QWidget *widget : session.window().findChildren<QWidget *>(name)) {
        const int top = widget->mapTo(&session.window(), QPoint(0, 0)).y();
        if (widget->isVisible() && top > foundTop) {
            found = widget;
            foundTop = top;
        }
    }
    return found;
}

void click(QWidget *target)
{
    // Callers pass lookups straight in, so a null target ends here as a recorded failure instead
    // of reaching mouseClick.
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
}

// Takes the name of a widget inside the dialog, not of the dialog itself, and waits until that
// widget is no longer shown so that the next step does not act on a window still covered by it.
void closeDialog(ScreenshotSession &session, const QString &content)
{
    QWidget *widget = shown(session, content);
    QVERIFY2(widget, qPrintable(content));
    DesktopDialog::close(widget);
    QTRY_VERIFY(!shown(session, content));
}

// The list of an open drop-down is a window of its own: saved beside the window's picture.
void saveOpenList(ScreenshotSession &session, QComboBox *field, const QString &name)
{
    field->showPopup();
    QTRY_VERIFY(field->view()->isVisible());
    QTest::qWait(200);
    // Saved first because save() also creates the folder, which the second picture is written into
    // without any check of its own.
    session.save(name);
    // The language code is derived from the window's direction: right to left gives ar, anything
    // else fr. For long_member_dialog_role in French at 1280x800 the file is
    // long_member_dialog_role_list_fr_1280x800.png, next to the window's own
    // long_member_dialog_role_fr_1280x800.png.
    const QString file =
        QDir(QStringLiteral(VELORA_SCREENSHOT_DIR))
            .filePath(QStringLiteral("%1_list_%2_%3x%4.png")
                          .arg(name,
                               session.window().layoutDirection() == Qt::RightToLeft ? QStringLiteral("ar")
                                                                                     : QStringLiteral("fr"))
                          .arg(session.window().width())
                          .arg(session.window().height()));
    QVERIFY(field->view()->window()->grab().save(file));
    field->hidePopup();
}

} // namespace

// Goes through the pages in one long test per variant. The long data is added once by grow() and
// then used by the later variants too, so the steps leave through closeDialog() instead of
// completing the forms they open.
class LongDataScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ShellFixture::start(); }

    void longData_data() { ScreenshotSession::addVariants(); }
    void longData()
    {
        // The macro provides session and also language, which the switch at the end of this test
        // reads.
        SCREENSHOT_SESSION(session);
        // Has to come before the first page is shown, because the steps below look for entries
        // that the long data brings.
        grow(session);

        session.showPage(kServices);
        auto *tabs = qobject_cast<QTabBar *>(shown(session, QStringLiteral("servicesTabs")));
        QVERIFY(tabs);
        tabs->setCurrentIndex(1);
        QTest::qWait(300);
        // The lowest button belongs to a pack of the long data, which is the one worth picturing
        // in the editor.
        click(lowest(session, QStringLiteral("packEditButton")));
        QTRY_VERIFY(shown(session, QStringLiteral("packEditor")));
        session.save(QStringLiteral("long_pack_editor"));
        closeDialog(session, QStringLiteral("packEditor"));
        tabs->setCurrentIndex(0);

        session.showPage(kPromotions);
        click(shown(session, QStringLiteral("promotionsCreateButton")));
        QTRY_VERIFY(shown(session, QStringLiteral("promotionDialog")));
        click(shown(session, QStringLiteral("promoType_conditional")));
        click(shown(session, QStringLiteral("promoSpecificServices")));
        session.save(QStringLiteral("long_promotion_dialog_services"));
        click(shown(session, QStringLiteral("promoType_code")));
        session.save(QStringLiteral("long_promotion_dialog_code"));
        closeDialog(session, QStringLiteral("promotionDialog"));

        session.showPage(kTeam);
        session.save(QStringLiteral("long_team_page"));
        click(shown(session, QStringLiteral("teamAddButton")));
        QTRY_VERIFY(shown(session, QStringLiteral("addMemberForm")));
        auto *role = qobject_cast<QComboBox *>(shown(session, QStringLiteral("memberRoleField")));
        QVERIFY(role);
        saveOpenList(session, role, QStringLiteral("long_member_dialog_role"));
        closeDialog(session, QStringLiteral("addMemberForm"));

        session.showPage(kClients);
        session.save(QStringLiteral("long_clients_table"));

        session.showPage(kShop);
        auto *shopTabs = qobject_cast<QTabBar *>(shown(session, QStringLiteral("boutiqueTabs")));
        QVERIFY(shopTabs);
        shopTabs->setCurrentIndex(1);
        // The return button doubles as the sign that the order cards have loaded. It is clicked
        // further down, once the cards have been pictured.
        QTRY_VERIFY(shown(session, QStringLiteral("orderReturn")));
        auto *period = qobject_cast<QComboBox *>(shown(session, QStringLiteral("ordersPeriod")));
        QVERIFY(period);
        // saveOpenList closes the drop-down again, so the picture of the cards that follows is not
        // taken with the list open.
        saveOpenList(session, period, QStringLiteral("long_orders_period"));
        session.save(QStringLiteral("long_order_cards"));
        click(shown(session, QStringLiteral("orderReturn")));
        QTRY_VERIFY(shown(session, QStringLiteral("returnOrderDialog")));
        session.save(QStringLiteral("long_return_dialog"));
        closeDialog(session, QStringLiteral("returnOrderDialog"));
        shopTabs->setCurrentIndex(0);

        session.showPage(kMessages);
        openLongConversation(session);
        session.save(QStringLiteral("long_chat"));
        // Needs the conversation opened just above, since it works on the chat view that is on
        // screen.
        acceptTheRequest(session);
        session.save(QStringLiteral("long_approve_dialog"));
        closeDialog(session, QStringLiteral("approveRequestForm"));

        session.showPage(kAppointments);
        click(shown(session, QStringLiteral("appointmentsNewButton")));
        QTRY_VERIFY(shown(session, QStringLiteral("newAppointmentDialog")));
        QWidget *first = nullptr;
        // The services may appear after the dialog does, so the first one is looked up again until
        // it is there and is then clicked through the pointer kept from the last try.
        QTRY_VERIFY((first = shown(session, QStringLiteral("newService_0"))));
        QTest::mouseClick(first, Qt::LeftButton);
        session.save(QStringLiteral("long_new_appointment_first_service"));
        closeDialog(session, QStringLiteral("newAppointmentDialog"));

        session.showPage(kAgenda);
        click(shown(session, QStringLiteral("agendaTitle")));
        QTRY_VERIFY(shown(session, QStringLiteral("datePicker")));
        session.save(QStringLiteral("long_date_picker"));
        closeDialog(session, QStringLiteral("datePicker"));
        // There and back in the other direction, with the agenda scrolled sideways.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(lowest(session, QStringLiteral("agendaGridScroll"))))
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() / 2);
        // A row in Arabic goes to French and back, a row in French to Arabic and back, so the
        // layout is mirrored twice. The page ends in the row's own language, which is also the one
        // save() puts in the file name.
        const QString other = language == QLatin1String("ar") ? QStringLiteral("fr") : QStringLiteral("ar");
        session.container().read(localeProvider.notifier())->setLocale(other);
        // Leaves the event loop time to lay the page out in the other direction. Without it both
        // changes could be handled together and the switch would not really be exercised.
        QTest::qWait(500);
        session.container().read(localeProvider.notifier())->setLocale(language);
        QTest::qWait(500);
        session.save(QStringLiteral("long_agenda_after_switch"));
    }

private:
    void grow(ScreenshotSession &session)
    {
        // Kept for the whole process, not per session: four variants open four sessions, but the
        // data must be added only by the first.
        static bool grown = false;
        if (grown)
            return;
        grown = true;
        // The provider's value is an optional within an optional: the outer one is empty while
        // nothing has been read, the inner one when there is no salon. value_or folds both cases
        // into one empty result, so the wait ends only with a real salon, and the double
        // dereference below relies on that.
        QTRY_VERIFY_WITH_TIMEOUT(
            session.container().read(ownerSalonProvider).value().value_or(std::nullopt).has_value(), 15000);
        const SalonModel model = **session.container().read(ownerSalonProvider).value();
        addLongSalonData(model.id, model.ownerId);
        // Gives the providers time to take in the new documents before the first page is shown.
        QTest::qWait(500);
    }

    void openLongConversation(ScreenshotSession &session)
    {
        auto *list = shownChild<QListView>(&session.window(), QStringLiteral("conversationList"));
        QVERIFY(list);
        // The cast is unchecked, so the list must be showing a ConversationListModel directly,
        // without a proxy model in between.
        auto *model = static_cast<ConversationListModel *>(list->model());
        for (int row = 0; row < model->rowCount(); ++row) {
            // Only the start of the name is compared, because the client of the long data has a
            // longer name than the part given here.
            if (model->at(row).clientName.startsWith(QLatin1String("Fatima-Zahra Benkirane"))) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(row)).center());
                QTRY_VERIFY(shownChild<ChatView>(&session.window(), QStringLiteral("chatView")));
                // Waits for more than one row, so that the picture is not taken while the chat is
                // still empty or has only begun to fill.
                QTRY_VERIFY(shownChild<ChatView>(&session.window(), QStringLiteral("chatView"))->model()->rowCount()
                            > 1);
                return;
            }
        }
        QFAIL("no long conversation");
    }

    // The answers to a request are drawn by the delegate and are not widgets that could be found
    // by name. The place to click is therefore computed from the delegate's own layout of the
    // first message that offers answers.
    void acceptTheRequest(ScreenshotSession &session)
    {
        ChatView *chat = shownChild<ChatView>(&session.window(), QStringLiteral("chatView"));
        const ChatRowModel *rows = chat->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (!chat->delegate()->showsAnswers(rows->at(row).message))
                continue;
            // In a long chat the message may lie outside the visible part. It is scrolled into
            // view first, and its rectangle is read only afterwards because visualRect depends on
            // the scroll position.
            chat->list()->scrollTo(rows->index(row));
            QTest::qWait(100);
            const QRect rect = chat->list()->visualRect(rows->index(row));
            // The chat's direction is passed in so that the accept area is found on the correct
            // side in Arabic as well as in French.
            const BubbleLayout layout = chat->delegate()->layout(rows->at(row).message, rect, chat->layoutDirection());
            QTest::mouseClick(chat->list()->viewport(), Qt::LeftButton, {}, layout.accept.center());
            break;
        }
        // Also covers a chat in which no message offers answers: the loop then ends without a
        // click, the form does not open and this wait fails.
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("approveRequestForm")));
    }
};

QTEST_MAIN(LongDataScreenshots)
#include "long_data_screenshots.moc"
