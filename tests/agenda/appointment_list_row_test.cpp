// An appointment kept with the whole period: what the list shows and the detail dialog uses
// comes back as it was read, absent fields staying absent.
#include "screens/appointments/appointment_list_row.h"

#include <QTest>

class AppointmentListRowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsWhatTheListAndTheDialogUse_data()
    {
        QTest::addColumn<AppointmentModel>("appointment");
        // Sets only an id, a service and a date. The other fields keep their defaults, so absent
        // optional values must come back absent.
        AppointmentModel bare;
        bare.id = QStringLiteral("a1");
        bare.serviceName = QStringLiteral("Coupe");
        bare.dateTime = cloud::Timestamp{1750000000, 0};
        QTest::newRow("absent contact, member and payment") << bare;

        // Starts from the bare appointment and fills the fields that the comparisons below read,
        // so one lost on the way through the row shows up.
        AppointmentModel full = bare;
        full.clientId = QStringLiteral("client-1");
        full.clientName = QStringLiteral("Amina");
        full.clientPhone = QStringLiteral("+212600000001");
        full.assignedMemberId = QStringLiteral("m1");
        full.assignedMemberName = QString(QLatin1String(""));
        full.selectedOptions = QStringList{QStringLiteral("Long")};
        full.paymentStatus = QStringLiteral("deposit_paid");
        full.paymentAmount = 50.0;
        full.price = 180.0;
        full.durationMinutes = 90;
        full.status = QStringLiteral("completed");
        QTest::newRow("every field, an empty member name") << full;
    }

    void keepsWhatTheListAndTheDialogUse()
    {
        QFETCH(AppointmentModel, appointment);
        AppointmentListRow::SharedTexts shared;
        // The row takes over the model it is given, so it gets a copy and `appointment` stays
        // whole for the comparisons. `shared` is declared first and so outlives the row built with
        // it.
        const AppointmentListRow row(AppointmentModel(appointment), shared);
        // The salon id is handed over on the way back, as the row is not asked to keep it; the
        // source appointment has none set here.
        const AppointmentModel back = row.toModel(QStringLiteral("salon-1"));
        QCOMPARE(back.id, appointment.id);
        QCOMPARE(back.salonId, QStringLiteral("salon-1"));
        QCOMPARE(back.clientId, appointment.clientId);
        QCOMPARE(back.clientName, appointment.clientName);
        QCOMPARE(back.clientPhone, appointment.clientPhone);
        QCOMPARE(back.serviceName, appointment.serviceName);
        QCOMPARE(back.assignedMemberId, appointment.assignedMemberId);
        QCOMPARE(back.assignedMemberName, appointment.assignedMemberName);
        QCOMPARE(back.selectedOptions, appointment.selectedOptions);
        QCOMPARE(back.paymentStatus, appointment.paymentStatus);
        QCOMPARE(back.paymentAmount, appointment.paymentAmount);
        QCOMPARE(back.price, appointment.price);
        QCOMPARE(back.durationMinutes, appointment.durationMinutes);
        QCOMPARE(back.status, appointment.status);
        QCOMPARE(back.dateTime, appointment.dateTime);
    }

    // Lower-cased on both sides, accents kept: as the pages' rows are searched.
    void matchesTheClientOrTheService_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("found");
        // The service is "Brushing" in each case, so "coupe" can only be found in the client's
        // name.
        QTest::newRow("the client, whatever its case") << "COUPE Salma"
                                                       << "coupe" << true;
        QTest::newRow("the service") << "Salma"
                                     << "brush" << true;
        // A null string, which leaves the client name unset in the test below.
        QTest::newRow("no client: the service alone") << QString() << "brush" << true;
        QTest::newRow("accents are not folded") << "Hélène"
                                                << "helene" << false;
        QTest::newRow("neither") << "Salma"
                                 << "ongle" << false;
    }

    void matchesTheClientOrTheService()
    {
        QFETCH(QString, client);
        // Given to matches() as it stands. The searches in the table are already lower-case, so
        // these cases show the row's own texts being lower-cased.
        QFETCH(QString, search);
        QFETCH(bool, found);
        AppointmentModel a;
        a.serviceName = QStringLiteral("Brushing");
        // Leaves the optional name absent for a null string, so the search runs on an appointment
        // without a client.
        if (!client.isNull())
            a.clientName = client;
        AppointmentListRow::SharedTexts shared;
        // The model is moved into a temporary row, so `a` must not be read after this line.
        QCOMPARE(AppointmentListRow(std::move(a), shared).matches(search), found);
    }
};

QTEST_MAIN(AppointmentListRowTest)
#include "appointment_list_row_test.moc"
