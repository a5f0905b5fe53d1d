/*
 * Turns typed text into bounded numbers, and numbers back into text. Decimal input goes through a
 * scan that settles its shape and its mark, then through Qt's conversion, then through the range
 * check; whole numbers need only a digit check before theirs. A refused text gives an empty
 * optional, not the part that could be read. The two text writers share one routine and differ
 * only in how whole values end.
 */
#include "utils/number_input.h"

#include <QLocale>

#include <cmath>

namespace {

// QChar::isDigit would also accept the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the digit run that starts at `at`, 0 when there is none; `at` may equal the text's
// size.
qsizetype digitsFrom(const QString &text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && isAsciiDigit(text.at(end)))
        ++end;
    return end - at;
}

bool isSign(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

// The text in the C form ("-12.5e3") when it is a number the form takes, else nothing.
std::optional<QString> decimalForm(const QString &typed, DecimalMark mark)
{
    QString text = typed.trimmed();
    qsizetype at = text.size() > 0 && isSign(text.at(0)) ? 1 : 0;
    const qsizetype units = digitsFrom(text, at);
    at += units;
    qsizetype decimals = 0;
    if (at < text.size()
        && (text.at(at) == QLatin1Char('.')
            || (mark == DecimalMark::PointOrComma && text.at(at) == QLatin1Char(',')))) {
        // The conversion to double expects a point, so a comma is replaced in place; the length
        // stays the same and `at` remains valid.
        text[at] = QLatin1Char('.');
        decimals = digitsFrom(text, ++at);
        at += decimals;
    }
    // One side of the mark may be empty, as in "5." or ".5", but not both: "", "-" and "." stop
    // here.
    if (units + decimals == 0)
        return std::nullopt;
    const bool exponent = at < text.size() && (text.at(at) == QLatin1Char('e') || text.at(at) == QLatin1Char('E'));
    if (exponent) {
        ++at;
        if (at < text.size() && isSign(text.at(at)))
            ++at;
        const qsizetype digits = digitsFrom(text, at);
        if (digits == 0)
            return std::nullopt;
        at += digits;
    }
    if (at != text.size())
        return std::nullopt;
    const qsizetype unitsStart = text.size() > 0 && isSign(text.at(0)) ? 1 : 0;
    // "1,250" has one unit and three decimals and is refused. "0,250" starts with 0, "1250,500"
    // has four units and "1,25" two decimals, so these pass.
    const bool groupLike = mark == DecimalMark::PointOrComma && !exponent && decimals == 3 && units >= 1 && units <= 3
        && text.at(unitsStart) != QLatin1Char('0');
    if (groupLike)
        return std::nullopt;
    return text;
}

} // namespace

std::optional<double> parseDecimal(const QString &text, double limit, DecimalMark mark)
{
    const std::optional<QString> form = decimalForm(text, mark);
    if (!form)
        return std::nullopt;
    bool ok = false;
    const double value = form->toDouble(&ok);
    // "1e999" has a valid form but overflows a double, so the form alone is not enough.
    if (!ok || !std::isfinite(value) || std::fabs(value) > limit)
        return std::nullopt;
    return value == 0 ? 0.0 : value; // "-0" is zero
}

std::optional<double> parseAmount(const QString &text, DecimalMark mark)
{
    const std::optional<double> value = parseDecimal(text, input_limits::kMaxAmount, mark);
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

std::optional<qint64> parseWholeNumber(const QString &text, qint64 limit)
{
    const QString trimmed = text.trimmed();
    // The digit check also refuses a sign, so the value cannot be negative and only the upper
    // bound is left to test.
    if (trimmed.isEmpty() || digitsFrom(trimmed, 0) != trimmed.size())
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value > limit)
        return std::nullopt;
    return value;
}

std::optional<qint64> parseSignedWholeNumber(const QString &text, qint64 limit)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && isSign(trimmed.at(0))) {
        const QString digits = trimmed.mid(1);
        // parseWholeNumber trims its text, so without this test "- 5" would read as -5.
        if (digits != digits.trimmed())
            return std::nullopt;
        const std::optional<qint64> magnitude = parseWholeNumber(digits, limit);
        if (!magnitude)
            return std::nullopt;
        return trimmed.at(0) == QLatin1Char('-') ? -*magnitude : *magnitude;
    }
    return parseWholeNumber(trimmed, limit);
}

namespace {

QString shortestText(double value, bool pointOnWhole)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    const double magnitude = std::fabs(value);
    // Zero lies below 1e-6 too and is kept out of the exponent form.
    if (magnitude >= 1e21 || (magnitude != 0 && magnitude < 1e-6)) {
        QString text = QString::number(value, 'e', QLocale::FloatingPointShortest);
        // "1e-07" -> "1e-7"
        const qsizetype exponent = text.indexOf(QLatin1Char('e')) + 2;
        while (exponent < text.size() - 1 && text.at(exponent) == QLatin1Char('0'))
            text.remove(exponent, 1);
        return text;
    }
    QString text = QString::number(value == 0 ? 0.0 : value, 'f', QLocale::FloatingPointShortest);
    if (pointOnWhole && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString realText(double value)
{
    return shortestText(value, true);
}

QString compactRealText(double value)
{
    return shortestText(value, false);
}
