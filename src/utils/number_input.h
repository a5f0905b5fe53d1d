#pragma once

#include <QString>

#include <optional>

// Numbers typed in a form: a decimal point whatever the language, blanks around ignored.
// Empty text, "nan", "inf", other signs of a non-finite number and negative values give nothing.
std::optional<double> parseAmount(const QString &text);

// A whole number, zero or more: "2.5", "-1" and "1e3" give nothing.
std::optional<qint64> parseWholeNumber(const QString &text);
