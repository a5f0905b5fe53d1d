#pragma once

#include "models/appointment_model.h"
#include "models/salon_model.h"
#include "models/user_model.h"

#include <QList>
#include <QWidget>

#include <array>
#include <optional>

class QBoxLayout;
class QFrame;
class QLabel;
class QListView;
class QVBoxLayout;
class StatCard;
class TodayAppointmentsModel;

namespace state {
class Container;
template<typename T>
class AsyncValue;
} // namespace state
namespace ui {
class Card;
}

// The first page: the greeting, today's and the month's figures, the setup checklist and the
// tasks, today's appointments and the last seven days, one bar a day. It only reads.
class DashboardScreen : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardScreen(state::Container &container, QWidget *parent = nullptr);

Q_SIGNALS:
    // The page has shown its sources' latest values again.
    void refreshed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Source { Salon, Appointments, MonthRevenue, MonthCount, Count };
    struct SourceState
    {
        std::optional<QString> failure;
        bool delivered = false;
    };

    // What a refresh shows again; each source feeds some of them.
    enum Part : unsigned {
        Header = 1u << 0,
        TodayFigure = 1u << 1,
        MonthFigures = 1u << 2,
        TodayList = 1u << 3,
        Week = 1u << 4,
        Everything = (1u << 5) - 1,
    };

    template<typename T>
    void noteSource(Source source, const state::AsyncValue<T> &value);
    // The cells that one change reaches are shown together, by one refresh once they have all
    // been told, before anything else happens (a paint included).
    void scheduleRefresh(unsigned parts);
    void refreshDue();
    void refreshFailure();
    void refreshHeader();
    void refreshTodayFigure(const QList<AppointmentModel> &today);
    void refreshMonthFigures();
    void refreshToday(const QList<AppointmentModel> &today);
    void refreshWeek();
    QString currency() const;
    QList<AppointmentModel> todaysAppointments() const;

    state::Container &m_container;
    std::optional<UserModel> m_user;
    std::optional<SalonModel> m_salon;
    QList<AppointmentModel> m_appointments;
    double m_monthRevenue = 0.0;
    qint64 m_monthCompleted = 0;

    std::array<SourceState, std::size_t(Source::Count)> m_sources{};
    unsigned m_dueParts = 0;
    // Set while a refresh waits for the change under way to reach all its cells, and while the
    // constructor runs, which ends with one.
    bool m_refreshQueued = true;
    ui::Card *m_failure;
    QLabel *m_failureText;
    QWidget *m_content;
    QLabel *m_greeting;
    QLabel *m_date;
    QFrame *m_salonPill;
    QLabel *m_salonName;
    StatCard *m_todayCard;
    StatCard *m_revenueCard;
    StatCard *m_weekCard;
    QLabel *m_todayTitle;
    QLabel *m_weekTitle;
    QBoxLayout *m_sections;
    QVBoxLayout *m_todayList;
    QLabel *m_noToday;
    TodayAppointmentsModel *m_todayModel;
    QListView *m_todayView;
    std::array<QLabel *, 7> m_dayNames{};
    std::array<QWidget *, 7> m_bars{};
    std::array<QLabel *, 7> m_dayCounts{};
};
