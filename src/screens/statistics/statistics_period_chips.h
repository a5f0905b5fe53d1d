#pragma once

#include "providers/periods.h"

#include <QWidget>

#include <array>

namespace ui {
class ChoiceChip;
}

// One chip per statistics period, the selected one marked. A tap reports the chip's period,
// also for the chip already selected.
class StatisticsPeriodChips : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::array<StatisticsPeriod, 5> kPeriods{
        StatisticsPeriod::currentWeek, StatisticsPeriod::currentMonth, StatisticsPeriod::last3Months,
        StatisticsPeriod::last6Months, StatisticsPeriod::lastYear};

    explicit StatisticsPeriodChips(QWidget *parent = nullptr);

    void setSelected(StatisticsPeriod period);
    StatisticsPeriod selected() const { return m_selected; }

Q_SIGNALS:
    void periodChosen(StatisticsPeriod period);

private:
    void showTexts();
    void mark();

    std::array<ui::ChoiceChip *, kPeriods.size()> m_chips{};
    StatisticsPeriod m_selected = StatisticsPeriod::currentMonth;
};
