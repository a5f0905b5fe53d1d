/*
 * Checks how typed text becomes a number and how a double becomes text. The parsers return an
 * empty optional for text they refuse, so a refusal can never be mistaken for zero, and they take
 * a bound or have one built in. The rows concentrate on text that could be read in two ways, such
 * as a comma that may group thousands or mark decimals. The last test covers realText and
 * compactRealText, which differ only in how they write whole values.
 */
#include "utils/number_input.h"

#include <QTest>

#include <limits>

// QTest columns need these types as metatypes; each declaration must stand at global scope, before
// the first use of its type in addColumn.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(DecimalMark)

class NumberInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<DecimalMark>("mark");
        QTest::addColumn<std::optional<double>>("expected");
        const auto point = DecimalMark::Point;
        const auto either = DecimalMark::PointOrComma;
        // An empty optional, meaning that the text must be refused.
        const std::optional<double> none;
        QTest::newRow("whole") << QStringLiteral("150") << point << std::optional<double>(150);
        QTest::newRow("point") << QStringLiteral("12.50") << point << std::optional<double>(12.5);
        QTest::newRow("blanks around") << QStringLiteral("  99.5 ") << point << std::optional<double>(99.5);
        QTest::newRow("no units") << QStringLiteral(".5") << point << std::optional<double>(0.5);
        QTest::newRow("no decimals") << QStringLiteral("12.") << point << std::optional<double>(12);
        QTest::newRow("exponent") << QStringLiteral("1e3") << point << std::optional<double>(1000);
        QTest::newRow("signed exponent") << QStringLiteral("25E-1") << point << std::optional<double>(2.5);
        QTest::newRow("negative") << QStringLiteral("-5") << point << std::optional<double>(-5);
        QTest::newRow("plus") << QStringLiteral("+5") << point << std::optional<double>(5);
        // The minus must not survive as -0.0, which would print as "-0"; the sign check in
        // decimal() tells the two zeros apart.
        QTest::newRow("minus zero is zero") << QStringLiteral("-0") << point << std::optional<double>(0);
        // The bound itself is accepted; 10000000.5 further down is the first step past it.
        QTest::newRow("bound") << QStringLiteral("10000000") << point << std::optional<double>(1e7);
        // With the point as the only mark, three decimals are not in doubt. The same shape is
        // refused once a comma is allowed too, as "2.500" below shows.
        QTest::newRow("point three decimals") << QStringLiteral("1.250") << point << std::optional<double>(1.25);
        QTest::newRow("comma with a point mark") << QStringLiteral("12,5") << point << none;
        QTest::newRow("comma group") << QStringLiteral("1,250") << point << none;
        QTest::newRow("blank group") << QStringLiteral("1 250") << point << none;
        // U+202F is the narrow no-break space used between thousands in French. Blanks are dropped
        // only around the number, not inside it.
        QTest::newRow("no-break blank group") << QStringLiteral("1\u202f250") << point << none;
        QTest::newRow("apostrophe group") << QStringLiteral("1'250") << point << none;
        QTest::newRow("point group and comma") << QStringLiteral("1.250,5") << point << none;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << point << none;
        QTest::newRow("empty") << QString() << point << none;
        QTest::newRow("blanks") << QStringLiteral("   ") << point << none;
        QTest::newRow("lone point") << QStringLiteral(".") << point << none;
        QTest::newRow("lone sign") << QStringLiteral("-") << point << none;
        QTest::newRow("blank after the sign") << QStringLiteral("- 5") << point << none;
        QTest::newRow("letters") << QStringLiteral("12a") << point << none;
        QTest::newRow("words") << QStringLiteral("abc") << point << none;
        QTest::newRow("bare exponent") << QStringLiteral("1e") << point << none;
        QTest::newRow("hexadecimal") << QStringLiteral("0x10") << point << none;
        // Common conversion routines accept words for non-finite values; here they must be refused
        // like other letters.
        QTest::newRow("nan") << QStringLiteral("nan") << point << none;
        QTest::newRow("inf") << QStringLiteral("inf") << point << none;
        QTest::newRow("infinity") << QStringLiteral("-Infinity") << point << none;
        // 1e400 is past the largest double, about 1.8e308, so the conversion itself overflows
        // before a bound can be compared.
        QTest::newRow("overflow") << QStringLiteral("1e400") << point << none;
        QTest::newRow("beyond the bound") << QStringLiteral("10000000.5") << point << none;
        QTest::newRow("far beyond the bound") << QStringLiteral("1e20") << point << none;
        QTest::newRow("beyond the bound below") << QStringLiteral("-1e20") << point << none;
        // Only the ASCII digits count, although Unicode classes these characters as digits too.
        QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0663") << point << none;
        QTest::newRow("full-width digits") << QStringLiteral("\uff11\uff12") << point << none;
        QTest::newRow("comma mark") << QStringLiteral("12,5") << either << std::optional<double>(12.5);
        QTest::newRow("comma mark, two decimals") << QStringLiteral("12,50") << either << std::optional<double>(12.5);
        QTest::newRow("point with a comma mark") << QStringLiteral("12.5") << either << std::optional<double>(12.5);
        // One to three digits, a mark and exactly three digits could be 1250 or 1.25. The parser
        // refuses instead of guessing, and the two rows below show that neither a point nor a sign
        // changes this.
        QTest::newRow("comma group with a comma mark") << QStringLiteral("1,250") << either << none;
        QTest::newRow("point group with a comma mark") << QStringLiteral("2.500") << either << none;
        QTest::newRow("negative group with a comma mark") << QStringLiteral("-1,250") << either << none;
        // A group of thousands does not begin with a lone zero, so this can only be 0.125.
        QTest::newRow("three decimals after zero") << QStringLiteral("0,125") << either << std::optional<double>(0.125);
        // Four digits before the mark rule out grouping, which would have split them as 1,250,125.
        QTest::newRow("three decimals after four digits")
            << QStringLiteral("1250,125") << either << std::optional<double>(1250.125);
        QTest::newRow("blank group with a comma mark") << QStringLiteral("1 250") << either << none;
        QTest::newRow("both marks") << QStringLiteral("1.250,5") << either << none;
        QTest::newRow("two commas") << QStringLiteral("1,250,5") << either << none;
    }

    void decimal()
    {
        QFETCH(QString, text);
        QFETCH(DecimalMark, mark);
        QFETCH(std::optional<double>, expected);
        // The rows called "bound" and "beyond the bound" depend on kMaxAmount being 1e7; a new
        // limit means new rows.
        const std::optional<double> parsed = parseDecimal(text, input_limits::kMaxAmount, mark);
        // Must come first: QCOMPARE leaves the function on a mismatch, so the dereference below
        // cannot meet an empty optional.
        QCOMPARE(parsed.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(*parsed, *expected);
            // QCOMPARE on doubles allows a tiny relative difference and takes -0.0 and 0.0 as
            // equal, so the sign needs its own check.
            QCOMPARE(std::signbit(*parsed), std::signbit(*expected));
        }
    }

    void amount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::newRow("whole") << QStringLiteral("150") << std::optional<double>(150);
        QTest::newRow("zero") << QStringLiteral("0") << std::optional<double>(0);
        // Refusing negatives must not catch "-0", which counts as plain zero, unlike "-3" in the
        // next row.
        QTest::newRow("minus zero is zero") << QStringLiteral("-0") << std::optional<double>(0);
        QTest::newRow("negative") << QStringLiteral("-3") << std::optional<double>();
        QTest::newRow("bound") << QStringLiteral("1e7") << std::optional<double>(1e7);
        QTest::newRow("beyond the bound") << QStringLiteral("1e20") << std::optional<double>();
        // Refused, not read as 2.5 or 2500.
        QTest::newRow("group") << QStringLiteral("2,500") << std::optional<double>();
    }

    void amount()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, expected);
        const std::optional<double> parsed = parseAmount(text);
        QCOMPARE(parsed.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(*parsed, *expected);
            // An accepted amount never carries a minus sign, not even on zero.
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
        QTest::newRow("bound") << QStringLiteral("1000") << std::optional<qint64>(1000);
        // The bound of 1000 is passed by wholeNumber() and is inclusive, so 1001 is the first
        // number refused.
        QTest::newRow("beyond the bound") << QStringLiteral("1001") << std::optional<qint64>();
        QTest::newRow("decimal") << QStringLiteral("2.5") << std::optional<qint64>();
        QTest::newRow("negative") << QStringLiteral("-1") << std::optional<qint64>();
        // No sign is allowed at all here, while parseSignedWholeNumber accepts "+3".
        QTest::newRow("plus") << QStringLiteral("+1") << std::optional<qint64>();
        // 1e3 equals 1000 and would be within the bound, but only plain digits are read.
        QTest::newRow("exponent") << QStringLiteral("1e3") << std::optional<qint64>();
        QTest::newRow("group") << QStringLiteral("1,000") << std::optional<qint64>();
        QTest::newRow("blank group") << QStringLiteral("1 000") << std::optional<qint64>();
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0664\u0665") << std::optional<qint64>();
        // Too long for a qint64, while the next row fits and is merely over the bound. Both must
        // end as a refusal, with no wrapped value.
        QTest::newRow("past 64 bits") << QStringLiteral("99999999999999999999") << std::optional<qint64>();
        QTest::newRow("largest 64-bit") << QStringLiteral("9223372036854775807") << std::optional<qint64>();
        QTest::newRow("empty") << QString() << std::optional<qint64>();
    }

    void wholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        // Optionals compare equal when both are empty or both hold the same value, so an empty one
        // never passes for 0.
        QCOMPARE(parseWholeNumber(text, 1000), expected);
    }

    void signedWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("number") << QStringLiteral("15") << std::optional<qint64>(15);
        QTest::newRow("minus") << QStringLiteral("-15") << std::optional<qint64>(-15);
        QTest::newRow("plus") << QStringLiteral("+3") << std::optional<qint64>(3);
        QTest::newRow("blanks around") << QStringLiteral(" -2 ") << std::optional<qint64>(-2);
        // One bound serves both sides: with 1000 the range runs from -1000 to 1000.
        QTest::newRow("bound below") << QStringLiteral("-1000") << std::optional<qint64>(-1000);
        QTest::newRow("beyond the bound below") << QStringLiteral("-1001") << std::optional<qint64>();
        QTest::newRow("beyond the bound") << QStringLiteral("+1001") << std::optional<qint64>();
        // This value has no positive counterpart in 64 bits, so taking its absolute value to
        // compare with the bound would overflow.
        QTest::newRow("smallest 64-bit") << QStringLiteral("-9223372036854775808") << std::optional<qint64>();
        QTest::newRow("lone minus") << QStringLiteral("-") << std::optional<qint64>();
        QTest::newRow("blank after the sign") << QStringLiteral("- 5") << std::optional<qint64>();
        // One sign at most, and it must be followed directly by a digit.
        QTest::newRow("two signs") << QStringLiteral("+-5") << std::optional<qint64>();
        QTest::newRow("decimal") << QStringLiteral("2.5") << std::optional<qint64>();
        QTest::newRow("empty") << QString() << std::optional<qint64>();
    }

    void signedWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(parseSignedWholeNumber(text, 1000), expected);
    }

    // Without a bound of its own a whole number reads up to what 64 bits hold.
    void wholeNumberUpTo64Bits()
    {
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        QCOMPARE(parseWholeNumber(QStringLiteral("9223372036854775807"), largest), std::optional<qint64>(largest));
        // One more than the largest qint64: adding the last digit without an overflow check would
        // wrap to a negative number.
        QCOMPARE(parseWholeNumber(QStringLiteral("9223372036854775808"), largest), std::optional<qint64>());
        // With a bound that is the same on both sides, the lowest number is -largest, one above
        // the smallest qint64.
        QCOMPARE(parseSignedWholeNumber(QStringLiteral("-9223372036854775807"), largest),
                 std::optional<qint64>(-largest));
    }

    void realTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("real");
        QTest::addColumn<QString>("compact");
        // For whole values realText adds ".0", so the text still shows a real number, and
        // compactRealText leaves it out.
        QTest::newRow("whole") << 25.0 << QStringLiteral("25.0") << QStringLiteral("25");
        QTest::newRow("half") << 99.5 << QStringLiteral("99.5") << QStringLiteral("99.5");
        // The sum is not the double nearest to 0.3, so 17 digits are needed to read back the same
        // value; "0.3" would name another double.
        QTest::newRow("shortest digits") << 0.1 + 0.2 << QStringLiteral("0.30000000000000004")
                                         << QStringLiteral("0.30000000000000004");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.0") << QStringLiteral("0");
        QTest::newRow("negative") << -12.5 << QStringLiteral("-12.5") << QStringLiteral("-12.5");
        // Nine digits stay in plain notation, where printf's %g would switch to an exponent after
        // six.
        QTest::newRow("large whole") << 123456789.0 << QStringLiteral("123456789.0") << QStringLiteral("123456789");
        // In exponent form neither function adds ".0", so both texts are the same.
        QTest::newRow("very large") << 1e21 << QStringLiteral("1e+21") << QStringLiteral("1e+21");
        // The exponent has no leading zero, unlike the "1e-07" that printf writes.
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

// Runs the tests without creating an application object, so code under test here must not depend
// on one.
QTEST_APPLESS_MAIN(NumberInputTest)
#include "number_input_test.moc"
