#pragma once

#include "providers/owner_task.h"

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

// The dashboard's tasks to do: one row per kind of pending work with its count, each leading
// to the page where it is handled. Takes no room without tasks; folds at a click on its
// header, and remembers that in the preferences.
class OwnerTasksCard : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kCollapsedPreference = QStringLiteral("ownerTasksCollapsed");

    OwnerTasksCard(state::Container &container, std::shared_ptr<settings::Preferences> preferences,
                   QWidget *parent = nullptr);

    bool isCollapsed() const { return m_collapsed; }
    // The page that handles the task.
    static int pageIndexOf(OwnerTaskType type);

private:
    void toggleCollapsed();
    void refresh();
    void rebuildRows();

    state::Container &m_container;
    std::shared_ptr<settings::Preferences> m_preferences;
    QList<OwnerTask> m_tasks;
    bool m_collapsed = false;
    QAbstractButton *m_header;
    QLabel *m_title;
    QLabel *m_badge;
    QLabel *m_chevron;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
};
