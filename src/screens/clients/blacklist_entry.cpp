/*
 * Reads the salon document's blacklist array into entries for the list, and builds the map that
 * blocking adds. Reading is tolerant: an element that isn't a map is dropped, and a field of the
 * wrong type counts as missing. Each entry keeps its raw value beside the parsed fields.
 */
#include "screens/clients/blacklist_entry.h"

#include <QHash>

namespace {

std::optional<QString> textOf(const cloud::ValueMap &map, const QString &key)
{
    const cloud::Value *value = map.find(key);
    if (!value || value->type() != cloud::Value::Type::String)
        return std::nullopt;
    return value->toString();
}

} // namespace

QList<BlacklistEntry> BlacklistEntry::listOf(const cloud::ValueMap &salon)
{
    QList<BlacklistEntry> entries;
    const cloud::Value *list = salon.find(QStringLiteral("blacklist"));
    if (!list || list->type() != cloud::Value::Type::Array)
        return entries;
    QHash<QString, int> seen;
    for (const cloud::Value &element : list->toList()) {
        if (element.type() != cloud::Value::Type::Map)
            continue;
        const cloud::ValueMap &map = element.toMap();
        BlacklistEntry entry;
        entry.stored = element;
        entry.name = textOf(map, QStringLiteral("name"));
        entry.phone = textOf(map, QStringLiteral("phone")).value_or(QString());
        const cloud::Value *blockedAt = map.find(QStringLiteral("blockedAt"));
        if (blockedAt && blockedAt->type() == cloud::Value::Type::Timestamp)
            entry.blockedAt = blockedAt->toTimestamp();
        // The separator keeps neighbouring fields apart, so name "ab" with phone "c" and name "a"
        // with phone "bc" give different keys.
        const QString base = entry.name.value_or(QString()) + QChar(0x1F) + entry.phone + QChar(0x1F)
            + (entry.blockedAt ? QStringLiteral("%1.%2").arg(entry.blockedAt->seconds).arg(entry.blockedAt->nanos)
                               : QString());
        // Equal elements would share a base, so a running number completes the key: two identical
        // entries end in 0 and 1, a lone one in 0.
        const int occurrence = seen[base]++;
        entry.key = base + QChar(0x1F) + QString::number(occurrence);
        entries.append(entry);
    }
    return entries;
}

cloud::ValueMap BlacklistEntry::newEntry(const QString &name, const QString &phone, const cloud::Timestamp &blockedAt)
{
    return cloud::ValueMap{
        {QStringLiteral("name"), name},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("blockedAt"), blockedAt},
    };
}
