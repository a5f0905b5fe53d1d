/*
 * Converts opening hours between the stored map and seven editable days, and formats a stored day
 * for display. Reading for the editor and for display goes through the same two helpers, so both
 * treat a malformed entry alike.
 */
#include "screens/salon/working_week.h"

namespace {

const QString kIsOpen = QStringLiteral("isOpen");
const QString kOpen = QStringLiteral("open");
const QString kClose = QStringLiteral("close");

QString timeOr(const cloud::ValueMap &day, const QString &key, const QString &fallback)
{
    const cloud::Value value = day.value(key);
    return value.type() == cloud::Value::Type::String ? value.toString() : fallback;
}

// Strict about the type: a stored number 1 or text "true" counts as closed.
bool opens(const cloud::ValueMap &day)
{
    const cloud::Value value = day.value(kIsOpen);
    return value.type() == cloud::Value::Type::Boolean && value.toBool();
}

} // namespace

// Position i belongs to days[i] in both loops. The strings are also keys of the stored map, so
// they must not be translated.
const std::array<QString, 7> WorkingWeek::kDayKeys{
    QStringLiteral("lundi"),    QStringLiteral("mardi"),  QStringLiteral("mercredi"), QStringLiteral("jeudi"),
    QStringLiteral("vendredi"), QStringLiteral("samedi"), QStringLiteral("dimanche")};

WorkingWeek WorkingWeek::fromStored(const cloud::ValueMap &workingHours)
{
    WorkingWeek week;
    for (std::size_t i = 0; i < kDayKeys.size(); ++i) {
        const cloud::Value stored = workingHours.value(kDayKeys[i]);
        if (stored.type() != cloud::Value::Type::Map)
            continue;
        Day &day = week.days[i];
        day.stored = stored.toMap();
        day.isOpen = opens(day.stored);
        day.open = timeOr(day.stored, kOpen, kDefaultOpen);
        day.close = timeOr(day.stored, kClose, kDefaultClose);
    }
    return week;
}

cloud::ValueMap WorkingWeek::mergedInto(const cloud::ValueMap &workingHours) const
{
    cloud::ValueMap merged = workingHours;
    for (std::size_t i = 0; i < kDayKeys.size(); ++i) {
        const Day &day = days[i];
        // Starting from the entry as read keeps its other keys. A day that was missing has an
        // empty entry here and, if left unedited, is written as closed, 09:00 to 18:00.
        cloud::ValueMap entry = day.stored;
        entry.insert(kIsOpen, day.isOpen);
        entry.insert(kOpen, day.open);
        entry.insert(kClose, day.close);
        merged.insert(kDayKeys[i], entry);
    }
    return merged;
}

std::optional<QString> WorkingWeek::openingText(const cloud::Value &storedDay)
{
    if (storedDay.type() != cloud::Value::Type::Map || !opens(storedDay.toMap()))
        return std::nullopt;
    const cloud::ValueMap &day = storedDay.toMap();
    return timeOr(day, kOpen, kDefaultOpen) + QStringLiteral(" - ") + timeOr(day, kClose, kDefaultClose);
}
