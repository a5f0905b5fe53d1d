#pragma once

#include "providers/setup_task.h"
#include "screens/dashboard/collapsible_card.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace state {
class Container;
}

// The setup checklist of the dashboard: one row per open setup step, each leading to the
// page where it is done and each dismissible.
class OwnerSetupCard : public CollapsibleCard
{
    Q_OBJECT
public:
    static inline const QString kCollapsedPreference = QStringLiteral("ownerSetupCollapsed");

    OwnerSetupCard(state::Container &container, std::shared_ptr<settings::Preferences> preferences,
                   QWidget *parent = nullptr);

    // The page that handles the step.
    static int pageIndexOf(SetupTaskKey key);

private:
    void rebuildRows();
    QCoro::Task<> dismiss(SetupTaskKey key);

    state::Container &m_container;
    QList<SetupTask> m_tasks;
};
