// A period read whole, as a search needs it: a key is found within one client or service name,
// lower-cased on both sides with accents kept, each appointment listed once, from a given one
// on, narrowed by a status chip; each keeps its id and time.
#include "screens/appointments/period_rows.h"

#include <QTest>

namespace {

// Only a null client is left out: clientName then keeps whatever a new AppointmentModel holds,
// which is how row a3 gets no client. An empty but non-null name would still be assigned.
AppointmentModel appointment(const QString &id, qint64 seconds, const QString &client, const QString &service,
                             const QString &status)
{
    AppointmentModel a;
    a.id = id;
    a.dateTime = cloud::Timestamp{seconds, 0};
    if (!client.isNull())
        a.clientName = client;
    a.serviceName = service;
    a.status = status;
    return a;
}

// Newest first.
PeriodRows fourRows()
{
    // Rows go in by falling time, 400 down to 100 seconds. The indexes 0 to 3 expected by the
    // tests are positions in this order, so moving a row changes nearly every table below.
    PeriodRows rows;
    rows.append(appointment("a0", 400, "SALMA", "Coupe", "upcoming"));
    rows.append(appointment("a1", 300, "Brigitte", "Brushing", "completed"));
    rows.append(appointment("a2", 200, "Salma B.", "Brushing", "no-show"));
    rows.append(appointment("a3", 100, QString(), "Soin Hélène", "completed"));
    return rows;
}

} // namespace

class PeriodRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matching_data()
    {
        // The from column is a row index, not a time, and found holds row indexes in rising order;
        // QCOMPARE on the lists checks the order and any repeats too.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<QList<qsizetype>>("found");
        QTest::newRow("in a client, whatever its case") << "salma"
                                                        << "all" << qsizetype(0) << QList<qsizetype>{0, 2};
        QTest::newRow("in a service") << "brush"
                                      << "all" << qsizetype(0) << QList<qsizetype>{1, 2};
        QTest::newRow("no client: the service alone") << "soin"
                                                      << "all" << qsizetype(0) << QList<qsizetype>{3};
        // Row 2 has an "s" in both "salma b." and "brushing", yet index 2 must appear once.
        QTest::newRow("in both names of one, listed once") << "s"
                                                           << "all" << qsizetype(0) << QList<qsizetype>{0, 1, 2, 3};
        // These letters exist only where the end of "salma" meets the start of "coupe" in row 0,
        // so a match would mean the two names were read as one text.
        QTest::newRow("not across a client and its service") << "macou"
                                                             << "all" << qsizetype(0) << QList<qsizetype>{};
        // Here the end of "coupe" in row 0 would have to run into "brigitte" in row 1.
        QTest::newRow("not across two appointments") << "pebri"
                                                     << "all" << qsizetype(0) << QList<qsizetype>{};
        QTest::newRow("from an appointment on") << "salma"
                                                << "all" << qsizetype(1) << QList<qsizetype>{2};
        // Index 4 equals the number of rows: it is accepted as a start and gives an empty list.
        QTest::newRow("past the last") << "s"
                                       << "all" << qsizetype(4) << QList<qsizetype>{};
        QTest::newRow("accents are not folded") << "helene"
                                                << "all" << qsizetype(0) << QList<qsizetype>{};
        // The capitals are lowered in matching() before the call, so "hél" is what is looked for
        // in "soin hélène".
        QTest::newRow("an accented key") << "HÉL"
                                         << "all" << qsizetype(0) << QList<qsizetype>{3};
        // All four rows contain "s"; only rows 1 and 3 are completed.
        QTest::newRow("a chip's status alone") << "s"
                                               << "completed" << qsizetype(0) << QList<qsizetype>{1, 3};
        QTest::newRow("none of that status") << "salma"
                                             << "cancelled" << qsizetype(0) << QList<qsizetype>{};
        // Row 1 is completed and still found, so this value does not narrow the list although row
        // 2 carries it as its status.
        QTest::newRow("an unknown filter keeps every status") << "brush"
                                                              << "no-show" << qsizetype(0) << QList<qsizetype>{1, 2};
    }

    void matching()
    {
        QFETCH(QString, key);
        QFETCH(QString, status);
        QFETCH(qsizetype, from);
        QFETCH(QList<qsizetype>, found);
        // The key is lowered by the caller here, the names by the rows.
        QCOMPARE(fourRows().matching(key.toLower(), status, from), found);
    }

    // "sab" then "abba": "ba" is first met across the two.
    void aHitAcrossTwoNamesIsPassedOver_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<qsizetype>>("found");
        // Read together, "sababba" has "ba" at index 2, across the names, and at 5, inside the
        // service: the search must go on after the rejected hit.
        QTest::newRow("found further on, in the service") << "ba" << QList<qsizetype>{0};
        QTest::newRow("only across") << "bab" << QList<qsizetype>{};
    }

    void aHitAcrossTwoNamesIsPassedOver()
    {
        QFETCH(QString, key);
        QFETCH(QList<qsizetype>, found);
        PeriodRows rows;
        rows.append(appointment("a0", 100, "Sab", "Abba", "upcoming"));
        QCOMPARE(rows.matching(key, QStringLiteral("all"), 0), found);
    }

    void keepsEachIdAndTime()
    {
        const PeriodRows rows = fourRows();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.id(0), QStringLiteral("a0"));
        QCOMPARE(rows.id(3), QStringLiteral("a3"));
        // The outer parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        QCOMPARE(rows.dateTime(2), (cloud::Timestamp{200, 0}));
    }

    void firstBefore_data()
    {
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<qsizetype>("first");
        QTest::newRow("after the newest") << qint64(500) << qsizetype(0);
        // The bound is strict: row 1 is exactly at 300, so the first older row is row 2, at 200.
        QTest::newRow("at one: it is not before") << qint64(300) << qsizetype(2);
        QTest::newRow("between two") << qint64(250) << qsizetype(2);
        // Nothing is older than 100, and the answer is then the number of rows, 4, not a negative
        // index.
        QTest::newRow("at the oldest") << qint64(100) << qsizetype(4);
    }

    void firstBefore()
    {
        QFETCH(qint64, bound);
        QFETCH(qsizetype, first);
        QCOMPARE(fourRows().firstBefore(cloud::Timestamp{bound, 0}), first);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it for the
// program to link.
QTEST_MAIN(PeriodRowsTest)
#include "period_rows_test.moc"
