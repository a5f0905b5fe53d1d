#pragma once

#include "models/salon_model.h"
#include "models/team_member_model.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QPushButton;
class ServicePicker;
class WriteGuard;

namespace state {
class Container;
}

// The content of a member's dialog: the role, read only, the services the member performs,
// "Enregistrer" for those services and "Supprimer le membre" after a confirmation.
class MemberForm : public QWidget
{
    Q_OBJECT
public:
    MemberForm(state::Container &container, SalonModel salon, TeamMemberModel member, QWidget *parent = nullptr);

private:
    QCoro::Task<> save();
    QCoro::Task<> remove();

    state::Container &m_container;
    SalonModel m_salon;
    TeamMemberModel m_member;
    ServicePicker *m_services = nullptr;
    QPushButton *m_saveButton;
    QPushButton *m_deleteButton;
    WriteGuard *m_guard;
};
