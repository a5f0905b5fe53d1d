/*
 * Pins down how an amount becomes text for each currency code, and which symbol a code gives. The
 * format rows fix the number of decimals, the side on which the symbol stands, the fallback for
 * other codes and the rounding of halves. Each data method fills a table whose rows run one by one
 * through the test of the same name, which compares whole strings. The amounts are chosen by how a
 * double stores them, so changing a digit can change what a row proves.
 */
#include "utils/currency_helper.h"

#include <QTest>

class CurrencyHelperTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void format_data();
    void format();
    void formatWithoutCodeIsMad();
    void symbol_data();
    void symbol();
};

void CurrencyHelperTest::format_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("expected");

    // Each row of the table: its decimals (1234.5 is a true half) and where the symbol stands.
    QTest::newRow("MAD") << 1234.5 << "MAD"
                         << "1235 MAD";
    // Two decimals, with the symbol after the number and a blank between them. The dollar, pound
    // and E£ rows put the symbol in front without a blank.
    QTest::newRow("EUR") << 1234.5 << "EUR"
                         << "1234.50 €";
    QTest::newRow("USD") << 1234.5 << "USD"
                         << "$1234.50";
    QTest::newRow("GBP") << 1234.5 << "GBP"
                         << "£1234.50";
    QTest::newRow("XOF") << 1234.5 << "XOF"
                         << "1235 CFA";
    QTest::newRow("XAF") << 1234.5 << "XAF"
                         << "1235 FCFA";
    // Three decimals here, against none for MAD, XOF, XAF and DZD and two for the others in this
    // table.
    QTest::newRow("TND") << 1234.5 << "TND"
                         << "1234.500 DT";
    QTest::newRow("DZD") << 1234.5 << "DZD"
                         << "1235 DA";
    QTest::newRow("EGP") << 1234.5 << "EGP"
                         << "E£1234.50";
    QTest::newRow("SAR") << 1234.5 << "SAR"
                         << "1234.50 SAR";
    QTest::newRow("AED") << 1234.5 << "AED"
                         << "1234.50 AED";

    QTest::newRow("euros") << 12.5 << "EUR"
                           << "12.50 €";
    QTest::newRow("dollars") << 12.5 << "USD"
                             << "$12.50";
    QTest::newRow("dinars") << 8.5 << "TND"
                            << "8.500 DT";
    // The minus stays with the digits, so a leading symbol comes before it.
    QTest::newRow("negative before the symbol") << -12.5 << "USD"
                                                << "$-12.50";
    QTest::newRow("negative after the symbol") << -12.5 << "EUR"
                                               << "-12.50 €";
    QTest::newRow("zero") << 0.0 << "EUR"
                          << "0.00 €";
    // A code outside the table takes both the symbol and the decimals of MAD; the amount itself is
    // not converted.
    QTest::newRow("unknown code") << 10.0 << "XYZ"
                                  << "10 MAD";
    QTest::newRow("empty code") << 10.4 << ""
                                << "10 MAD";
    // Had "eur" matched EUR, the text would be "10.25 €"; as an unknown code it loses its
    // decimals.
    QTest::newRow("codes are case-sensitive") << 10.25 << "eur"
                                              << "10 MAD";

    // True halves go away from zero, on both sides (printf would round these to even).
    QTest::newRow("99.5") << 99.5 << "MAD"
                          << "100 MAD";
    QTest::newRow("0.5") << 0.5 << "MAD"
                         << "1 MAD";
    QTest::newRow("-0.5") << -0.5 << "MAD"
                          << "-1 MAD";
    // Rounding to even would give 2 here, so this row tells the two rules apart; 99.5 would give
    // 100 under both.
    QTest::newRow("2.5") << 2.5 << "MAD"
                         << "3 MAD";
    QTest::newRow("-2.5") << -2.5 << "MAD"
                          << "-3 MAD";
    // 0.125 is 1/8, which a double holds exactly, so it is a true half at two decimals.
    QTest::newRow("0.125") << 0.125 << "EUR"
                           << "0.13 €";
    QTest::newRow("-0.125") << -0.125 << "USD"
                            << "$-0.13";
    // 1.0625 is 17/16, also exact, and is a half at the third decimal.
    QTest::newRow("1.0625") << 1.0625 << "TND"
                            << "1.063 DT";
    QTest::newRow("-1.0625") << -1.0625 << "TND"
                             << "-1.063 DT";

    // Decimal texts that are not halves once stored: the stored value decides.
    QTest::newRow("2.675 is below the half") << 2.675 << "EUR"
                                             << "2.67 €";
    QTest::newRow("-2.675 is below the half") << -2.675 << "EUR"
                                              << "-2.67 €";
    QTest::newRow("1.005 is below the half") << 1.005 << "EUR"
                                             << "1.00 €";
    // This one is stored slightly above its decimal text, so it goes up.
    QTest::newRow("8.345 is above the half") << 8.345 << "EUR"
                                             << "8.35 €";
    // The carry runs through all the nines and lengthens the whole part from three digits to four.
    QTest::newRow("carry into a new digit") << 999.995 << "USD"
                                            << "$1000.00";
    QTest::newRow("carry without decimals") << 9999.5 << "DZD"
                                            << "10000 DA";

    // Large values stay in fixed point; the half is still exact where scaling by 100 is not.
    QTest::newRow("no grouping") << 1e15 << "MAD"
                                 << "1000000000000000 MAD";
    // 1e22 is exact in a double but far beyond a 64-bit integer, so a conversion through qint64
    // would fail here.
    QTest::newRow("1e22") << 1e22 << "USD"
                          << "$10000000000000000000000.00";
    // Times 100 this is 7036874417766312.5, which lies between 2^52 and 2^53, where doubles are
    // whole numbers. The product would be stored as ...312 and the text would end in .12.
    QTest::newRow("large half, two decimals") << 70368744177663.125 << "EUR"
                                              << "70368744177663.13 €";
    // This is 2^52 - 0.5, the largest double that still has a fraction.
    QTest::newRow("large half, no decimals") << 4503599627370495.5 << "MAD"
                                             << "4503599627370496 MAD";
    // Doubles are 1/65536 apart at this size, and the nearest one ends in about .3450012, above
    // the half.
    QTest::newRow("large, not a half") << 123456789012.345 << "SAR"
                                       << "123456789012.35 SAR";
}

void CurrencyHelperTest::format()
{
    QFETCH(double, amount);
    QFETCH(QString, currency);
    QFETCH(QString, expected);
    QCOMPARE(CurrencyHelper::format(amount, currency), expected);
}

void CurrencyHelperTest::formatWithoutCodeIsMad()
{
    // The currency argument is left out, so its default must act like "MAD", including the
    // rounding to whole units.
    QCOMPARE(CurrencyHelper::format(150), QStringLiteral("150 MAD"));
    QCOMPARE(CurrencyHelper::format(149.5), QStringLiteral("150 MAD"));
}

void CurrencyHelperTest::symbol_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("expected");
    QTest::newRow("MAD") << "MAD"
                         << "MAD";
    QTest::newRow("EUR") << "EUR"
                         << "€";
    QTest::newRow("USD") << "USD"
                         << "$";
    QTest::newRow("GBP") << "GBP"
                         << "£";
    // The two CFA francs have different symbols, so XOF and XAF cannot share one entry.
    QTest::newRow("XOF") << "XOF"
                         << "CFA";
    QTest::newRow("XAF") << "XAF"
                         << "FCFA";
    QTest::newRow("TND") << "TND"
                         << "DT";
    QTest::newRow("DZD") << "DZD"
                         << "DA";
    QTest::newRow("EGP") << "EGP"
                         << "E£";
    QTest::newRow("SAR") << "SAR"
                         << "SAR";
    QTest::newRow("AED") << "AED"
                         << "AED";
    QTest::newRow("empty code") << ""
                                << "MAD";
    // A real currency code that is not supported falls back just as an empty one does.
    QTest::newRow("unknown code") << "JPY"
                                  << "MAD";
}

void CurrencyHelperTest::symbol()
{
    QFETCH(QString, currency);
    QFETCH(QString, expected);
    QCOMPARE(CurrencyHelper::symbol(currency), expected);
}

QTEST_GUILESS_MAIN(CurrencyHelperTest)
#include "currency_helper_test.moc"
