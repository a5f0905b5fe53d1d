#pragma once

#include "platform/cloud/value.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the booking reads of one entry of a salon's `services` list. A key of another type
// than expected counts as absent.
class ServiceEntry
{
public:
    static constexpr qint64 kDefaultDuration = 30;

    static std::optional<QString> name(const cloud::ValueMap &entry);
    // How the booking shows and compares services: the name, else the title, else "".
    static QString key(const cloud::ValueMap &entry);
    static std::optional<QString> category(const cloud::ValueMap &entry);
    // Whole minutes, 30 when absent, within a day either side of zero.
    static qint64 duration(const cloud::ValueMap &entry);
    // 0 when absent.
    static double price(const cloud::ValueMap &entry);
    // Member identifiers or names, highest priority first.
    static QStringList memberPriority(const cloud::ValueMap &entry);
    // Client-only services carry visibleTo, even an empty list, and are never offered.
    static bool isClientOnly(const cloud::ValueMap &entry);

    // A pack's service names; empty when it has none.
    static QStringList packServiceNames(const cloud::ValueMap &pack);
};
