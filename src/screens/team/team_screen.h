#pragma once

#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "platform/state/async_value.h"

#include <QWidget>

#include <optional>

class MemberGrid;
class QLabel;
class QPushButton;
class QStackedWidget;
class ServicePriorityView;

namespace state {
class Container;
}
namespace ui {
class ChoiceChip;
}

// The salon's team: the members as a grid of cards, or the members of each service in priority
// order. "Ajouter" opens the add dialog; a card opens the member's dialog.
class TeamScreen : public QWidget
{
    Q_OBJECT
public:
    enum class View { Members, Services };

    explicit TeamScreen(state::Container &container, QWidget *parent = nullptr);

    View view() const { return m_view; }

private:
    void setView(View view);
    void refreshGrid();
    void refreshServices();
    void showAddMember();
    void showEditMember(const TeamMemberModel &member);

    state::Container &m_container;
    View m_view = View::Members;
    state::AsyncValue<QList<TeamMemberModel>> m_team;
    state::AsyncValue<std::optional<SalonModel>> m_salon;

    QLabel *m_title;
    QPushButton *m_addButton;
    ui::ChoiceChip *m_byMember;
    ui::ChoiceChip *m_byService;
    QStackedWidget *m_views;
    QStackedWidget *m_gridStates;
    QLabel *m_gridError;
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    MemberGrid *m_grid;
    ServicePriorityView *m_services;
};
