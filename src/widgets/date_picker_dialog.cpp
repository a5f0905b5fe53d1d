/*
 * Lets the owner pick one day from a range, optionally narrowed by a predicate. isSelectable is
 * the single test behind the greyed cells, the selection and both ways of confirming. The calendar
 * widget knows only the range, so select follows its selection and moves it back when it lands on
 * a refused day; m_selected holds the day that OK returns. showDatePicker wraps the picker in a
 * dialog and awaits the date it is closed with.
 */
#include "widgets/date_picker_dialog.h"

#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "widgets/desktop_dialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPickerWidth = 380;

// Greys the days outside the offer.
class OfferedCalendar : public QCalendarWidget
{
public:
    OfferedCalendar(const DatePickerDialog *picker, QWidget *parent) : QCalendarWidget(parent), m_picker(picker) {}

protected:
    // A refused day is drawn entirely here, without the base class, so it gets no selection
    // highlight even when the calendar's own selection is briefly on it. The painter is shared
    // between cells, hence the save and restore.
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override
    {
        if (m_picker->isSelectable(date)) {
            QCalendarWidget::paintCell(painter, rect, date);
            return;
        }
        painter->save();
        painter->fillRect(rect, Qt::white);
        QFont font = AppFonts::text(13);
        painter->setFont(font);
        painter->setPen(QColor(0, 0, 0, 60));
        painter->drawText(rect, Qt::AlignCenter, locale().toString(date.day()));
        painter->restore();
    }

private:
    const DatePickerDialog *m_picker;
};

// Short day names where seven fit the picker's width, as in French; else one letter each, as
// Arabic's short names are whole words.
QCalendarWidget::HorizontalHeaderFormat dayNameFormat(const QLocale &locale, const QFont &font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        widest = qMax(widest, metrics.horizontalAdvance(locale.standaloneDayName(day, QLocale::ShortFormat)));
    constexpr int kCellMargin = 8;
    // The width left for one name: (380 - 2 * 24) / 7 gives 47 in whole pixels, less the margin of
    // 8 makes 39. A single short name wider than that switches the whole header to one letter.
    const int cell = (kPickerWidth - 2 * DesktopDialog::kBodyMargin) / 7 - kCellMargin;
    return widest <= cell ? QCalendarWidget::ShortDayNames : QCalendarWidget::SingleLetterDayNames;
}

} // namespace

DatePickerDialog::DatePickerDialog(DatePickerRequest request, QWidget *parent)
    : QWidget(parent), m_request(std::move(request)), m_calendar(new OfferedCalendar(this, this)),
      m_ok(new QPushButton(this))
{
    setObjectName(QStringLiteral("datePicker"));
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setLocale(m_request.locale);
    m_calendar->setFirstDayOfWeek(m_request.locale.firstDayOfWeek());
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(dayNameFormat(m_request.locale, m_calendar->font()));
    m_calendar->setDateRange(m_request.first, m_request.last);
    m_calendar->setMinimumHeight(280);

    auto *cancel = new QPushButton(translate("common_cancel", QStringLiteral("Annuler")), this);
    cancel->setObjectName(QStringLiteral("datePickerCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    m_ok->setObjectName(QStringLiteral("datePickerOk"));
    m_ok->setText(translate("common_ok", QStringLiteral("OK")));
    connect(cancel, &QPushButton::clicked, this, [this] { DesktopDialog::close(this); });
    // Checked again although the button is disabled for a refused initial day: the dialog must not
    // close with a day outside the offer.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (isSelectable(m_selected))
            DesktopDialog::close(this, QVariant(m_selected));
    });
    connect(m_calendar, &QCalendarWidget::clicked, this, &DatePickerDialog::select);
    // Moving with the keyboard changes the selection without a click, so this signal is needed
    // too. A mouse click may reach select through both signals, which is harmless, as the second
    // call stores the same day.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { select(m_calendar->selectedDate()); });
    // A double click or Enter confirms the day directly, without OK; on a refused day the picker
    // stays open.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate date) {
        if (isSelectable(date))
            DesktopDialog::close(this, QVariant(date));
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_calendar);
    column->addLayout(buttons);

    // std::clamp requires that `first` is not after `last`; the caller's request has to ensure it.
    // An initial day before the range becomes `first`, one after it `last`.
    const QDate initial = std::clamp(m_request.initial, m_request.first, m_request.last);
    m_selected = initial;
    m_calendar->setSelectedDate(initial);
    m_calendar->setCurrentPage(initial.year(), initial.month());
    // The initial day can lie within the range and still be refused by the predicate. OK then
    // stays disabled until select accepts a day.
    m_ok->setEnabled(isSelectable(initial));
}

bool DatePickerDialog::isSelectable(const QDate &date) const
{
    // The bounds come first, so the caller's predicate sees only valid days within the range.
    if (!date.isValid() || date < m_request.first || date > m_request.last)
        return false;
    return !m_request.selectable || m_request.selectable(date);
}

QDate DatePickerDialog::selectedDate() const
{
    return m_selected;
}

// With the 10th selected, a click on a refused 12th leaves m_selected alone and moves the calendar
// back to the 10th. If the initial day was itself refused there is no accepted day to return to,
// so the calendar is left as it is.
void DatePickerDialog::select(const QDate &date)
{
    if (isSelectable(date)) {
        m_selected = date;
        m_ok->setEnabled(true);
        return;
    }
    // A day that cannot be chosen does not keep the selection.
    if (m_calendar->selectedDate() != m_selected && isSelectable(m_selected)) {
        // Setting the date back would otherwise emit selectionChanged and enter select again from
        // within itself.
        const QSignalBlocker quiet(m_calendar);
        m_calendar->setSelectedDate(m_selected);
    }
}

QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *context, DatePickerRequest request)
{
    auto *picker = new DatePickerDialog(std::move(request));
    const std::optional<QDate> picked = co_await showDesktopDialog<QDate>(
        context, translate("common_date", QStringLiteral("Date")), picker, kPickerWidth);
    co_return picked;
}
