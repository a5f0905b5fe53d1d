/*
 * Edits a working copy of the week, one grid row per day. The switches and time lists write
 * straight into m_week, and showDay() brings a row in line with it. The save button passes a
 * snapshot of the week through the guard and closes the dialog only when that reports success.
 */
#include "screens/salon/opening_hours_editor.h"

#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/toggle_switch.h"
#include "screens/salon/time_dropdown.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "widgets/desktop_dialog.h"
#include "widgets/write_guard.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF94A3B8;

QString capitalised(const QString &text)
{
    // The guard for empty text returns it unchanged; otherwise "mardi" becomes "Mardi".
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

OpeningHoursEditor::OpeningHoursEditor(WorkingWeek week, Save save, QWidget *parent)
    : QWidget(parent), m_week(std::move(week)), m_save(std::move(save)), m_saveButton(new QPushButton(this)),
      m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("openingHoursEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(0, 1);
    const QString closedText = translate("common_closed", QStringLiteral("Fermé"));
    // One index ties everything together: the day key, the entry in m_week.days, the widgets in
    // m_lines and the grid row. The key list must not be longer than the seven lines.
    for (std::size_t i = 0; i < WorkingWeek::kDayKeys.size(); ++i) {
        const QString &key = WorkingWeek::kDayKeys[i];
        const int row = int(i);
        // The stored day names, in every interface language.
        auto *name =
            ui::elidedLabel(QStringLiteral("hoursDay_") + key, AppFonts::text(14, QFont::DemiBold), kText, this);
        name->setText(capitalised(key));
        grid->addWidget(name, row, 0);

        DayLine &line = m_lines[i];
        line.open = new ui::ToggleSwitch(this);
        line.open->setObjectName(QStringLiteral("hoursOpen_") + key);
        line.open->setText(capitalised(key));
        // Set before the signal is connected, so filling in the stored state does not run the
        // handler. The showDay() at the end of the loop body does that work instead.
        line.open->setChecked(m_week.days[i].isOpen);
        grid->addWidget(line.open, row, 1);

        line.opening = new TimeDropdown(this);
        line.opening->setObjectName(QStringLiteral("hoursOpenTime_") + key);
        line.opening->setAccessibleName(capitalised(key));
        line.dash = ui::plainLabel(QStringLiteral("hoursDash_") + key, AppFonts::text(14), kText, this);
        line.dash->setText(QStringLiteral("-"));
        line.closing = new TimeDropdown(this);
        line.closing->setObjectName(QStringLiteral("hoursCloseTime_") + key);
        line.closing->setAccessibleName(capitalised(key));
        line.closed = ui::plainLabel(QStringLiteral("hoursClosed_") + key, AppFonts::text(14), kGrey, this);
        line.closed->setText(closedText);
        // A closed day keeps the room of its hours: opening one moves no switch sideways.
        for (QWidget *time : {static_cast<QWidget *>(line.opening), static_cast<QWidget *>(line.dash),
                              static_cast<QWidget *>(line.closing)}) {
            // sizePolicy() returns a copy, so the change takes effect only once it is set back on
            // the widget.
            QSizePolicy policy = time->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            time->setSizePolicy(policy);
        }
        grid->addWidget(line.opening, row, 2);
        grid->addWidget(line.dash, row, 3);
        grid->addWidget(line.closing, row, 4);
        // Spans the same columns as the two times and the dash. They can share the cells because
        // showDay() shows either the times or this label.
        grid->addWidget(line.closed, row, 2, 1, 3);

        // Only the open flag changes here: the day's times stay in the copy, so closing a day and
        // opening it again brings back the same hours. The index is captured by value because the
        // loop variable is gone when the signal comes.
        connect(line.open, &ui::ToggleSwitch::toggled, this, [this, i](bool open) {
            m_week.days[i].isOpen = open;
            showDay(i);
        });
        connect(line.opening, &TimeDropdown::chosen, this,
                [this, i](const QString &time) { m_week.days[i].open = time; });
        connect(line.closing, &TimeDropdown::chosen, this,
                [this, i](const QString &time) { m_week.days[i].close = time; });
        showDay(i);
    }
    layout->addLayout(grid);

    m_saveButton->setObjectName(QStringLiteral("hoursSaveButton"));
    m_saveButton->setText(translate("common_save", QStringLiteral("Enregistrer")));
    layout->addWidget(m_saveButton);
    m_guard->addControl(m_saveButton);
    // The returned task is dropped; saveWeek() runs on by itself and has to deal with its own
    // exceptions.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveWeek(); });
}

void OpeningHoursEditor::showDay(std::size_t day)
{
    const WorkingWeek::Day &hours = m_week.days[day];
    DayLine &line = m_lines[day];
    // Showing a time reports nothing: a time off the list stays in the copy as stored.
    line.opening->setValue(hours.open);
    line.closing->setValue(hours.close);
    for (QWidget *time : {static_cast<QWidget *>(line.opening), static_cast<QWidget *>(line.dash),
                          static_cast<QWidget *>(line.closing)})
        time->setVisible(hours.isOpen);
    line.closed->setVisible(!hours.isOpen);
}

QCoro::Task<void> OpeningHoursEditor::saveWeek()
{
    // The dialog may be closed while the save is under way, which destroys this editor. After the
    // wait it may be reached only through this pointer.
    const QPointer<OpeningHoursEditor> self(this);
    try {
        // The week and the callback are copied before the wait: edits made during the save do not
        // change what is stored, and the work needs nothing from the editor.
        const WorkingWeek week = m_week;
        const Save save = m_save;
        // Tasks are made in statements of their own, never inside a co_await expression.
        QCoro::Task<bool> running = m_guard->run([save, week] { return save(week); });
        // The guard's answer decides: after false, or an exception, which is swallowed below, the
        // dialog stays open with the edits in place.
        const bool saved = co_await std::move(running);
        if (self && saved)
            DesktopDialog::close(self);
    } catch (...) {}
}
