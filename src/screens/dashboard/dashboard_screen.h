#pragma once

#include "models/appointment_model.h"
#include "models/salon_model.h"
#include "models/user_model.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class AppointmentTile;
class QBoxLayout;
class QFrame;
class QLabel;
class QVBoxLayout;
class StatCard;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Source { Salon, Appointments, MonthRevenue, MonthCount, Count };
    struct SourceState
    {
        std::optional<QString> failure;
        bool delivered = false;
    };

    template<typename T>
    void noteSource(Source source, const state::AsyncValue<T> &value);
    void refreshFailure();
    void refresh();
    void refreshHeader();
    void refreshFigures(const QList<AppointmentModel> &today);
    void refreshToday(const QList<AppointmentModel> &today);
    void refreshWeek();
    QString currency() const;
    QList<AppointmentModel> todaysAppointments() const;

    std::optional<UserModel> m_user;
    std::optional<SalonModel> m_salon;
    QList<AppointmentModel> m_appointments;
    double m_monthRevenue = 0.0;
    qint64 m_monthCompleted = 0;

    std::array<SourceState, std::size_t(Source::Count)> m_sources{};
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
    QHash<QString, QPointer<AppointmentTile>> m_tiles;
    std::array<QLabel *, 7> m_dayNames{};
    std::array<QWidget *, 7> m_bars{};
    std::array<QLabel *, 7> m_dayCounts{};
};
