#pragma once

#include "screens/salon/working_week.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class TimeDropdown;
class WriteGuard;

namespace ui {
class ToggleSwitch;
}

// The body of the opening-hours dialog: one line per day on a working copy of the week, and
// "Enregistrer", which hands the copy to `save` and closes the dialog once it is stored.
// Closing the dialog otherwise discards the copy.
class OpeningHoursEditor : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDialogWidth = 550;

    using Save = std::function<QCoro::Task<void>(WorkingWeek week)>;

    OpeningHoursEditor(WorkingWeek week, Save save, QWidget *parent = nullptr);

    const WorkingWeek &week() const { return m_week; }

private:
    struct DayLine
    {
        ui::ToggleSwitch *open = nullptr;
        TimeDropdown *opening = nullptr;
        QLabel *dash = nullptr;
        TimeDropdown *closing = nullptr;
        QLabel *closed = nullptr;
    };

    void showDay(std::size_t day);
    QCoro::Task<void> saveWeek();

    WorkingWeek m_week;
    Save m_save;
    std::array<DayLine, 7> m_lines;
    QPushButton *m_saveButton;
    WriteGuard *m_guard;
};
