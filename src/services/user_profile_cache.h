#pragma once

#include "platform/cloud/database.h"

#include <QCoro/QCoroTask>
#include <optional>

// The clients' `users` documents, read once per client until cleared: concurrent callers
// for one client share the same read, and a read that found nothing or failed is kept too.
class UserProfileCache
{
public:
    // Nothing for a missing or unreadable profile; never fails.
    static QCoro::Task<std::optional<cloud::ValueMap>> fetch(cloud::Database database, QString clientId);
    static void clear();
};
