#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How the product form reads its number and list fields when saving, and how it shows stored
// numbers when editing.
namespace product_form_input {

// A real above 0 with a point as decimal separator; nothing otherwise (the save then stops).
std::optional<double> price(const QString &text);
// A whole number, a leading sign allowed; 0 when the text is not one.
qint64 stock(const QString &text);
// A whole number, zero or more; 5 when the text is not one.
qint64 threshold(const QString &text);
// A real, zero or more; 0 when the text is not one.
double fee(const QString &text);
// A whole number, zero or more; 0 when the text is not one.
qint64 days(const QString &text);
// For the "cities" delivery type only: the pieces between commas, trimmed, empty ones dropped.
QStringList cities(const QString &text, const QString &deliveryType);

// A stored amount as the owner would type it: its decimals kept, no exponent, no grouping.
QString amountText(double amount);

} // namespace product_form_input
