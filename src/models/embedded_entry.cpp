/*
 * Reads values of uncertain type out of one stored map without throwing on a wrong type, unlike
 * DocumentReader. The readers go through present(), which treats a null like a missing key, and
 * check the stored type before they convert.
 */
#include "models/embedded_entry.h"

using cloud::Value;

const Value *EmbeddedEntry::present(const QString &key) const
{
    const Value *value = m_entry.find(key);
    return value && !value->isNull() ? value : nullptr;
}

std::optional<QString> EmbeddedEntry::text(const QString &key) const
{
    const Value *value = present(key);
    // Checked before converting, so a stored number 5 gives nothing rather than "5".
    if (!value || value->type() != Value::Type::String)
        return std::nullopt;
    return value->toString();
}

QString EmbeddedEntry::text(const QString &key, const QString &fallback) const
{
    // The fallback also replaces a value of another type, but a stored empty text is kept.
    return text(key).value_or(fallback);
}

std::optional<double> EmbeddedEntry::number(const QString &key) const
{
    const Value *value = present(key);
    if (!value || !value->isNumber())
        return std::nullopt;
    return value->toDouble();
}

bool EmbeddedEntry::isTrue(const QString &key) const
{
    const Value *value = present(key);
    // The text "true" and the number 1 both give false.
    return value && value->type() == Value::Type::Boolean && value->toBool();
}

QStringList EmbeddedEntry::texts(const QString &key) const
{
    QStringList result;
    // Skipped elements leave no gap: ["a", 3, "b"] gives "a", "b", so positions here may differ
    // from those in list().
    for (const Value &element : list(key)) {
        if (element.type() == Value::Type::String)
            result.append(element.toString());
    }
    return result;
}

cloud::ValueList EmbeddedEntry::list(const QString &key) const
{
    const Value *value = present(key);
    if (!value || value->type() != Value::Type::Array)
        return {};
    return value->toList();
}

QString EmbeddedEntry::serviceName() const
{
    // An empty `name` is still a text and wins; `title` is read only when `name` is missing, null
    // or not a text.
    if (const auto name = text(QStringLiteral("name")))
        return *name;
    return text(QStringLiteral("title"), QString());
}

bool EmbeddedEntry::isClientOnly() const
{
    // Only presence counts: an empty list, or a value that is no list, also makes the service
    // client-only.
    return present(QStringLiteral("visibleTo")) != nullptr;
}
