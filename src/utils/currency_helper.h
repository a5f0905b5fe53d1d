#pragma once

#include <QString>

// Amounts with the symbol of a salon's currency (ISO 4217 code); unknown codes are written as MAD.
class CurrencyHelper
{
public:
    // Fixed point with the currency's decimals, halves rounded away from zero, no grouping:
    // "150 MAD", "12.50 €", "$12.50", "$-12.50".
    static QString format(double amount, const QString &currency = QStringLiteral("MAD"));
    static QString symbol(const QString &currency);
};
