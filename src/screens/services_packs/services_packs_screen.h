#pragma once

#include "models/salon_model.h"
#include "models/team_member_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

class PacksTab;
class PriorityTab;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class ServicesTab;
class WriteGuard;

namespace state {
class Container;
}

// Page 4: the salon's catalogue in three tabs, its services, its packs and the priority of the
// members who perform each service. Everything lives in the salon document: edits start from the
// salon as last received and write a whole list back.
class ServicesPacksScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ServicesPacksScreen(state::Container &container, QWidget *parent = nullptr);

private:
    void refresh();
    void refreshTexts();
    void refreshShownTab();
    void addClicked();
    QCoro::Task<void> deleteService(qsizetype position);
    QCoro::Task<void> deletePack(qsizetype position);
    QCoro::Task<void> movePriority(qsizetype servicePosition, QList<TeamMemberModel> members, qsizetype index,
                                   int step);

    state::Container &m_container;
    std::optional<SalonModel> m_salon;
    QList<TeamMemberModel> m_team;
    WriteGuard *m_guard;

    QStackedWidget *m_body;
    QLabel *m_title;
    QPushButton *m_add;
    QTabBar *m_tabs;
    QStackedWidget *m_tabPages;
    ServicesTab *m_services;
    PacksTab *m_packs;
    PriorityTab *m_priority;
};
