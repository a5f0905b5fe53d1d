#pragma once

#include "platform/cloud/value.h"

#include <QString>

#include <array>
#include <optional>

// The salon's seven opening days as the hours editor changes them. Each day keeps the keys of
// its stored entry; only `isOpen`, `open` and `close` are the editor's.
struct WorkingWeek
{
    // Monday first, whatever the interface language.
    static const std::array<QString, 7> kDayKeys;
    static inline const QString kDefaultOpen = QStringLiteral("09:00");
    static inline const QString kDefaultClose = QStringLiteral("18:00");

    struct Day
    {
        bool isOpen = false;
        QString open = kDefaultOpen;
        QString close = kDefaultClose;
        cloud::ValueMap stored; // the entry as read, other keys included
    };

    std::array<Day, 7> days;

    // A day that is missing, or not a map, starts closed at the default times; a key of
    // another type takes its default.
    static WorkingWeek fromStored(const cloud::ValueMap &workingHours);
    // The stored hours with the seven days replaced by this week's; any other key unchanged.
    cloud::ValueMap mergedInto(const cloud::ValueMap &workingHours) const;

    // What the hours card shows for a stored day: "09:00 - 18:00" when it opens (an absent or
    // unreadable time as its default), nothing when it is closed.
    static std::optional<QString> openingText(const cloud::Value &storedDay);
};
