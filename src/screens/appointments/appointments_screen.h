#pragma once

#include "models/appointment_model.h"
#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "providers/periods.h"
#include "services/database_service.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QWidget>
#include <optional>

class AppointmentsListModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace state {
class Container;
}
namespace ui {
class ChoiceChip;
}

// The salon's appointments of a chosen period, narrowed by status and search text, newest
// first. A click on a row opens its detail; "Nouveau rendez-vous" books one.
class AppointmentsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AppointmentsScreen(state::Container &container, QWidget *parent = nullptr);

    AppointmentsListModel *model() const { return m_model; }
    QListView *list() const { return m_list; }

Q_SIGNALS:
    // A list of the period was received and is on show.
    void listShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openPeriod();
    void refresh();
    void refreshTexts();
    void setStatusFilter(const QString &status);
    void showAddAppointmentDialog();

    state::Container &m_container;
    DatabaseService m_database;
    std::optional<SalonModel> m_salon;
    QList<TeamMemberModel> m_team;
    AppointmentsPeriod m_period = AppointmentsPeriod::lastWeek;
    QString m_statusFilter = QStringLiteral("all");
    QString m_failure;
    bool m_received = false;

    AppointmentsListModel *m_model;
    QLabel *m_title;
    QLabel *m_count;
    QLineEdit *m_search;
    QMap<AppointmentsPeriod, ui::ChoiceChip *> m_periodChips;
    QHash<QString, ui::ChoiceChip *> m_statusChips;
    QPushButton *m_newButton;
    QStackedWidget *m_body;
    QListView *m_list;
    QLabel *m_empty;
    QWidget *m_waiting; // the progress ring
};
