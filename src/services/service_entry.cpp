/*
 * Reads single fields out of a service or pack entry whose contents other clients may have written
 * in any shape. Two helpers do the type checks for texts and lists of texts, and the accessors add
 * their fallbacks on top. Nothing here throws for a missing or mistyped key: the caller gets an
 * empty result or a default instead.
 */
#include "services/service_entry.h"

#include "utils/input_limits.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<QString> text(const cloud::ValueMap &entry, const QString &key)
{
    const cloud::Value *value = entry.find(key);
    if (!value || value->type() != cloud::Value::Type::String)
        return std::nullopt;
    return value->toString();
}

QStringList texts(const cloud::ValueMap &entry, const QString &key)
{
    QStringList result;
    const cloud::Value *value = entry.find(key);
    if (!value || value->type() != cloud::Value::Type::Array)
        return result;
    // Elements that are not strings are skipped one by one; the rest keep their order, which
    // matters where it stands for priority.
    for (const cloud::Value &element : value->toList()) {
        if (element.type() == cloud::Value::Type::String)
            result.append(element.toString());
    }
    return result;
}

} // namespace

std::optional<QString> ServiceEntry::name(const cloud::ValueMap &entry)
{
    return text(entry, QStringLiteral("name"));
}

QString ServiceEntry::key(const cloud::ValueMap &entry)
{
    // A stored name that is empty still wins: the title is used only when `name` is absent or not
    // a string.
    if (std::optional<QString> found = name(entry))
        return *found;
    return text(entry, QStringLiteral("title")).value_or(QString());
}

std::optional<QString> ServiceEntry::category(const cloud::ValueMap &entry)
{
    return text(entry, QStringLiteral("category"));
}

qint64 ServiceEntry::duration(const cloud::ValueMap &entry)
{
    const cloud::Value *value = entry.find(QStringLiteral("duration"));
    if (!value)
        return kDefaultDuration;
    // Bounded before any rounding or sum: other clients may store any number.
    constexpr qint64 limit = input_limits::kMaxDurationMinutes;
    if (value->type() == cloud::Value::Type::Integer)
        return std::clamp(value->toInteger(), -limit, limit);
    // NaN and infinities fall through to the default. Clamping comes before the conversion, as a
    // double beyond the range of qint64 has no defined result; 44.5 becomes 45.
    if (value->type() == cloud::Value::Type::Double && std::isfinite(value->toDouble()))
        return qint64(std::round(std::clamp(value->toDouble(), double(-limit), double(limit))));
    return kDefaultDuration;
}

double ServiceEntry::price(const cloud::ValueMap &entry)
{
    const cloud::Value *value = entry.find(QStringLiteral("price"));
    // Not bounded, unlike the duration: a negative number is returned as stored.
    return value && value->isNumber() ? value->toDouble() : 0.0;
}

QStringList ServiceEntry::memberPriority(const cloud::ValueMap &entry)
{
    return texts(entry, QStringLiteral("memberPriority"));
}

bool ServiceEntry::isClientOnly(const cloud::ValueMap &entry)
{
    const cloud::Value *value = entry.find(QStringLiteral("visibleTo"));
    // An explicit null counts the same as an absent key.
    return value && !value->isNull();
}

QStringList ServiceEntry::packServiceNames(const cloud::ValueMap &pack)
{
    return texts(pack, QStringLiteral("services"));
}
