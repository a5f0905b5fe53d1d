/*
 * Drives TeamScreen in a real window and checks both what its widgets show and what ends up in the
 * backend. One DashboardFixture serves the whole run, while each test signs in and gets a new
 * container and window from open(), which cleanup() takes down again. A test puts its salon and
 * members in the backend, opens the screen, acts on widgets found by object name, then reads the
 * documents back with test::await. Data reaches the screen through the event loop, so checks that
 * depend on it poll with QTRY_VERIFY or qWaitFor.
 */
#include "dashboard/dashboard_fixture.h"
#include "shell/shell_fixture.h"

#include "platform/state/cells.h"
#include "platform/ui/transient_message.h"
#include "providers/owner_providers.h"
#include "screens/team/member_card.h"
#include "screens/team/team_screen.h"
#include "support/await_task.h"
#include "theme/app_theme.h"
#include "utils/hash_pin.h"
#include "widgets/member_avatar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

ValueList texts(const QStringList &list)
{
    ValueList values;
    for (const QString &text : list)
        values.append(text);
    return values;
}

// An empty `assigned` or `priority` leaves its key out of the entry instead of storing an empty
// list, so tests also cover services that lack these fields.
ValueMap serviceEntry(const QString &name, const QString &category, const QStringList &assigned = {},
                      const QStringList &priority = {})
{
    ValueMap entry{{QStringLiteral("name"), name}, {QStringLiteral("category"), category}};
    if (!assigned.isEmpty())
        entry.insert(QStringLiteral("assignedMembers"), texts(assigned));
    if (!priority.isEmpty())
        entry.insert(QStringLiteral("memberPriority"), texts(priority));
    return entry;
}

// Keeps the stored order, so comparing the result checks the order as well as the names.
QStringList stringsOf(const Value &list)
{
    QStringList result;
    for (const Value &value : list.toList())
        result.append(value.toString());
    return result;
}

QString labelText(const QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// On a missing button QVERIFY2 records the failure with the name, but it returns from this helper
// only: the calling test goes on with its next line.
void click(const QWidget *root, const QString &name)
{
    auto *button = shownChild<QAbstractButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Qt Test runs the private slots as tests, apart from initTestCase(), cleanup() and the _data()
// function. Note the two addMember(): the slot without arguments is a test of the dialog, the
// private overload writes a member straight to the backend and is not run by itself.
class TeamScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the tests; the theme is applied before any of them makes a widget.
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    // Runs after each test and each data row, failed ones included, hence the check for a
    // signed-in user. The window goes before the container, because the screen in it was built on
    // that container, and signing out comes when no screen is left.
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        settle();
    }

    // A card shows the role as "Gérant" or "Employé", whatever else the code is, and the number of
    // services only when there are some; a manager's disc is amber.
    void cards()
    {
        const QString salonId = m_fixture->signInOwner();
        const QString manager = addMember(salonId, QStringLiteral("Nadia"), QStringLiteral("gerant"),
                                          {QStringLiteral("Coupe"), QStringLiteral("Brushing")});
        const QString employee = addMember(salonId, QStringLiteral("Sara"), QStringLiteral("member"), {});
        // A role code that is neither of the two the labels stand for, on an inactive member: the
        // card must still appear and read as an employee.
        const QString other =
            addMember(salonId, QStringLiteral("Imane"), QStringLiteral("stagiaire"), {QStringLiteral("Coupe")}, false);
        open();
        QTRY_VERIFY(card(other));
        struct Expected
        {
            QString id;
            QString role;
            QString services; // empty: no line
        };
        // Nadia has two service names and reads "2 service(s)", Imane has one, and Sara has none,
        // so her empty text means that the line must be hidden.
        for (const Expected &expected : {Expected{manager, QStringLiteral("Gérant"), QStringLiteral("2 service(s)")},
                                         Expected{employee, QStringLiteral("Employé"), QString()},
                                         Expected{other, QStringLiteral("Employé"), QStringLiteral("1 service(s)")}}) {
            MemberCard *shown = card(expected.id);
            QVERIFY(shown);
            QCOMPARE(labelText(shown, QStringLiteral("memberCardRole")), expected.role);
            // The label must exist on the card even without services; only its visibility follows
            // the count.
            auto *services = shown->findChild<QLabel *>(QStringLiteral("memberCardServices"));
            QCOMPARE(services->isVisible(), !expected.services.isEmpty());
            if (!expected.services.isEmpty())
                QCOMPARE(services->text(), expected.services);
            QVERIFY(!shown->findChild<MemberAvatar *>()->shownText().isEmpty());
        }
        // Sorted by name, inactive members too.
        QVERIFY(card(other)->y() == card(manager)->y() && card(other)->x() < card(manager)->x());
    }

    void withoutSalonTheGridIsEmptyAndAddOpensNothing()
    {
        // The account is made by hand because signInOwner() comes with a salon, and this owner
        // must have none. The name is unique since the backend is shared by the whole run.
        const QString email = uniqueName(QStringLiteral("nosalon")) + QStringLiteral("@example.com");
        const QString uid = m_fixture->backend().createAccount(email);
        m_fixture->backend().seedProfile(uid, QStringLiteral("owner"));
        m_fixture->backend().signIn(email);
        TeamScreen *screen = open();
        QTRY_VERIFY(shownChild<QLabel>(screen, QStringLiteral("teamEmptyTitle")));
        QCOMPARE(labelText(screen, QStringLiteral("teamEmptyTitle")), QStringLiteral("Aucun membre dans l'équipe"));
        click(screen, QStringLiteral("teamAddButton"));
        // A form that must not appear can't be waited for, so events run for 50 ms first. The
        // check then uses findChild, so that even a hidden form would fail it.
        QTest::qWait(50);
        QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("addMemberForm")));
    }

    // `added` tells whether the dialog accepts the input. `storedName` and `pinHash` are compared
    // only when it does, which is why the refused rows leave them empty. `backToEmployee` changes
    // the role back after the PIN has been typed.
    void addMember_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("backToEmployee");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("pinHash");
        QTest::newRow("employee, spaces around") << QStringLiteral("  Lina Haddad ") << false << QString() << false
                                                 << true << QStringLiteral("Lina Haddad") << QString();
        QTest::newRow("blank name") << QStringLiteral("   ") << false << QString() << false << false << QString()
                                    << QString();
        // One digit short of the six that the next row expects to be accepted.
        QTest::newRow("manager, five digits")
            << QStringLiteral("Nora") << true << QStringLiteral("48291") << false << false << QString() << QString();
        QTest::newRow("manager, six digits") << QStringLiteral("Nora") << true << QStringLiteral("482913") << false
                                             << true << QStringLiteral("Nora") << hashPin(QStringLiteral("482913"));
        // The PIN is complete when the role changes back, and yet no hash may be stored for the
        // employee.
        QTest::newRow("PIN typed, then employee again") << QStringLiteral("Nora") << true << QStringLiteral("482913")
                                                        << true << true << QStringLiteral("Nora") << QString();
        // The "a" is dropped as it is typed, and the digits left, 48 and 2913, make the same
        // 482913 as above.
        QTest::newRow("letters are not typed") << QStringLiteral("Nora") << true << QStringLiteral("48a2913") << false
                                               << true << QStringLiteral("Nora") << hashPin(QStringLiteral("482913"));
    }

    void addMember()
    {
        QFETCH(QString, name);
        QFETCH(bool, manager);
        QFETCH(QString, pin);
        QFETCH(bool, backToEmployee);
        QFETCH(bool, added);
        QFETCH(QString, storedName);
        QFETCH(QString, pinHash);
        // The services span three categories, so the dialog has a category row to click, unlike in
        // memberDialogSavesOnlyTheServices().
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"),
              ValueList{serviceEntry(QStringLiteral("Coupe"), QStringLiteral("Coiffure")),
                        serviceEntry(QStringLiteral("Manucure"), QStringLiteral("Ongles")),
                        serviceEntry(QStringLiteral("Tresses"), QStringLiteral("Personnalisé"))}}});
        TeamScreen *screen = open();
        // The button can be clicked before the salon has arrived, but without a salon it opens
        // nothing, as the test above shows.
        QTRY_VERIFY(salonLoaded());
        click(screen, QStringLiteral("teamAddButton"));
        QWidget *form = nullptr;
        // The assignment inside the macro is intended: it is evaluated again on each try, so
        // `form` holds the widget once the wait succeeds.
        QTRY_VERIFY((form = shownChild<QWidget>(m_window.get(), QStringLiteral("addMemberForm"))));
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("memberNameField")), name);
        auto *role = form->findChild<QComboBox *>(QStringLiteral("memberRoleField"));
        auto *pinField = form->findChild<QLineEdit *>(QStringLiteral("memberPinField"));
        QVERIFY(!pinField->isVisible());
        if (manager) {
            // Index 1 is the manager and index 0 the employee. The PIN field must follow the role
            // at once, so its visibility is checked without waiting.
            role->setCurrentIndex(1);
            QVERIFY(pinField->isVisible());
            // Typed key by key so that the field can refuse single characters, which the row with
            // a letter relies on.
            QTest::keyClicks(pinField, pin);
            QCOMPARE(pinField->echoMode(), QLineEdit::Password);
        }
        if (backToEmployee)
            role->setCurrentIndex(0);
        // Chosen in this order, across two categories.
        click(form, QStringLiteral("serviceCategory_Ongles"));
        click(form, QStringLiteral("serviceChip_Manucure"));
        // Shows all categories again before clicking Coupe, which is not in Ongles. Manucure must
        // stay chosen through the change.
        click(form, QStringLiteral("serviceCategoryAll"));
        click(form, QStringLiteral("serviceChip_Coupe"));
        click(form, QStringLiteral("memberAddButton"));

        const QString members = QStringLiteral("salons/%1/teamMembers").arg(salonId);
        if (!added) {
            // A refusal gives nothing to wait for, so 100 ms are left for a wrong write to reach
            // the backend before the members are counted.
            QTest::qWait(100);
            QVERIFY(shownChild<QWidget>(m_window.get(), QStringLiteral("addMemberForm")));
            QCOMPARE(test::await(m_fixture->backend().database().collection(members).get()).size(), 0);
            return;
        }
        // The read that follows is not retried, so this relies on the dialog closing only after
        // the member is stored.
        QTRY_VERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("addMemberForm")));
        const cloud::QuerySnapshot stored = test::await(m_fixture->backend().database().collection(members).get());
        QCOMPARE(stored.size(), 1);
        const cloud::DocumentSnapshot &member = stored.docs().first();
        QCOMPARE(member.get(QStringLiteral("name")).toString(), storedName);
        QCOMPARE(member.get(QStringLiteral("role")).toString(),
                 manager && !backToEmployee ? QStringLiteral("gerant") : QStringLiteral("member"));
        QCOMPARE(member.get(QStringLiteral("pinHash")).toString(), pinHash);
        // This is the order of the clicks. The salon lists Coupe before Manucure, so names
        // gathered in the salon's order would fail here.
        QCOMPARE(stringsOf(member.get(QStringLiteral("assignedServiceNames"))),
                 (QStringList{QStringLiteral("Manucure"), QStringLiteral("Coupe")}));
        // The phone must be written as an explicit null, whereas photoUrl, checked below, must
        // have no key at all.
        QVERIFY(member.data().find(QStringLiteral("phone")) && member.get(QStringLiteral("phone")).isNull());
        QCOMPARE(member.get(QStringLiteral("isActive")), Value(true));
        QVERIFY(!member.data().find(QStringLiteral("photoUrl")));
        QTRY_VERIFY(card(member.id()));
    }

    // The dialog of a manager shows the role and nothing of the PIN; saving keeps the names that
    // match no service and writes nothing else.
    void memberDialogSavesOnlyTheServices()
    {
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("services"),
                                     ValueList{serviceEntry(QStringLiteral("Coupe"), QStringLiteral("Coiffure")),
                                               serviceEntry(QStringLiteral("Brushing"), QStringLiteral("Coiffure"))}}});
        // "Ancien soin" is a name that none of the salon's services bears, so no chip stands for
        // it and only the save can keep it.
        const QString id = addMember(salonId, QStringLiteral("Nadia"), QStringLiteral("gerant"),
                                     {QStringLiteral("Ancien soin"), QStringLiteral("Coupe")});
        QWidget *form = openMember(id);
        QVERIFY(form);
        QCOMPARE(labelText(form, QStringLiteral("memberRoleValue")), QStringLiteral("Gérant"));
        // Without a single line edit, the dialog can neither show a PIN nor take one.
        QVERIFY(form->findChildren<QLineEdit *>().isEmpty());
        // One category: no category row.
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("serviceCategoryRow")));
        // Coupe starts out chosen from the member's stored names, so this click takes it off, and
        // the next one adds Brushing: {Ancien soin, Coupe} becomes {Ancien soin, Brushing}.
        click(form, QStringLiteral("serviceChip_Coupe"));
        click(form, QStringLiteral("serviceChip_Brushing"));
        click(form, QStringLiteral("memberSaveButton"));
        QTRY_VERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("memberForm")));
        const cloud::DocumentSnapshot stored = test::await(
            m_fixture->backend().database().doc(QStringLiteral("salons/%1/teamMembers/%2").arg(salonId, id)).get());
        QCOMPARE(stringsOf(stored.get(QStringLiteral("assignedServiceNames"))),
                 (QStringList{QStringLiteral("Ancien soin"), QStringLiteral("Brushing")}));
        // The hash that the addMember() helper gives to managers must come through the save
        // unchanged.
        QCOMPARE(stored.get(QStringLiteral("pinHash")).toString(), hashPin(QStringLiteral("123456")));
    }

    // Cancels first and confirms second within the same open dialog. Only the confirmation may
    // remove the member, and it must also take the name out of the salon's services.
    void deletionAsksFirst()
    {
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("services"),
                                     ValueList{serviceEntry(QStringLiteral("Coupe"), QStringLiteral("Coiffure"),
                                                            {QStringLiteral("Sara"), QStringLiteral("Lina")})}}});
        const QString id = addMember(salonId, QStringLiteral("Sara"), QStringLiteral("member"), {});
        const QString path = QStringLiteral("salons/%1/teamMembers/%2").arg(salonId, id);
        QWidget *form = openMember(id);
        QVERIFY(form);

        click(form, QStringLiteral("memberDeleteButton"));
        QTRY_VERIFY(shownChild<QWidget>(m_window.get(), QStringLiteral("confirmDialogText")));
        QCOMPARE(labelText(m_window.get(), QStringLiteral("confirmDialogText")),
                 QStringLiteral("Retirer Sara de l'équipe ?"));
        click(m_window.get(), QStringLiteral("confirmDialogCancel"));
        QTRY_VERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("confirmDialogText")));
        // Leaves time for a deletion that should not happen to show up in the backend.
        QTest::qWait(50);
        QVERIFY(test::await(m_fixture->backend().database().doc(path).get()).exists());
        QVERIFY(shownChild<QWidget>(m_window.get(), QStringLiteral("memberForm")));

        // The same `form` pointer can be used again because cancelling left the member dialog
        // open.
        click(form, QStringLiteral("memberDeleteButton"));
        QTRY_VERIFY(shownChild<QWidget>(m_window.get(), QStringLiteral("confirmDialogConfirm")));
        click(m_window.get(), QStringLiteral("confirmDialogConfirm"));
        QTRY_VERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("memberForm")));
        QVERIFY(!test::await(m_fixture->backend().database().doc(path).get()).exists());
        const cloud::DocumentSnapshot salon =
            test::await(m_fixture->backend().database().doc(QStringLiteral("salons/") + salonId).get());
        // Services refer to their members by name here, so Sara must leave the list while Lina
        // stays.
        QCOMPARE(stringsOf(salon.get(QStringLiteral("services"))
                               .toList()
                               .first()
                               .toMap()
                               .value(QStringLiteral("assignedMembers"))),
                 QStringList{QStringLiteral("Lina")});
        // The card goes only when the screen has taken in the change, so it is polled rather than
        // checked at once.
        QTRY_VERIFY(!card(id));
    }

    // A write that fails is shown, and the dialog stays open with what was chosen.
    void failedSaveIsShownAndKeepsTheDialog()
    {
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("services"),
                                     ValueList{serviceEntry(QStringLiteral("Coupe"), QStringLiteral("Coiffure"))}}});
        const QString id = addMember(salonId, QStringLiteral("Sara"), QStringLiteral("member"), {});
        QWidget *form = openMember(id);
        QVERIFY(form);
        click(form, QStringLiteral("serviceChip_Coupe"));
        // Removes the document behind the open dialog, so that the save has nothing left to update
        // and must fail.
        test::await(
            m_fixture->backend().database().doc(QStringLiteral("salons/%1/teamMembers/%2").arg(salonId, id)).remove());
        click(form, QStringLiteral("memberSaveButton"));
        ui::TransientMessage *message = nullptr;
        QTRY_VERIFY((message = m_window->findChild<ui::TransientMessage *>()));
        QCOMPARE(message->kind(), ui::MessageKind::Error);
        // Only the start is compared, which leaves the rest of the text free to vary with the
        // error.
        QVERIFY(message->text().startsWith(QStringLiteral("Erreur: ")));
        QVERIFY(shownChild<QWidget>(m_window.get(), QStringLiteral("memberForm")));
        // The choice is kept and the save button is enabled again, so the owner can try once more
        // without starting over.
        QVERIFY(form->findChild<QAbstractButton *>(QStringLiteral("serviceChip_Coupe"))->isChecked());
        QVERIFY(form->findChild<QAbstractButton *>(QStringLiteral("memberSaveButton"))->isEnabled());
    }

    // Moves are made on the entry's place in the whole services list, client-only entries
    // included, and store the rows' names; a name that no row bears keeps its place.
    void priorityMoveWritesTheRightEntry()
    {
        const QString salonId = m_fixture->signInOwner();
        // This is the identifier, not the name. It goes into Brushing's priority list below to
        // check that a member is matched by either one.
        const QString lina = addMember(salonId, QStringLiteral("Lina"), QStringLiteral("member"), {});
        ValueMap clientOnly = serviceEntry(QStringLiteral("Tresses"), QStringLiteral("Personnalisé"),
                                           {QStringLiteral("Sara"), QStringLiteral("Lina")});
        // This field makes the entry client-only: it gets no card, but it still takes index 0, so
        // Coupe is card 1 and Brushing card 2.
        clientOnly.insert(QStringLiteral("visibleTo"), texts({QStringLiteral("client1")}));
        const ValueList services{clientOnly, serviceEntry(QStringLiteral("Coupe"), QString(), {QStringLiteral("Sara")}),
                                 serviceEntry(QStringLiteral("Brushing"), QStringLiteral("Coiffure"),
                                              {QStringLiteral("Sara"), QStringLiteral("Lina")},
                                              {QStringLiteral("Nora"), lina})};
        // The services are patched in afterwards because they contain Lina's identifier, which
        // exists only once the salon and the member do.
        m_fixture->backend().patch(QStringLiteral("salons/") + salonId, {{QStringLiteral("services"), services}});
        TeamScreen *screen = open();
        click(screen, QStringLiteral("teamByServiceChip"));
        QWidget *brushing = nullptr;
        QTRY_VERIFY((brushing = shownChild<QWidget>(screen, QStringLiteral("priorityCard_2"))));
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("priorityCard_0")));

        // Coupe: no category, the default duration, one row without arrows.
        QWidget *coupe = screen->findChild<QWidget *>(QStringLiteral("priorityCard_1"));
        // With an empty category, the text starts with the separator.
        QCOMPARE(labelText(coupe, QStringLiteral("priorityServiceDetails")), QStringLiteral(" · 30 min"));
        QVERIFY(!coupe->findChild<QAbstractButton *>(QStringLiteral("priorityDown_0")));

        // The member found by identifier comes first; a name not assigned is not listed.
        QStringList rows;
        // The labels come in child order, which matches the order on screen as long as the card
        // makes its rows from top to bottom.
        for (QLabel *label : brushing->findChildren<QLabel *>(QStringLiteral("priorityMemberName")))
            rows.append(label->text());
        // The assigned names are Sara, Lina and the priorities are Nora, then Lina's identifier.
        // Lina moves ahead through her priority, Sara follows without one, and Nora is left out
        // because she is not assigned.
        QCOMPARE(rows, (QStringList{QStringLiteral("Lina"), QStringLiteral("Sara")}));
        QCOMPARE(labelText(brushing, QStringLiteral("priorityServiceCount")), QStringLiteral("2"));

        // Moves Lina below Sara. The stored list goes from {Nora, Lina's identifier} to {Nora,
        // Sara, Lina}: Nora keeps the first place, and the identifier gives way to the name.
        QTest::mouseClick(brushing->findChild<QAbstractButton *>(QStringLiteral("priorityDown_0")), Qt::LeftButton);
        QTRY_COMPARE(stringsOf(storedServices(salonId).at(2).toMap().value(QStringLiteral("memberPriority"))),
                     (QStringList{QStringLiteral("Nora"), QStringLiteral("Sara"), QStringLiteral("Lina")}));
        const ValueList after = storedServices(salonId);
        // All services share one list field of the salon, so the entries that were not moved are
        // compared whole, including the client-only one with its visibleTo.
        QCOMPARE(after.at(0), Value(clientOnly));
        QCOMPARE(after.at(1), services.at(1));
        QTRY_VERIFY(shownChild<QWidget>(screen, QStringLiteral("priorityCard_2")));
    }

    void switchingViewsShowsTheGridAtOnce()
    {
        const QString salonId = m_fixture->signInOwner();
        const QString id = addMember(salonId, QStringLiteral("Sara"), QStringLiteral("member"), {});
        TeamScreen *screen = open();
        QTRY_VERIFY(card(id));
        click(screen, QStringLiteral("teamByServiceChip"));
        QCOMPARE(screen->view(), TeamScreen::View::Services);
        // A second click on the chosen chip must neither uncheck it nor change the view.
        click(screen, QStringLiteral("teamByServiceChip"));
        QCOMPARE(screen->view(), TeamScreen::View::Services);
        QVERIFY(screen->findChild<QAbstractButton *>(QStringLiteral("teamByServiceChip"))->isChecked());
        click(screen, QStringLiteral("teamByMemberChip"));
        // Checked without waiting: the grid must be back as soon as the click returns.
        QVERIFY(card(id)->isVisible());
    }

    // A large team costs the cards in view: the others are made as the owner scrolls to them,
    // and the per-service view is made only once it is shown.
    void aLargeTeamMakesOnlyTheCardsInView()
    {
        QStringList names;
        // Two digits with a leading zero, "Membre 00" to "Membre 49", make the order by name the
        // same as the order of creation, so ids.first() is at the top of the grid and ids.last()
        // at the bottom.
        for (int i = 0; i < 50; ++i)
            names.append(QStringLiteral("Membre %1").arg(i, 2, 10, QLatin1Char('0')));
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"),
              ValueList{serviceEntry(QStringLiteral("Coupe"), QStringLiteral("Coiffure"), names)}}});
        QStringList ids;
        for (const QString &name : std::as_const(names))
            ids.append(addMember(salonId, name, QStringLiteral("member"), {QStringLiteral("Coupe")}));
        TeamScreen *screen = open();
        QTRY_VERIFY(card(ids.first()));
        QTRY_VERIFY(salonLoaded());
        // Lets pending events run, so that cards made late are counted as well.
        QCoreApplication::processEvents();
        const qsizetype made = screen->findChildren<MemberCard *>().size();
        // The limits are loose because the number depends on the size of the cards and of the
        // window; fewer than 30 out of 50 is enough to show that the rest were not made.
        QVERIFY2(made > 3 && made < 30, qPrintable(QString::number(made)));
        // Uses findChild, so a row that exists but is hidden would fail too.
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("priorityRow_0")));

        auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("teamGridScroll"));
        // Jumps straight to the end, so the cards passed over must stay unmade: the total is still
        // under 50 after the last card appears.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_VERIFY(card(ids.last()));
        QVERIFY(screen->findChildren<MemberCard *>().size() < 50);

        click(screen, QStringLiteral("teamByServiceChip"));
        // Rows count from 0, so 49 is the last of the 50 assigned members.
        QTRY_VERIFY(shownChild<QWidget>(screen, QStringLiteral("priorityRow_49")));
    }

private:
    // Two conditions, because the provider can have a value that is itself an empty optional, with
    // no salon in it. Needs the container that open() makes.
    bool salonLoaded() const
    {
        const auto salon = m_container->read(ownerSalonProvider);
        return salon.hasValue() && salon.value()->has_value();
    }

    // Meant to be called once per test: a second call would replace the container while the
    // earlier screen, built on it, is still in its window. The window owns the screen, so the
    // returned pointer is good until cleanup(). The fixed size settles how many cards are in view.
    TeamScreen *open()
    {
        m_container = std::make_unique<state::Container>();
        m_window = std::make_unique<QMainWindow>();
        auto *screen = new TeamScreen(*m_container);
        m_window->setCentralWidget(screen);
        m_window->resize(1100, 800);
        m_window->show();
        return screen;
    }

    // Returns null when a wait runs out, so callers must check the result. It uses qWaitFor
    // because the QTRY macros return without a value, which a function with a result can't do. The
    // salon is waited for along with the card, since the dialog offers its services.
    QWidget *openMember(const QString &id)
    {
        open();
        if (!QTest::qWaitFor([&] { return card(id) != nullptr && salonLoaded(); }))
            return nullptr;
        QTest::mouseClick(card(id), Qt::LeftButton);
        QWidget *form = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (form = shownChild<QWidget>(m_window.get(), QStringLiteral("memberForm"))); }))
            return nullptr;
        return form;
    }

    // Null before open(), and as long as no such card is shown, so it can serve directly as the
    // condition of a wait.
    MemberCard *card(const QString &id) const
    {
        return m_window ? shownChild<MemberCard>(m_window.get(), QStringLiteral("memberCard_") + id) : nullptr;
    }

    // Writes the member without going through the screen and returns its new identifier. Managers
    // get the hash of 123456, other roles an empty string.
    QString addMember(const QString &salonId, const QString &name, const QString &role, const QStringList &services,
                      bool active = true)
    {
        const QString id = uniqueName(QStringLiteral("member"));
        m_fixture->backend().put(QStringLiteral("salons/%1/teamMembers/%2").arg(salonId, id),
                                 {{QStringLiteral("salonId"), salonId},
                                  {QStringLiteral("name"), name},
                                  {QStringLiteral("role"), role},
                                  {QStringLiteral("pinHash"),
                                   role == QLatin1String("gerant") ? hashPin(QStringLiteral("123456")) : QString()},
                                  {QStringLiteral("isActive"), active},
                                  {QStringLiteral("assignedServiceNames"), texts(services)}});
        return id;
    }

    // Reads the salon again on each call, which lets QTRY_COMPARE poll it until a write has
    // arrived.
    ValueList storedServices(const QString &salonId) const
    {
        return test::await(m_fixture->backend().database().doc(QStringLiteral("salons/") + salonId).get())
            .get(QStringLiteral("services"))
            .toList();
    }

    // Kept for the whole run and declared first, so it is destroyed after the container and the
    // window.
    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    // Declared after the container so that it is destroyed before it, the same order as in
    // cleanup().
    std::unique_ptr<QMainWindow> m_window;
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TeamScreenTest)
#include "team_screen_test.moc"
