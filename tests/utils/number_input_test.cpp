#include "utils/number_input.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)

class NumberInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void amount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("whole") << QStringLiteral("150") << std::optional<double>(150);
        QTest::newRow("point") << QStringLiteral("12.50") << std::optional<double>(12.5);
        QTest::newRow("blanks around") << QStringLiteral("  99.5 ") << std::optional<double>(99.5);
        QTest::newRow("zero") << QStringLiteral("0") << std::optional<double>(0);
        QTest::newRow("minus zero is zero") << QStringLiteral("-0") << std::optional<double>(0);
        QTest::newRow("comma") << QStringLiteral("12,5") << std::optional<double>();
        QTest::newRow("empty") << QString() << std::optional<double>();
        QTest::newRow("letters") << QStringLiteral("12a") << std::optional<double>();
        QTest::newRow("negative") << QStringLiteral("-3") << std::optional<double>();
        QTest::newRow("nan") << QStringLiteral("nan") << std::optional<double>();
        QTest::newRow("inf") << QStringLiteral("inf") << std::optional<double>();
        QTest::newRow("infinity") << QStringLiteral("Infinity") << std::optional<double>();
        QTest::newRow("overflow") << QStringLiteral("1e400") << std::optional<double>();
    }

    void amount()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, expected);
        const std::optional<double> parsed = parseAmount(text);
        QCOMPARE(parsed.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(*parsed, *expected);
            QVERIFY(!std::signbit(*parsed));
        }
    }

    void wholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("number") << QStringLiteral("45") << std::optional<qint64>(45);
        QTest::newRow("blanks around") << QStringLiteral(" 7 ") << std::optional<qint64>(7);
        QTest::newRow("zero") << QStringLiteral("0") << std::optional<qint64>(0);
        QTest::newRow("decimal") << QStringLiteral("2.5") << std::optional<qint64>();
        QTest::newRow("negative") << QStringLiteral("-1") << std::optional<qint64>();
        QTest::newRow("exponent") << QStringLiteral("1e3") << std::optional<qint64>();
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0664\u0665") << std::optional<qint64>();
        QTest::newRow("too large") << QStringLiteral("99999999999999999999") << std::optional<qint64>();
        QTest::newRow("empty") << QString() << std::optional<qint64>();
    }

    void wholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(parseWholeNumber(text), expected);
    }
};

QTEST_APPLESS_MAIN(NumberInputTest)
#include "number_input_test.moc"
