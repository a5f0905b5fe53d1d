/*
 * Checks the single upper-case character that nameInitial takes from a name: leading blanks are
 * skipped, and a name with nothing else gives "?".
 */
#include "utils/name_initial.h"

#include <QTest>

class NameInitialTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nameInitial_data();
    void nameInitial();
};

void NameInitialTest::nameInitial_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lower-case") << QStringLiteral("sara") << QStringLiteral("S");
    QTest::newRow("accented") << QStringLiteral("élodie") << QStringLiteral("É");
    QTest::newRow("leading spaces") << QStringLiteral("  nadia") << QStringLiteral("N");
    QTest::newRow("arabic") << QStringLiteral("سارة") << QStringLiteral("س");
    // This character takes two UTF-16 units in a QString, so taking just the first QChar would
    // leave half a surrogate pair.
    QTest::newRow("outside the basic plane") << QStringLiteral("😀 Sara") << QStringLiteral("😀");
    QTest::newRow("empty") << QString() << QStringLiteral("?");
    QTest::newRow("only spaces") << QStringLiteral("   ") << QStringLiteral("?");
}

void NameInitialTest::nameInitial()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // Without :: the name would mean this slot, not the free function.
    QCOMPARE(::nameInitial(name), expected);
}

QTEST_APPLESS_MAIN(NameInitialTest)
#include "name_initial_test.moc"
