/*
 * Writes amounts from a table that gives each currency its symbol, the symbol's side and its
 * number of decimals.
 */
#include "utils/currency_helper.h"

#include "utils/fixed_point.h"

#include <array>

namespace {

struct CurrencyInfo
{
    const char *code;
    const char *symbol; // UTF-8
    bool symbolBefore;
    int decimals;
};

// MAD has to stay first: infoFor() falls back to the front row.
constexpr std::array<CurrencyInfo, 11> currencies{{
    {"MAD", "MAD", false, 0},
    {"EUR", "€", false, 2},
    {"USD", "$", true, 2},
    {"GBP", "£", true, 2},
    {"XOF", "CFA", false, 0},
    {"XAF", "FCFA", false, 0},
    {"TND", "DT", false, 3},
    {"DZD", "DA", false, 0},
    {"EGP", "E£", true, 2},
    {"SAR", "SAR", false, 2},
    {"AED", "AED", false, 2},
}};

// The comparison is exact, so "eur" is unknown and gets the MAD row.
const CurrencyInfo &infoFor(const QString &code)
{
    for (const CurrencyInfo &info : currencies) {
        if (code == QLatin1String(info.code))
            return info;
    }
    return currencies.front();
}

} // namespace

QString CurrencyHelper::format(double amount, const QString &currency)
{
    const CurrencyInfo &info = infoFor(currency);
    // The decimals are fixed by the currency: 12.5 is "12.500 DT" in TND and "12.50 €" in EUR.
    const QString number = fixedHalfAwayFromZero(amount, info.decimals);
    const QString symbol = QString::fromUtf8(info.symbol);
    if (info.symbolBefore)
        return symbol + number;
    return number + QLatin1Char(' ') + symbol;
}

QString CurrencyHelper::symbol(const QString &currency)
{
    return QString::fromUtf8(infoFor(currency).symbol);
}
