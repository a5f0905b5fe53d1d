// The period's searchable texts: a key is found within one client or service name, each
// appointment listed once, from a given appointment on.
#include "screens/appointments/period_search_text.h"

#include <QTest>

class PeriodSearchTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void containing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<QList<qsizetype>>("found");
        // Rows 0 and 2 were appended as "SALMA" and "Salma B.", so lowering the names is left to
        // the class; the keys in this table are already in lower case.
        QTest::newRow("in a client, lower-cased") << "salma" << qsizetype(0) << QList<qsizetype>{0, 2};
        QTest::newRow("in a service") << "brush" << qsizetype(0) << QList<qsizetype>{1, 2};
        QTest::newRow("in both of one appointment, listed once") << "s" << qsizetype(0) << QList<qsizetype>{0, 1, 2, 3};
        // "ma" ends the client and "co" starts the service of row 0, so only a joined text would
        // hold this key.
        QTest::newRow("not over a client and its service") << "maco" << qsizetype(0) << QList<qsizetype>{};
        QTest::newRow("not over two appointments") << "peb" << qsizetype(0) << QList<qsizetype>{};
        QTest::newRow("from an appointment on") << "salma" << qsizetype(1) << QList<qsizetype>{2};
        // A start equal to the number of appointments is valid and finds nothing.
        QTest::newRow("past the last") << "s" << qsizetype(4) << QList<qsizetype>{};
        QTest::newRow("accents are kept") << "helene" << qsizetype(0) << QList<qsizetype>{};
    }

    void containing()
    {
        QFETCH(QString, key);
        QFETCH(qsizetype, from);
        QFETCH(QList<qsizetype>, found);
        PeriodSearchText text;
        text.append(QStringLiteral("SALMA"), QStringLiteral("Coupe"));
        text.append(QStringLiteral("Brigitte"), QStringLiteral("Brushing"));
        text.append(QStringLiteral("Salma B."), QStringLiteral("Brushing"));
        // A null client adds no name to find, but the appointment still takes index 3.
        text.append(QString(), QStringLiteral("Soin Hélène"));
        // canLookFor() is asked first, as a precondition of containing().
        QVERIFY(PeriodSearchText::canLookFor(key));
        QCOMPARE(text.containing(key, from), found);
    }

    void keysItCannotLookFor()
    {
        QVERIFY(!PeriodSearchText::canLookFor(QString()));
        // This string has a length of one, its single character being U+0000, so it is refused for
        // another reason than the empty key above.
        QVERIFY(!PeriodSearchText::canLookFor(QString(QChar(0))));
    }
};

QTEST_MAIN(PeriodSearchTextTest)
#include "period_search_text_test.moc"
