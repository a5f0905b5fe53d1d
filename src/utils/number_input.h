#pragma once

#include "utils/input_limits.h"

#include <QString>

#include <optional>

// Which marks a form takes between the units and the decimals.
enum class DecimalMark {
    Point,
    // A point or a comma. Exactly three digits after either ("1,250", "2.500") read as a thousands
    // group as often as decimals, so such a text is no number.
    PointOrComma,
};

// Numbers typed in a form: ASCII digits, an optional leading sign, at most one decimal mark and an
// optional exponent ("1e3"), blanks around ignored. A group separator ("1,250" with a point mark,
// "1 250", "1'250", "1.250,5"), other digits, "nan", "inf" and a number beyond ±limit give nothing.
std::optional<double> parseDecimal(const QString &text, double limit, DecimalMark mark = DecimalMark::Point);

// The same from 0 to an amount's bound; a negative number gives nothing. "-0" is 0.
std::optional<double> parseAmount(const QString &text, DecimalMark mark = DecimalMark::Point);

// A whole number from 0 to limit: "2.5", "-1", "+1" and "1e3" give nothing.
std::optional<qint64> parseWholeNumber(const QString &text, qint64 limit);

// A whole number from -limit to limit with an optional sign: "-15", "+3", "7"; "-", "2.5" and ""
// give nothing.
std::optional<qint64> parseSignedWholeNumber(const QString &text, qint64 limit);

// A real as the shortest decimal text that reads back as the same number, whole numbers with one
// decimal place: 25.0, 12.5, 0.1; exponents only for the very large and the very small (1e+21).
QString realText(double value);
// The same with whole numbers written without decimals: 25, 12.5.
QString compactRealText(double value);
