#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How the product form reads its number and list fields when saving, and how it shows stored
// numbers when editing.
namespace product_form_input {

// A real above 0 with a point as decimal separator, up to the amount bound; nothing otherwise
// (the save then stops).
std::optional<double> price(const QString &text);
// A whole number within a million either side of 0, a leading sign allowed; 0 otherwise.
qint64 stock(const QString &text);
// A whole number from 0 to a million; 5 when the text is not one.
qint64 threshold(const QString &text);
// A real from 0 to the amount bound; 0 when the text is not one.
double fee(const QString &text);
// A whole number from 0 to a million; 0 when the text is not one.
qint64 days(const QString &text);
// For the "cities" delivery type only: the pieces between commas, trimmed, empty ones dropped.
QStringList cities(const QString &text, const QString &deliveryType);

// A stored amount as the owner would type it: its decimals kept, no exponent, no grouping.
QString amountText(double amount);

} // namespace product_form_input
