#pragma once

#include <QString>

#include <optional>

// Numbers typed in a form: a decimal point whatever the language, blanks around ignored.
// Empty text, "nan", "inf", other signs of a non-finite number and negative values give nothing.
std::optional<double> parseAmount(const QString &text);

// A whole number, zero or more: "2.5", "-1" and "1e3" give nothing.
std::optional<qint64> parseWholeNumber(const QString &text);

// A whole number with an optional sign: "-15", "+3", "7"; "-", "2.5" and "" give nothing.
std::optional<qint64> parseSignedWholeNumber(const QString &text);

// A real as the shortest decimal text that reads back as the same number, whole numbers with one
// decimal place: 25.0, 12.5, 0.1; exponents only for the very large and the very small (1e+21).
QString realText(double value);
// The same with whole numbers written without decimals: 25, 12.5.
QString compactRealText(double value);
