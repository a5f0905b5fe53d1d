#include "utils/number_input.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

std::optional<double> parseAmount(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value == 0 ? 0.0 : value; // "-0" is zero
}

std::optional<qint64> parseWholeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()
        || !std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<qint64> parseSignedWholeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+'))) {
        const std::optional<qint64> magnitude = parseWholeNumber(trimmed.mid(1));
        if (!magnitude || trimmed.mid(1).trimmed() != trimmed.mid(1))
            return std::nullopt;
        return trimmed.startsWith(QLatin1Char('-')) ? -*magnitude : *magnitude;
    }
    return parseWholeNumber(trimmed);
}

namespace {

QString shortestText(double value, bool pointOnWhole)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    const double magnitude = std::fabs(value);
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
