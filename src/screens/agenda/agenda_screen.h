#pragma once

#include "models/appointment_model.h"
#include "models/team_member_model.h"

#include <QDateTime>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <optional>

class AgendaColumns;
class AgendaHeader;
class AgendaTimeGutter;
class QLabel;
class QPushButton;
class QScrollArea;

namespace state {
class Container;
}
namespace ui {
class DragScroll;
class ScrollLink;
} // namespace ui

// The day's appointments on a time grid, one column per active team member, with the days
// before and after one click away. It writes nothing; a click on an appointment opens its
// detail.
class AgendaScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AgendaScreen(state::Container &container, QWidget *parent = nullptr);

    QDateTime selectedDate() const { return m_selected; }
    AgendaColumns *columns() const { return m_columns; }
    AgendaHeader *header() const { return m_header; }
    QScrollArea *gridScroll() const { return m_gridScroll; }
    QScrollArea *headerScroll() const { return m_headerScroll; }

    static bool isSameDay(const QDateTime &a, const QDateTime &b);

Q_SIGNALS:
    // The grid now shows the selected day's appointments as last received.
    void dayShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildToolbar();
    void setDate(const QDateTime &date);
    void stepDays(int days);
    void pickDate(const QLocale &locale);
    void refresh();
    void refreshToolbar();
    void layoutGrid();
    void tickClock();
    void scheduleTick();
    void openDetail(const AppointmentModel &appointment);

    state::Container &m_container;
    QDateTime m_selected;
    QList<AppointmentModel> m_appointments;
    QList<TeamMemberModel> m_team;
    bool m_appointmentsFailed = false;
    QString m_failure;
    bool m_showsToday = false;
    std::optional<bool> m_chevronsRightToLeft;

    QPushButton *m_todayButton = nullptr;
    QPushButton *m_dateButton = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_titleButton = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QLabel *m_error = nullptr;
    QScrollArea *m_headerScroll = nullptr;
    AgendaHeader *m_header = nullptr;
    QScrollArea *m_gridScroll = nullptr;
    AgendaColumns *m_columns = nullptr;
    AgendaTimeGutter *m_gutter = nullptr;
    ui::ScrollLink *m_scrollLink = nullptr;
    ui::DragScroll *m_dragScroll = nullptr;
    QTimer m_clockTick;
};
