#pragma once

#include "providers/setup_task.h"

#include "platform/state/cells.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace providers_detail {
QList<SetupTask> buildSetupTasks(state::Ref &ref);
}

// The features the salon has not set up and the owner has not dismissed, by priority; empty
// while there is no salon. Fails on a service whose name, title or memberPriority has the
// wrong type.
inline const state::Provider<QList<SetupTask>> setupTasksProvider{&providers_detail::buildSetupTasks};

// Adds the key's value name to the salon's dismissedSetupTasks, once.
QCoro::Task<void> dismissSetupTask(QString salonId, SetupTaskKey key);
