#pragma once

#include "platform/cloud/database.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>

// Whether this installation is older than the lowest desktop version the cloud allows
// (`minDesktopVersion` of the document config/app).
class VersionService
{
public:
    // An offline start must not wait for ever on the read: past this, no update is forced.
    static constexpr std::chrono::milliseconds kReadLimit{10000};

    // The installed version against the default database. Never fails: anything that goes
    // wrong, and a read without answer within kReadLimit, gives false.
    static QCoro::Task<bool> needsForceUpdate();
    static QCoro::Task<bool> needsForceUpdate(cloud::Database database, QString installedVersion,
                                              std::chrono::milliseconds readLimit = kReadLimit);

    // Compares the first three dot-separated whole numbers, a missing one counting as 0.
    // Throws std::invalid_argument when a part of either text is not a whole number.
    static bool isVersionLower(const QString &current, const QString &minimum);
};
