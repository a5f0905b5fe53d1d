#pragma once

#include "providers/setup_task.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace settings {
class Preferences;
}
namespace state {
class Container;
}

// The setup checklist of the dashboard: one row per open setup step, each leading to the
// page where it is done and each dismissible. Takes no room when no step is open; folds at a
// click on its header, and remembers that in the preferences.
class OwnerSetupCard : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kCollapsedPreference = QStringLiteral("ownerSetupCollapsed");

    OwnerSetupCard(state::Container &container, std::shared_ptr<settings::Preferences> preferences,
                   QWidget *parent = nullptr);

    bool isCollapsed() const { return m_collapsed; }
    // The page that handles the step.
    static int pageIndexOf(SetupTaskKey key);

private:
    void toggleCollapsed();
    void refresh();
    void rebuildRows();
    QCoro::Task<> dismiss(SetupTaskKey key);

    state::Container &m_container;
    std::shared_ptr<settings::Preferences> m_preferences;
    QList<SetupTask> m_tasks;
    bool m_collapsed = false;
    QAbstractButton *m_header;
    QLabel *m_title;
    QLabel *m_badge;
    QLabel *m_chevron;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
};
