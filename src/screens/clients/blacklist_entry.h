#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <QString>

#include <optional>

// One blocked client of the salon's `blacklist`, with the stored map kept as read: removing it
// removes exactly that element, its timestamp to the microsecond.
struct BlacklistEntry
{
    cloud::Value stored;
    QString key; // unique in its list, for the view
    std::optional<QString> name;
    QString phone;
    std::optional<cloud::Timestamp> blockedAt;

    // The elements of a salon document's `blacklist` that are maps, in their stored order; an
    // absent field or document gives none.
    static QList<BlacklistEntry> listOf(const cloud::ValueMap &salon);
    // The element that blocking writes.
    static cloud::ValueMap newEntry(const QString &name, const QString &phone, const cloud::Timestamp &blockedAt);
};
