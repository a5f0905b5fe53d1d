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

    void signedWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("number") << QStringLiteral("15") << std::optional<qint64>(15);
        QTest::newRow("minus") << QStringLiteral("-15") << std::optional<qint64>(-15);
        QTest::newRow("plus") << QStringLiteral("+3") << std::optional<qint64>(3);
        QTest::newRow("blanks around") << QStringLiteral(" -2 ") << std::optional<qint64>(-2);
        QTest::newRow("lone minus") << QStringLiteral("-") << std::optional<qint64>();
        QTest::newRow("blank after the sign") << QStringLiteral("- 5") << std::optional<qint64>();
        QTest::newRow("two signs") << QStringLiteral("+-5") << std::optional<qint64>();
        QTest::newRow("decimal") << QStringLiteral("2.5") << std::optional<qint64>();
        QTest::newRow("empty") << QString() << std::optional<qint64>();
    }

    void signedWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(parseSignedWholeNumber(text), expected);
    }

    void realTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("real");
        QTest::addColumn<QString>("compact");
        QTest::newRow("whole") << 25.0 << QStringLiteral("25.0") << QStringLiteral("25");
        QTest::newRow("half") << 99.5 << QStringLiteral("99.5") << QStringLiteral("99.5");
        QTest::newRow("shortest digits") << 0.1 + 0.2 << QStringLiteral("0.30000000000000004")
                                         << QStringLiteral("0.30000000000000004");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.0") << QStringLiteral("0");
        QTest::newRow("negative") << -12.5 << QStringLiteral("-12.5") << QStringLiteral("-12.5");
        QTest::newRow("large whole") << 123456789.0 << QStringLiteral("123456789.0") << QStringLiteral("123456789");
        QTest::newRow("very large") << 1e21 << QStringLiteral("1e+21") << QStringLiteral("1e+21");
        QTest::newRow("very small") << 1e-7 << QStringLiteral("1e-7") << QStringLiteral("1e-7");
    }

    void realTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, real);
        QFETCH(QString, compact);
        QCOMPARE(realText(value), real);
        QCOMPARE(compactRealText(value), compact);
    }
};

QTEST_APPLESS_MAIN(NumberInputTest)
#include "number_input_test.moc"
