/*
 * Reads the product form's text fields into the values to store, and turns a stored amount back
 * into editable text. The functions share no state. Bad price text gives no value at all, while
 * the other number readers fall back to a fixed number.
 */
#include "screens/boutique/product_form_input.h"

#include "utils/number_input.h"

#include <QLocale>

namespace product_form_input {

namespace {

constexpr qint64 kDefaultThreshold = 5;

} // namespace

using input_limits::kMaxQuantity;

std::optional<double> price(const QString &text)
{
    const std::optional<double> value = parseAmount(text);
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

qint64 stock(const QString &text)
{
    return parseSignedWholeNumber(text, kMaxQuantity).value_or(0);
}

qint64 threshold(const QString &text)
{
    return parseWholeNumber(text, kMaxQuantity).value_or(kDefaultThreshold);
}

double fee(const QString &text)
{
    return parseAmount(text).value_or(0.0);
}

qint64 days(const QString &text)
{
    return parseWholeNumber(text, kMaxQuantity).value_or(0);
}

QStringList cities(const QString &text, const QString &deliveryType)
{
    if (deliveryType != QLatin1String("cities"))
        return {};
    // "Rabat, ,Fes," gives two cities, Rabat and Fes: blank pieces from doubled or trailing commas
    // are dropped.
    QStringList result;
    for (const QString &piece : text.trimmed().split(QLatin1Char(','))) {
        const QString city = piece.trimmed();
        if (!city.isEmpty())
            result.append(city);
    }
    return result;
}

QString amountText(double amount)
{
    // Six fixed decimals rule out an exponent; the zeros they add are then cut. 12.5 goes from
    // "12.500000" to "12.5", and 75 from "75.000000" to "75." and then "75".
    QString text = QLocale::c().toString(amount, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace product_form_input
