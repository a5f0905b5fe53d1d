#pragma once

#include "providers/owner_task.h"
#include "screens/dashboard/collapsible_card.h"

#include <QList>

#include <memory>

namespace state {
class Container;
}

// The dashboard's tasks to do: one row per kind of pending work with its count, each leading
// to the page where it is handled.
class OwnerTasksCard : public CollapsibleCard
{
    Q_OBJECT
public:
    static inline const QString kCollapsedPreference = QStringLiteral("ownerTasksCollapsed");

    OwnerTasksCard(state::Container &container, std::shared_ptr<settings::Preferences> preferences,
                   QWidget *parent = nullptr);

    // The page that handles the task.
    static int pageIndexOf(OwnerTaskType type);

private:
    void rebuildRows();

    state::Container &m_container;
    QList<OwnerTask> m_tasks;
};
