// The appointment detail dialog on the embedded backend: what it shows, the buttons each status
// offers, the member choice, its writes and a failed write.
#include "agenda/agenda_fixture.h"

#include "providers/owner_providers.h"
#include "providers/team_providers.h"
#include "support/await_task.h"
#include "widgets/appointment_detail_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// A Thursday, which showsTheAppointment spells out as "jeudi 12 juin 2025": change the day and
// that expected text changes too.
const QDate kDay(2025, 6, 12);

// The id doubles as the name, so the candidate tests can build a team in one line and compare
// plain ids.
TeamMemberModel member(const QString &id, const QStringList &services, bool active = true)
{
    TeamMemberModel m;
    m.id = id;
    m.name = id;
    m.assignedServiceNames = services;
    m.isActive = active;
    return m;
}

// Gives the status codes of the dialog's buttons in the order of the widget tree, so comparing the
// result checks the order of the buttons as well as their presence.
QStringList buttonsOf(const QWidget *dialog)
{
    QStringList names;
    for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
        // The prefix is 13 characters long, so "detailStatus_cancelled" gives "cancelled". Other
        // push buttons of the dialog are skipped.
        if (button->objectName().startsWith(QLatin1String("detailStatus_")))
            names.append(button->objectName().mid(13));
    }
    return names;
}

QString labelText(const QWidget *root, const QString &name)
{
    const auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

class AppointmentDetailTest : public QObject
{
    Q_OBJECT

    struct Opened
    {
        QString salonId;
        QString appointmentId;
        QStringList members; // ids: Amal (Brushing), Badia (no services), Chama (inactive)
        // Both subscriptions live here so that they outlast open(). Tests declare Opened after the
        // fixture, so these are destroyed before the container they listen to.
        Subscription team;
        Subscription salon;
    };

    // A salon with three members and one appointment; the dialog opened on it.
    void open(AgendaFixture &f, Opened &o, const cloud::ValueMap &extra = {})
    {
        // The euro is set here because showsTheAppointment expects the price as "120.50 €".
        o.salonId = f.signInOwner({{QStringLiteral("currency"), QStringLiteral("EUR")}});
        // The order matters: memberChoiceAssigns indexes this list, with 0 for Amal and 1 for
        // Badia.
        o.members = {f.addMember(o.salonId, QStringLiteral("Amal"), {QStringLiteral("Brushing")}),
                     f.addMember(o.salonId, QStringLiteral("Badia")),
                     f.addMember(o.salonId, QStringLiteral("Chama"), {QStringLiteral("Brushing")}, false)};
        // The status is a parameter of its own, so one given in `extra` is copied into it; without
        // one the appointment is "upcoming". The price of 120.5 is the same for each test that
        // uses open().
        o.appointmentId = f.dashboard().addAppointment(
            o.salonId, DashboardFixture::wallClock(kDay, QTime(10, 15)),
            extra.value("status").isNull() ? QStringLiteral("upcoming") : extra.value("status").toString(), 120.5,
            extra);
        o.team = f.container().listen(ownerTeamProvider, [](const auto &) {});
        o.salon = f.container().listen(ownerSalonProvider, [](const auto &) {});
        // The team and the salon must have arrived before the dialog is opened, or the member
        // choice and the currency could be missing from it. On a timeout these macros leave open()
        // only, and the calling test goes on without a dialog.
        QTRY_COMPARE(f.container().read(ownerTeamProvider).value().value_or(QList<TeamMemberModel>()).size(), 3);
        QTRY_VERIFY(f.container().read(ownerSalonProvider).value().value_or(std::nullopt).has_value());
        // Read back from the store, so the dialog gets an appointment as the application would
        // read it. first() needs the one appointment added above.
        const QList<AppointmentModel> stored = f.appointments(o.salonId);
        auto *host = new QWidget;
        f.show(host);
        showAppointmentDetailDialog(host, f.container(), stored.first());
    }

private Q_SLOTS:
    void showsTheAppointment()
    {
        AgendaFixture f;
        Opened o;
        open(f, o,
             {{"selectedOptions", cloud::ValueList{"Mi-longs", "Soin"}},
              {"assignedMemberId", "x"},
              {"assignedMemberName", "Ancienne"},
              {"durationMinutes", 45}});
        QWidget *dialog = nullptr;
        // The pointer is assigned inside the polled condition, so it is set once the wait passes.
        // The doubled parentheses mark the assignment as intended.
        QTRY_VERIFY((dialog = shown<AppointmentDetailDialog>(&f.window(), QStringLiteral("appointmentDetail"))));
        // No client name was passed to open(), so this is the text for an absent one.
        QCOMPARE(labelText(dialog, "detailClient"), QStringLiteral("Inconnu"));
        QCOMPARE(labelText(dialog, "detailService"), QStringLiteral("Brushing"));
        // The name is matched in full, so only the labels of the two options count, not the
        // "detailOptions" widget that buttonsFollowTheStatus looks for.
        QCOMPARE(dialog->findChildren<QLabel *>(QStringLiteral("detailOption")).size(), 2);
        QCOMPARE(labelText(dialog, "detailTime"), QStringLiteral("10:15"));
        QCOMPARE(labelText(dialog, "detailDate"), QStringLiteral("jeudi 12 juin 2025"));
        QCOMPARE(labelText(dialog, "detailDuration"), QStringLiteral("45 min"));
        QCOMPARE(labelText(dialog, "detailPrice"), QStringLiteral("120.50 €"));
        QCOMPARE(labelText(dialog, "detailStatus"), QStringLiteral("À venir"));
        // Assigned to someone who is not a candidate: the name shows, the choice starts unassigned.
        QCOMPARE(labelText(dialog, "detailMember"), QStringLiteral("Ancienne"));
        auto *choice = dialog->findChild<QComboBox *>(QStringLiteral("detailMemberChoice"));
        QCOMPARE(choice->currentIndex(), 0);
        // Chama does the Brushing but is inactive, so she is left out; Badia has no services
        // listed and is still offered.
        QCOMPARE(choice->count(), 3); // Non assigné, Amal, Badia
    }

    // The current status has no button of its own. A code the dialog has no label for is shown as
    // it is, with the same two buttons as "upcoming".
    void buttonsFollowTheStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("label");
        QTest::newRow("upcoming") << "upcoming" << QStringList{"completed", "cancelled"} << "À venir";
        QTest::newRow("completed") << "completed" << QStringList{"cancelled", "upcoming"} << "Terminé";
        QTest::newRow("cancelled") << "cancelled" << QStringList{"completed", "upcoming"} << "Annulé";
        QTest::newRow("another code") << "no-show" << QStringList{"completed", "cancelled"} << "no-show";
    }

    void buttonsFollowTheStatus()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, buttons);
        QFETCH(QString, label);
        AgendaFixture f;
        Opened o;
        open(f, o, {{"status", status}, {"clientName", "Lina"}});
        QWidget *dialog = nullptr;
        QTRY_VERIFY((dialog = shown<AppointmentDetailDialog>(&f.window(), QStringLiteral("appointmentDetail"))));
        QCOMPARE(buttonsOf(dialog), buttons);
        QCOMPARE(labelText(dialog, "detailStatus"), label);
        // This appointment has no options and no assigned member, so those widgets must be absent,
        // not just empty.
        QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("detailOptions")));
        QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("detailMember")));
    }

    void candidates_data()
    {
        QTest::addColumn<QList<TeamMemberModel>>("team");
        QTest::addColumn<QStringList>("expected");
        // Each team is asked for "Coupe". An empty service list counts as able to do it, so "b"
        // passes while "c", who only does "Soin", does not.
        QTest::newRow("those doing the service, and those without services")
            << QList<TeamMemberModel>{member("a", {"Coupe"}), member("b", {}), member("c", {"Soin"})}
            << QStringList{"a", "b"};
        // "c" is the one member who does "Coupe" but is inactive, so she does not count as someone
        // doing it: the choice falls back to the active "a" and "b", and she stays out of it.
        QTest::newRow("nobody does it: every active member")
            << QList<TeamMemberModel>{member("a", {"Soin"}), member("b", {"Ongles"}), member("c", {"Coupe"}, false)}
            << QStringList{"a", "b"};
        QTest::newRow("no active member") << QList<TeamMemberModel>{member("c", {"Coupe"}, false)} << QStringList{};
    }

    void candidates()
    {
        QFETCH(QList<TeamMemberModel>, team);
        QFETCH(QStringList, expected);
        QStringList ids;
        // The ids are gathered in the order returned, so the expected lists also fix that the
        // team's order is kept.
        for (const TeamMemberModel &m : AppointmentDetailDialog::candidates(team, QStringLiteral("Coupe")))
            ids.append(m.id);
        QCOMPARE(ids, expected);
    }

    void statusButtonWritesAndCloses()
    {
        AgendaFixture f;
        Opened o;
        // Starting from "completed" gives a dialog that offers "cancelled".
        open(f, o, {{"status", "completed"}});
        QPushButton *cancel = nullptr;
        QTRY_VERIFY((cancel = shown<QPushButton>(&f.window(), QStringLiteral("detailStatus_cancelled"))));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(!shown<AppointmentDetailDialog>(&f.window(), QStringLiteral("appointmentDetail")));
        // Compared at once, without waiting: when the dialog has closed, the new status must
        // already be stored.
        QCOMPARE(f.appointments(o.salonId).first().status, QStringLiteral("cancelled"));
    }

    // The choice is an index in the combo box: 0 is unassigned, 1 is Amal and 2 is Badia.
    void memberChoiceAssigns_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("a member") << 2 << "Badia";
        QTest::newRow("unassigned writes nothing") << 0 << "Amal";
    }

    void memberChoiceAssigns()
    {
        QFETCH(int, choice);
        QFETCH(QString, expectedName);
        AgendaFixture f;
        Opened o;
        open(f, o, {{"assignedMemberName", "Amal"}});
        // The member ids exist only once open() has added the members, so Amal's id is patched in
        // afterwards. The dialog was opened with the appointment as it was before.
        f.backend().patch(QStringLiteral("appointments/") + o.appointmentId,
                          {{QStringLiteral("assignedMemberId"), o.members[0]}});
        QComboBox *members = nullptr;
        QTRY_VERIFY((members = shown<QComboBox>(&f.window(), QStringLiteral("detailMemberChoice"))));
        members->setCurrentIndex(choice);
        // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the
        // test emits it. This also makes index 0 count as a choice, even if it was current
        // already.
        Q_EMIT members->activated(choice);
        QTRY_VERIFY(!shown<AppointmentDetailDialog>(&f.window(), QStringLiteral("appointmentDetail")));
        const AppointmentModel stored = f.appointments(o.salonId).first();
        QCOMPARE(stored.assignedMemberName.value_or(QString()), expectedName);
        // The combo box has the unassigned entry first, so index 2 is members[1], Badia. For index
        // 0 the stored id must still be Amal's, members[0].
        QCOMPARE(stored.assignedMemberId.value_or(QString()), o.members[choice == 2 ? 1 : 0]);
    }

    void failedWriteIsShownAndTheDialogStays()
    {
        AgendaFixture f;
        Opened o;
        open(f, o);
        QPushButton *complete = nullptr;
        QTRY_VERIFY((complete = shown<QPushButton>(&f.window(), QStringLiteral("detailStatus_completed"))));
        // Removing the document behind the open dialog makes its next write fail. The removal is
        // awaited, so it is done before the click.
        test::await(f.backend().database().doc(QStringLiteral("appointments/") + o.appointmentId).remove());
        QTest::mouseClick(complete, Qt::LeftButton);
        QTRY_VERIFY(transientText(&f.window()).startsWith(QStringLiteral("Erreur: ")));
        QVERIFY(shown<AppointmentDetailDialog>(&f.window(), QStringLiteral("appointmentDetail")));
        // The button must come back to life after the failure, so that the user can try again.
        QTRY_VERIFY(complete->isEnabled());
    }

    void noActiveMemberMeansNoMemberChoice()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        // The only member is inactive, so there is no candidate even for the fallback to every
        // active member.
        f.addMember(salonId, QStringLiteral("Chama"), {}, false);
        f.dashboard().addAppointment(salonId, DashboardFixture::wallClock(kDay, QTime(9, 0)),
                                     QStringLiteral("upcoming"));
        auto team = f.container().listen(ownerTeamProvider, [](const auto &) {});
        // Waits for the team to be read: otherwise the missing choice below could just mean that
        // no member was known yet.
        QTRY_COMPARE(f.container().read(ownerTeamProvider).value().value_or(QList<TeamMemberModel>()).size(), 1);
        auto *host = new QWidget;
        f.show(host);
        showAppointmentDetailDialog(host, f.container(), f.appointments(salonId).first());
        QTRY_VERIFY(shown<AppointmentDetailDialog>(&f.window(), QStringLiteral("appointmentDetail")));
        // Searched in the whole window, hidden widgets included, so the combo box must not exist
        // at all.
        QVERIFY(!f.window().findChild<QComboBox *>(QStringLiteral("detailMemberChoice")));
    }
};

QTEST_MAIN(AppointmentDetailTest)
#include "appointment_detail_test.moc"
