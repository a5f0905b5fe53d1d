#pragma once

#include "models/appointment_model.h"
#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "services/database_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class QComboBox;
class QPushButton;
class WriteGuard;

namespace state {
class Container;
}

// One appointment's details, its status buttons and the choice of its member. Each action is
// one write, after which the dialog closes; a failed write is shown and the dialog stays.
class AppointmentDetailDialog : public QWidget
{
    Q_OBJECT
public:
    AppointmentDetailDialog(state::Container &container, AppointmentModel appointment, QList<TeamMemberModel> team,
                            std::optional<SalonModel> salon, QWidget *parent = nullptr);

    // The active members who do the service (those without services do every one); all the
    // active members when none does. In the team's order.
    static QList<TeamMemberModel> candidates(const QList<TeamMemberModel> &team, const QString &serviceName);
    // The statuses the buttons offer, in their order.
    static QStringList offeredStatuses(const QString &status);

    QComboBox *memberChoice() const { return m_memberChoice; }

private:
    QWidget *detailRow(const QString &label, QWidget *value);
    QPushButton *statusButton(const QString &status);
    QCoro::Task<> writeStatus(QString status);
    QCoro::Task<> chooseMember(int index);
    void finished();

    state::Container &m_container;
    AppointmentModel m_appointment;
    QList<TeamMemberModel> m_candidates;
    DatabaseService m_database;
    WriteGuard *m_guard;
    QComboBox *m_memberChoice = nullptr;
};

// Opens the detail of `appointment` over the window of `context`, with the team and the salon
// as last received, and returns at once.
void showAppointmentDetailDialog(QWidget *context, state::Container &container, const AppointmentModel &appointment);
