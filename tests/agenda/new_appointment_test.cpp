// Booking from the appointments page on the embedded backend: one service, several services and
// a pack with automatic member assignment, the free-hour list, one submission at a time and a
// walk-in's WhatsApp number proved with the code of the local outbox.
#include "agenda/agenda_fixture.h"

#include "platform/ui/transient_message.h"
#include "providers/owner_providers.h"
#include "providers/team_providers.h"
#include "screens/appointments/appointments_screen.h"
#include "screens/appointments/new_appointment_dialog.h"
#include "widgets/whatsapp_otp_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

namespace {

const QDate kToday(2025, 6, 11); // a Wednesday

// Unlike the durations and names, the price has no role in planning; it varies per service so that
// summary() shows whose price was stored.
cloud::ValueMap service(const QString &name, qint64 minutes, double price, const cloud::ValueList &priority = {})
{
    cloud::ValueMap entry{
        {QStringLiteral("name"), name}, {QStringLiteral("duration"), minutes}, {QStringLiteral("price"), price}};
    if (!priority.isEmpty())
        entry.insert(QStringLiteral("memberPriority"), priority);
    return entry;
}

// A closed day keeps its times, so only isOpen tells it apart from an open one.
cloud::ValueMap openDay(bool open = true)
{
    return {{QStringLiteral("isOpen"), open},
            {QStringLiteral("open"), QStringLiteral("09:00")},
            {QStringLiteral("close"), QStringLiteral("18:00")}};
}

// The stored appointments, earliest first, as "HH:mm service member minutes price client".
QStringList summary(const QList<AppointmentModel> &appointments)
{
    QStringList lines;
    // The fixture lists appointments newest first, so walking backwards gives booking order.
    for (auto a = appointments.crbegin(); a != appointments.crend(); ++a) {
        // The first arg() fills %1 to %3 in one pass; each later call fills the lowest marker
        // left, so minutes, price and client must stay in this order. A missing member or client
        // reads "-".
        lines.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(a->dateTime.toDateTime().toUTC().toString(QStringLiteral("HH:mm")), a->serviceName,
                              a->assignedMemberName.value_or(QStringLiteral("-")))
                         .arg(a->durationMinutes)
                         .arg(a->price)
                         .arg(a->clientName.value_or(QStringLiteral("-"))));
    }
    return lines;
}

// Picks an entry by its data, as a user would. setCurrentIndex() does not emit activated(), which
// Qt reserves for user choices, so the signal is sent by hand for handlers that listen to it.
void choose(QComboBox *box, const QVariant &data)
{
    const int index = box->findData(data);
    // findData() gives -1 for unknown data. The check returns from this helper only; the calling
    // test runs on, already marked as failed.
    QVERIFY2(index >= 0, qPrintable(data.toString()));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

void clickTile(QWidget *dialog, const QString &name)
{
    // Tiles are built again after each change and shown on the next turn of the event loop.
    QWidget *tile = nullptr;
    // Waits until a tile of that name is shown, and leaves before the click if none appears, so a
    // null widget is never clicked.
    QTRY_VERIFY2((tile = shown<QWidget>(dialog, name)), qPrintable(name));
    QTest::mouseClick(tile, Qt::LeftButton);
}

} // namespace

// Each test builds its own fixture and salon, opens the dialog with open(), drives it through
// widgets found by object name, and reads the result back from the stored appointments with
// booked(). Since writes finish later, tests wait on the dialog or a message before they read.
class NewAppointmentTest : public QObject
{
    Q_OBJECT

    struct Salon
    {
        QString id;
        QString amal; // Coupe, Brushing, Soin; busy 11:00-12:00 today
        QString badia; // Coupe, Soin
        QString busy; // Amal's appointment
    };

    // What the dialog wrote: every appointment of the salon but Amal's, newest first.
    static QList<AppointmentModel> booked(AgendaFixture &f, const Salon &salon)
    {
        // The ids the dialog will create are unknown in advance, so the one known id, Amal's
        // appointment, is taken out instead.
        QList<AppointmentModel> written = f.appointments(salon.id);
        written.removeIf([&](const AppointmentModel &a) { return a.id == salon.busy; });
        return written;
    }

    // A salon open 09:00-18:00 but on Sundays, two members, the appointments page shown and
    // the new-appointment dialog opened on it.
    NewAppointmentDialog *open(AgendaFixture &f, Salon &salon)
    {
        // Fills the caller's Salon as it goes, since later steps and the tests need the generated
        // ids. The members must be added before the services, because the priority of Coupe holds
        // Badia's id.
        salon.id = f.signInOwner({{QStringLiteral("currency"), QStringLiteral("EUR")}});
        salon.amal = f.addMember(salon.id, QStringLiteral("Amal"),
                                 {QStringLiteral("Coupe"), QStringLiteral("Brushing"), QStringLiteral("Soin")});
        salon.badia = f.addMember(salon.id, QStringLiteral("Badia"), {QStringLiteral("Coupe"), QStringLiteral("Soin")});
        cloud::ValueMap hours;
        for (const char *day : {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"})
            hours.insert(QString::fromLatin1(day), openDay());
        // Sunday has an entry with isOpen false instead of no entry, so it keeps its hours while
        // being closed.
        hours.insert(QStringLiteral("dimanche"), openDay(false));
        // The priority editor writes member identifiers.
        f.backend().patch(
            QStringLiteral("salons/") + salon.id,
            {{QStringLiteral("workingHours"), hours},
             {QStringLiteral("services"),
              cloud::ValueList{service(QStringLiteral("Coupe"), 30, 100, {salon.badia}),
                               service(QStringLiteral("Brushing"), 45, 150), service(QStringLiteral("Soin"), 60, 200)}},
             {QStringLiteral("servicePacks"),
              cloud::ValueList{cloud::ValueMap{
                  {QStringLiteral("name"), QStringLiteral("Pack Mariée")},
                  {QStringLiteral("services"),
                   cloud::ValueList{QStringLiteral("Coupe"), QStringLiteral("Soin"), QStringLiteral("Ancien")}},
                  {QStringLiteral("price"), 500}}}}});
        // Blocks Amal from 11:00 to 12:00 today. It is written before the page is shown, so the
        // dialog finds it in its day; its id is kept so that booked() can leave it out.
        salon.busy = f.dashboard().addAppointment(salon.id, DashboardFixture::wallClock(kToday, QTime(11, 0)),
                                                  QStringLiteral("upcoming"), 80,
                                                  {{QStringLiteral("assignedMemberId"), salon.amal},
                                                   {QStringLiteral("assignedMemberName"), QStringLiteral("Amal")},
                                                   {QStringLiteral("durationMinutes"), 60}});
        auto *page = new AppointmentsScreen(f.container());
        f.show(page);
        // Without an active window no widget has the keyboard focus, and the test that sends
        // Escape to the focus widget depends on it.
        QApplication::setActiveWindow(&f.window());
        // The QTRY macros contain a bare return, which would not compile in a function that
        // returns a pointer. Inside a lambda it ends the wait only, so after a failure open()
        // still goes on.
        [&] {
            // The team is waited for before the dialog opens, so that member assignment has both
            // members to work with. A list not loaded yet counts as size 0.
            QTRY_COMPARE(f.container().read(ownerTeamProvider).value().value_or(QList<TeamMemberModel>()).size(), 2);
        }();
        // The provider may have no value yet, or a value without a salon. Both fall back to a
        // default SalonModel, whose service count is not 3, so the wait goes on.
        [&] {
            QTRY_VERIFY(f.container()
                            .read(ownerSalonProvider)
                            .value()
                            .value_or(std::nullopt)
                            .value_or(SalonModel())
                            .services.size()
                        == 3);
        }();
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("appointmentsNewButton")), Qt::LeftButton);
        // Stays null when the dialog never shows, which is why each test checks the result before
        // using it.
        NewAppointmentDialog *dialog = nullptr;
        [&] {
            QTRY_VERIFY((dialog = shown<NewAppointmentDialog>(&f.window(), QStringLiteral("newAppointmentDialog"))));
        }();
        return dialog;
    }

    // Returns right after the click. The booking may still be running, so callers wait for the
    // dialog to close or for a message.
    static void create(NewAppointmentDialog *dialog)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("newCreate")), Qt::LeftButton);
    }

private Q_SLOTS:
    // Runs before each row as well as each plain test: the clock stands at 08:00 local time on
    // kToday, an hour before the salon opens. cleanup() restores it even after a failure.
    void init() { ProviderFixture::setNow(QDateTime(kToday, QTime(8, 0), Qt::LocalTime).toUTC()); }
    void cleanup() { ProviderFixture::restoreClock(); }

    // The tile numbers follow the order of the lists stored in open(): 0 is Coupe, 1 is Brushing,
    // 2 is Soin.
    void booking_data()
    {
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<QString>("employee"); // "" for "Non assigné"; single service only
        QTest::addColumn<QTime>("at");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QStringList>("stored");
        // The explicit choice is kept. 10:15 also shows that a booking may start off the half-hour
        // slots used by the free-hour test.
        QTest::newRow("one service, the member chosen") << QStringList{"newService_0"} << "badia" << QTime(10, 15)
                                                        << "Lina" << QStringList{"10:15 Coupe Badia 30 100 Lina"};
        // A single service with no member chosen stays unassigned, although Amal does Brushing and
        // is free at 14:00; automatic assignment is for several services and packs. An empty name
        // is stored as "Client".
        QTest::newRow("one service, unassigned, the name left empty")
            << QStringList{"newService_1"} << "" << QTime(14, 0) << "" << QStringList{"14:00 Brushing - 45 150 Client"};
        // Coupe ranks Badia first by identifier; Amal is busy 11:00-12:00 and nobody else brushes.
        QTest::newRow("several services follow one another")
            << QStringList{"newService_0", "newService_1"} << "" << QTime(10, 30) << "Lina"
            << QStringList{"10:30 Coupe Badia 30 100 Lina", "11:00 Brushing - 45 150 Lina"};
        // Soin has no priority, so Amal, first of the two, takes 09:30-10:30 before her 11:00
        // appointment. "Ancien" is not offered and becomes 30 minutes at price 0 with no member.
        // The pack's own price, 500, appears nowhere: each appointment carries its service's
        // price.
        QTest::newRow("a pack, with a service no longer offered")
            << QStringList{"newPack_0"} << "" << QTime(9, 0) << "Lina"
            << QStringList{"09:00 Coupe Badia 30 100 Lina", "09:30 Soin Amal 60 200 Lina", "10:30 Ancien - 30 0 Lina"};
    }

    void booking()
    {
        QFETCH(QStringList, tiles);
        QFETCH(QString, employee);
        QFETCH(QTime, at);
        QFETCH(QString, client);
        QFETCH(QStringList, stored);
        AgendaFixture f;
        Salon salon;
        NewAppointmentDialog *dialog = open(f, salon);
        QVERIFY(dialog);
        // Several tiles add to one selection, so this loop covers the single, multiple and pack
        // rows alike.
        for (const QString &tile : tiles)
            clickTile(dialog, tile);
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("newClientName")), client);
        // Hour and minute are chosen by their data, since the text of an hour may carry an
        // "indisponible" suffix.
        choose(dialog->findChild<QComboBox *>(QStringLiteral("newHour")), at.hour());
        choose(dialog->findChild<QComboBox *>(QStringLiteral("newMinute")), at.minute());
        auto *employees = dialog->findChild<QComboBox *>(QStringLiteral("newEmployee"));
        // The member list is offered for exactly one service; several services and packs are
        // assigned automatically.
        QCOMPARE(employees->isVisibleTo(dialog), tiles.size() == 1 && !tiles.first().startsWith("newPack"));
        // Member ids exist only once the salon is built, so the row holds a word and the real id
        // is looked up here.
        if (employee == QLatin1String("badia"))
            choose(employees, salon.badia);
        create(dialog);
        // The dialog closes once the booking is done, so the store is read only after that.
        QTRY_VERIFY(!shown<NewAppointmentDialog>(&f.window(), QStringLiteral("newAppointmentDialog")));
        const QList<AppointmentModel> written = booked(f, salon);
        QCOMPARE(summary(written), stored);
        for (const AppointmentModel &a : written) {
            QCOMPARE(a.status, QStringLiteral("upcoming"));
            // With no WhatsApp number the client id is empty; a proved number gives "walk-in"
            // instead, as walkInNumberIsProvedFirst() checks.
            QCOMPARE(a.clientId, QString());
            // summary() prints times only, so the date needs its own check.
            QCOMPARE(a.dateTime.toDateTime().toUTC().date(), kToday);
        }
    }

    void hoursShowWhoIsFree()
    {
        AgendaFixture f;
        Salon salon;
        NewAppointmentDialog *dialog = open(f, salon);
        QVERIFY(dialog);
        auto *hours = dialog->findChild<QComboBox *>(QStringLiteral("newHour"));
        // The combo box does not expose the flags of its entries; the item model behind it does.
        auto *items = qobject_cast<QStandardItemModel *>(hours->model());
        QCOMPARE(hours->count(), 10); // 09h to 18h
        QCOMPARE(hours->itemText(0), QStringLiteral("09h"));
        QCOMPARE(hours->currentText(), QStringLiteral("09h"));
        // Only Amal brushes, and she is busy 11:00-12:00: both 11h slots overlap, 12h touches.
        clickTile(dialog, QStringLiteral("newService_1"));
        // Index 2 is 11h, because the list starts at 09h. The wait gives the list time to be
        // worked out again after the click.
        QTRY_COMPARE(hours->itemText(2), QStringLiteral("11h — indisponible"));
        // The entry stays in the list but is disabled, so it cannot be picked.
        QVERIFY(!(items->item(2)->flags() & Qt::ItemIsEnabled));
        // Brushing lasts 45 minutes: 10:30-11:15 would overlap, but 10:00-10:45 is free, and one
        // free slot keeps the hour.
        QCOMPARE(hours->itemText(1), QStringLiteral("10h"));
        QCOMPARE(hours->itemText(3), QStringLiteral("12h"));
        // Badia does the cut: every hour is free.
        clickTile(dialog, QStringLiteral("newService_1"));
        // The click above took Brushing off, so Coupe is now the only service and decides the
        // hours alone.
        clickTile(dialog, QStringLiteral("newService_0"));
        QCOMPARE(hours->itemText(2), QStringLiteral("11h"));
        // A pack is never tested.
        clickTile(dialog, QStringLiteral("newService_0"));
        // The service has to be taken off first, because the packs are hidden while one is
        // selected.
        clickTile(dialog, QStringLiteral("newPack_0"));
        for (const auto &[hour, free] : dialog->offeredHours())
            QVERIFY2(free, qPrintable(QString::number(hour)));
        // The next day with Amal free all day.
        dialog->showDay(kToday.addDays(1), {});
        clickTile(dialog, QStringLiteral("newPack_0"));
        clickTile(dialog, QStringLiteral("newService_1"));
        // The same service at the same hour was unavailable today. The empty list given to
        // showDay() leaves Amal nothing to overlap with.
        QCOMPARE(hours->itemText(2), QStringLiteral("11h"));
    }

    void selectionRules()
    {
        AgendaFixture f;
        Salon salon;
        NewAppointmentDialog *dialog = open(f, salon);
        QVERIFY(dialog);
        auto *createButton = dialog->findChild<QPushButton *>(QStringLiteral("newCreate"));
        // With nothing selected there is nothing to create, so the button starts disabled; a pack
        // alone is enough to enable it.
        QVERIFY(!createButton->isEnabled());
        clickTile(dialog, QStringLiteral("newPack_0"));
        QVERIFY(dialog->isPackMode());
        QVERIFY(createButton->isEnabled());
        // A service drops the pack, and the packs hide while a service is selected.
        clickTile(dialog, QStringLiteral("newService_2"));
        QVERIFY(!dialog->isPackMode());
        QVERIFY(!shown<QWidget>(dialog, QStringLiteral("newPacks")));
        // Only the clicked service is selected: the services of the dropped pack are not carried
        // over.
        QCOMPARE(dialog->selectedServices().size(), 1);
        // A second click on the same tile takes the service off, and the packs come back with the
        // empty selection.
        clickTile(dialog, QStringLiteral("newService_2"));
        QVERIFY(shown<QWidget>(dialog, QStringLiteral("newPacks")));
        // Five at most.
        const cloud::ValueMap extra = service(QStringLiteral("Extra"), 15, 10);
        // The salon offers only three services, so the limit is reached through toggleService()
        // directly. The names differ because toggling the same service again would take it off.
        for (int i = 0; i < NewAppointmentDialog::kMaxServices; ++i) {
            cloud::ValueMap one = extra;
            one.insert(QStringLiteral("name"), QStringLiteral("Extra %1").arg(i));
            dialog->toggleService(one);
        }
        // The sixth service is refused: the selection stays at five and the owner is told why.
        dialog->toggleService(service(QStringLiteral("Coupe"), 30, 100));
        QCOMPARE(dialog->selectedServices().size(), NewAppointmentDialog::kMaxServices);
        QTRY_VERIFY(transientText(&f.window()).startsWith(QStringLiteral("Maximum 5 prestations")));
    }

    // Ticking the first service hides the packs above the list; the list stays where it was, so
    // the next click lands on the tile the owner aimed at.
    void theListStaysUnderThePointer()
    {
        AgendaFixture f;
        Salon salon;
        NewAppointmentDialog *dialog = open(f, salon);
        QVERIFY(dialog);
        // Tiles are rebuilt after each change, so the pointer is fetched again after every click;
        // the old one may point to a deleted widget.
        QWidget *tile = nullptr;
        QTRY_VERIFY((tile = shown<QWidget>(dialog, QStringLiteral("newService_1"))));
        QVERIFY(shown<QWidget>(dialog, QStringLiteral("newPacks")));
        // Taken in window coordinates, because a position relative to the parent could stay equal
        // while the whole list moved on screen.
        const QPoint before = tile->mapTo(&f.window(), QPoint(0, 0));
        QTest::mouseClick(tile, Qt::LeftButton);
        // The packs must be gone before measuring, otherwise the position would be compared before
        // the layout had any reason to move.
        QTRY_VERIFY(!shown<QWidget>(dialog, QStringLiteral("newPacks")));
        settle();
        QTRY_VERIFY((tile = shown<QWidget>(dialog, QStringLiteral("newService_1"))));
        QCOMPARE(tile->mapTo(&f.window(), QPoint(0, 0)), before);
        QTRY_VERIFY((tile = shown<QWidget>(dialog, QStringLiteral("newService_0"))));
        // The packs are already hidden at this second click, so this checks that adding another
        // service does not move the list either.
        const QPoint second = tile->mapTo(&f.window(), QPoint(0, 0));
        QTest::mouseClick(tile, Qt::LeftButton);
        settle();
        QTRY_VERIFY((tile = shown<QWidget>(dialog, QStringLiteral("newService_0"))));
        QCOMPARE(tile->mapTo(&f.window(), QPoint(0, 0)), second);
    }

    // Escape in an open list closes the list only: the entries stay.
    void escapeInAnOpenListKeepsTheDialog_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("hour") << QStringLiteral("newHour");
        QTest::newRow("minute") << QStringLiteral("newMinute");
        QTest::newRow("employee") << QStringLiteral("newEmployee");
    }
    void escapeInAnOpenListKeepsTheDialog()
    {
        QFETCH(QString, list);
        AgendaFixture f;
        Salon salon;
        // If Escape did close the dialog it might be deleted; a QPointer then reads null, and the
        // last checks fail cleanly instead of using a dead pointer.
        QPointer<NewAppointmentDialog> dialog = open(f, salon);
        QVERIFY(dialog);
        // A single service makes the employee list visible, which the third row needs, and gives
        // the test a selection that could be lost.
        clickTile(dialog, QStringLiteral("newService_0"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("newClientName"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Salma"));
        QComboBox *box = nullptr;
        QTRY_VERIFY((box = shown<QComboBox>(dialog, list)));
        box->setFocus();
        box->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QWidget *popup = QApplication::activePopupWidget();
        // Keys go to the focus widget as they would for a user, or to the popup itself when
        // nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : popup, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
        settle();
        // The popup has closed by now; settle() gives a wrongly passed-on Escape time to reach the
        // dialog before this check.
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(name->text(), QStringLiteral("Salma"));
        QCOMPARE(dialog->selectedServices().size(), 1);
    }

    void oneSubmissionAtATime()
    {
        AgendaFixture f;
        Salon salon;
        NewAppointmentDialog *dialog = open(f, salon);
        QVERIFY(dialog);
        clickTile(dialog, QStringLiteral("newService_0"));
        create(dialog);
        // The second click follows with no wait in between, while the first booking may still be
        // running.
        create(dialog);
        QTRY_VERIFY(!shown<NewAppointmentDialog>(&f.window(), QStringLiteral("newAppointmentDialog")));
        // A second booking could be written after the dialog has closed, so the count is read only
        // after a pause.
        QTest::qWait(200);
        QCOMPARE(booked(f, salon).size(), 1);
    }

    void walkInNumberIsProvedFirst()
    {
        AgendaFixture f;
        Salon salon;
        NewAppointmentDialog *dialog = open(f, salon);
        QVERIFY(dialog);
        clickTile(dialog, QStringLiteral("newService_0"));
        auto *whatsapp = dialog->findChild<QLineEdit *>(QStringLiteral("newClientWhatsapp"));
        // The outbox is counted beforehand, so the next check can show that a refused number sends
        // no code.
        const qsizetype sent = f.outboxSize();
        // The number lacks its leading "+", so it is refused with a message and the dialog stays
        // open for the correction.
        QTest::keyClicks(whatsapp, QStringLiteral("212698765432"));
        create(dialog);
        QTRY_VERIFY(transientText(&f.window()).startsWith(QStringLiteral("Format WhatsApp invalide (ex. +212")));
        QCOMPARE(f.outboxSize(), sent);

        const QString number = QStringLiteral("+212698765432");
        whatsapp->setText(number);
        create(dialog);
        WhatsappOtpDialog *otp = nullptr;
        QTRY_VERIFY((otp = shown<WhatsappOtpDialog>(&f.window(), QStringLiteral("whatsappOtpDialog"))));
        // The code is read from the local outbox, where the backend puts it instead of sending it.
        const QString code = f.lastCode(number);
        // The code dialog has one box per digit. Nothing is clicked afterwards: the last digit
        // starts the check, and success lets the booking go on by itself.
        for (int i = 0; i < code.size(); ++i)
            QTest::keyClicks(otp->box(i), code.mid(i, 1));
        QTRY_VERIFY(!shown<NewAppointmentDialog>(&f.window(), QStringLiteral("newAppointmentDialog")));
        const QList<AppointmentModel> written = booked(f, salon);
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first().serviceName, QStringLiteral("Coupe"));
        // The marker distinguishes a client with a proved number from the empty id of a booking
        // made without one.
        QCOMPARE(written.first().clientId, QStringLiteral("walk-in"));
        QCOMPARE(written.first().clientPhone.value_or(QString()), number);
    }

    // The reason the check ended is read in full before the booking says it was cancelled.
    void tooManyCodesIsReadBeforeTheCancellation()
    {
        AgendaFixture f;
        Salon salon;
        NewAppointmentDialog *dialog = open(f, salon);
        QVERIFY(dialog);
        clickTile(dialog, QStringLiteral("newService_0"));
        const QString number = QStringLiteral("+212633334444");
        dialog->findChild<QLineEdit *>(QStringLiteral("newClientWhatsapp"))->setText(number);
        create(dialog);
        // The code dialog closes by itself after the last failure, possibly inside the loop below,
        // and may be deleted; the QPointer then reads null.
        QPointer<WhatsappOtpDialog> otp;
        QTRY_VERIFY((otp = shown<WhatsappOtpDialog>(&f.window(), QStringLiteral("whatsappOtpDialog"))));
        // Picks a code that certainly differs from the real one: "111111" only when the real one
        // happens to be "000000".
        const QString wrong =
            f.lastCode(number) == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
        for (int attempt = 1; attempt <= 5; ++attempt) {
            // A check may still be running from the previous attempt, and digits typed during it
            // might not count.
            QTRY_VERIFY(!otp || !otp->isVerifying());
            if (!otp)
                break;
            for (int i = 0; i < wrong.size(); ++i)
                QTest::keyClicks(otp->box(i), wrong.mid(i, 1));
            // Each wrong code must add exactly one failure before the next is typed; a dialog that
            // has gone also ends the wait.
            QTRY_VERIFY(!otp || otp->failures() == attempt);
        }
        QTRY_VERIFY(!otp || !otp->isVisible());

        // Every text the bar shows, with how long it stayed.
        QStringList seen;
        QList<qint64> shownFor;
        QElapsedTimer clock;
        clock.start();
        qint64 since = 0;
        // Samples the bar every 20 ms and records a text only when it changes. The limit of 12
        // seconds keeps the loop finite if the bar never empties.
        while (clock.elapsed() < 12000) {
            const QString text = transientText(&f.window());
            if (seen.isEmpty() || seen.last() != text) {
                // A duration is known only when the next text appears, so shownFor.value(0)
                // belongs to seen[0] and the last text has none.
                if (!seen.isEmpty())
                    shownFor.append(clock.elapsed() - since);
                seen.append(text);
                since = clock.elapsed();
                // An empty bar ends the sampling only after something else was seen, so an empty
                // first sample does not stop it.
                if (text.isEmpty() && seen.size() > 1)
                    break;
            }
            QTest::qWait(20);
        }
        // The closing empty text is part of the list, so a further message between the
        // cancellation and the empty bar would fail the comparison.
        const QStringList expected{QStringLiteral("Trop de tentatives échouées."),
                                   QStringLiteral("Vérification WhatsApp annulée. Réessayez ou laissez le champ vide."),
                                   QString()};
        QCOMPARE(seen, expected);
        // The first message was already showing when the timer started, and sampling adds small
        // steps, hence the 300 ms of tolerance. value(0) reads 0 when nothing was recorded, which
        // fails too.
        QVERIFY2(shownFor.value(0) >= ui::TransientMessage::kDurationMs - 300,
                 qPrintable(QString::number(shownFor.value(0))));
        QVERIFY(booked(f, salon).isEmpty());
    }

    void cancelledCheckWritesNothing()
    {
        AgendaFixture f;
        Salon salon;
        NewAppointmentDialog *dialog = open(f, salon);
        QVERIFY(dialog);
        clickTile(dialog, QStringLiteral("newService_0"));
        dialog->findChild<QLineEdit *>(QStringLiteral("newClientWhatsapp"))->setText(QStringLiteral("+212611112222"));
        create(dialog);
        QPushButton *cancel = nullptr;
        QTRY_VERIFY((cancel = shown<QPushButton>(&f.window(), QStringLiteral("otpCancel"))));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY(transientText(&f.window()).startsWith(QStringLiteral("Vérification WhatsApp annulée.")));
        // Cancelling the check ends the submission only; the booking dialog stays open, so the
        // owner can try again or clear the number.
        QVERIFY(shown<NewAppointmentDialog>(&f.window(), QStringLiteral("newAppointmentDialog")));
        // No number is left marked as verified after the cancelled check.
        QVERIFY(!dialog->verifiedNumber());
        QVERIFY(booked(f, salon).isEmpty());
    }
};

// Real widgets are shown and clicked, so a full QApplication is needed, unlike the booking rules
// test.
QTEST_MAIN(NewAppointmentTest)
#include "new_appointment_test.moc"
