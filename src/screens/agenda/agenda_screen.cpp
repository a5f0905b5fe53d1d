/*
 * Builds the agenda page and keeps its toolbar, header band and grid on one selected day. Three
 * listeners copy the date, the appointments and the team from the container into members and call
 * refresh, which updates the toolbar and then lays out the grid. The buttons and the picker do not
 * change those members: they set the date provider or invalidate the other two, and the result
 * returns through the listeners. The grid is also laid out when its viewport changes, and a timer
 * moves the current-time line each minute.
 */
#include "screens/agenda/agenda_screen.h"

#include "platform/clock.h"
#include "platform/state/cells.h"
#include "platform/ui/divider.h"
#include "platform/ui/drag_scroll.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/scroll_link.h"
#include "providers/owner_providers.h"
#include "providers/team_providers.h"
#include "screens/agenda/agenda_columns.h"
#include "screens/agenda/agenda_geometry.h"
#include "screens/agenda/agenda_header.h"
#include "screens/agenda/agenda_time_gutter.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "widgets/appointment_detail_dialog.h"
#include "widgets/date_picker_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kIcon = 0xFF475569;
constexpr QRgb kDivider = 0xFFE2E8F0;
constexpr QRgb kError = 0xFFDC2626;
constexpr int kToolbarHeight = 64;
constexpr int kMinTickMs = 250;
constexpr int kMinuteMs = 60 * 1000;
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;
// These bound only the date picker; the arrows can step past them.
const QDate kPickerFirst(2020, 1, 1);
const QDate kPickerLast(2030, 1, 1);

QString languageCode()
{
    const auto table = AppLocalizations::current();
    return table ? table->languageCode() : QStringLiteral("fr");
}

QDateTime localNow()
{
    return Clock::now().toLocalTime();
}

// An outlined button of the toolbar, with an optional leading icon.
QPushButton *toolbarButton(const QString &objectName, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("outlined"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(AppFonts::text(13, QFont::DemiBold));
    if (!icon.isEmpty()) {
        button->setIcon(MaterialIcon::icon(icon, AppTheme::scheme().primary, 18));
        button->setIconSize(QSize(18, 18));
    }
    return button;
}

// An outlined square button with only an icon.
QPushButton *iconButton(const QString &objectName, QWidget *parent)
{
    auto *button = toolbarButton(objectName, QString(), parent);
    button->setFixedSize(38, 38);
    button->setIconSize(QSize(22, 22));
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 0; }"));
    return button;
}

QFrame *line(const QString &objectName, QWidget *parent, Qt::Orientation orientation)
{
    QFrame *frame = ui::divider(parent, QColor::fromRgba(kDivider), orientation);
    frame->setObjectName(objectName);
    return frame;
}

void watchTree(ui::DragScroll *drag, QWidget *root)
{
    // Reaches the widgets that exist at the call; those made later need another one, as layoutGrid
    // makes for the header.
    drag->watch(root);
    for (QWidget *child : root->findChildren<QWidget *>())
        drag->watch(child);
}

} // namespace

AgendaScreen::AgendaScreen(state::Container &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("agendaScreen"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildToolbar());
    column->addWidget(line(QStringLiteral("agendaToolbarDivider"), this, Qt::Horizontal));
    m_error = ui::plainLabel(QStringLiteral("agendaError"), AppFonts::text(13), kError, this);
    m_error->setContentsMargins(20, 8, 20, 8);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    // The grid: its columns scroll both ways; the gutter follows vertically, the header band
    // sideways, through one group of linked bars.
    m_gridScroll = new QScrollArea(this);
    m_gridScroll->setObjectName(QStringLiteral("agendaGridScroll"));
    m_gridScroll->setFrameShape(QFrame::NoFrame);
    m_gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The grid keeps its own size instead of the viewport's, so that it can be larger and scroll.
    m_gridScroll->setWidgetResizable(false);
    // Where the two bars meet (bottom left in right to left): the grid's white, not the
    // style's framed square.
    auto *barsCorner = new QWidget;
    barsCorner->setObjectName(QStringLiteral("agendaGridCorner"));
    barsCorner->setAutoFillBackground(true);
    barsCorner->setPalette(background);
    // The scroll area takes ownership of the corner widget, as setWidget does of the grid below;
    // hence neither is created with a parent.
    m_gridScroll->setCornerWidget(barsCorner);
    m_columns = new AgendaColumns;
    m_gridScroll->setWidget(m_columns);
    // A resize of the viewport and the coming or going of the vertical bar change the width left
    // for the columns; eventFilter then lays the grid out again.
    m_gridScroll->viewport()->installEventFilter(this);
    m_gridScroll->verticalScrollBar()->installEventFilter(this);

    m_headerScroll = new QScrollArea(this);
    m_headerScroll->setObjectName(QStringLiteral("agendaHeaderScroll"));
    m_headerScroll->setFrameShape(QFrame::NoFrame);
    // Though hidden, the bar still has a range and a value, and through these the link below
    // couples the band to the grid.
    m_headerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerScroll->setWidgetResizable(false);
    m_headerScroll->setFixedHeight(AgendaGeometry::kHeaderHeight);
    m_header = new AgendaHeader;
    m_headerScroll->setWidget(m_header);

    m_scrollLink = new ui::ScrollLink(this);
    m_scrollLink->add(m_gridScroll->horizontalScrollBar());
    m_scrollLink->add(m_headerScroll->horizontalScrollBar());
    m_dragScroll = new ui::DragScroll(m_gridScroll->horizontalScrollBar(), this);
    // A drag may start in the grid or in the band; it works on the grid's bar, and the link takes
    // the band along.
    watchTree(m_dragScroll, m_gridScroll->viewport());
    watchTree(m_dragScroll, m_headerScroll->viewport());
    connect(m_columns, &AgendaColumns::blockActivated, this, &AgendaScreen::openDetail);

    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    auto *corner = new QWidget(this);
    corner->setObjectName(QStringLiteral("agendaHeaderCorner"));
    // 57 pixels: the gutter's width and one more for the vertical line next to it, so that the
    // band starts where the grid does.
    corner->setFixedSize(AgendaGeometry::kGutterWidth + 1, AgendaGeometry::kHeaderHeight);
    headerRow->addWidget(corner);
    headerRow->addWidget(m_headerScroll);
    // The band has a fixed width; this takes up what is left of the row, such as the part above
    // the grid's vertical bar.
    headerRow->addStretch(1);
    column->addLayout(headerRow);
    column->addWidget(line(QStringLiteral("agendaHeaderDivider"), this, Qt::Horizontal));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_gutter = new AgendaTimeGutter(m_gridScroll->verticalScrollBar(), this);
    body->addWidget(m_gutter);
    body->addWidget(line(QStringLiteral("agendaGutterRule"), this, Qt::Vertical));
    body->addWidget(m_gridScroll, 1);
    column->addLayout(body, 1);

    // tickClock starts it again each time with a wait measured afresh from the clock, so delays do
    // not add up.
    m_clockTick.setSingleShot(true);
    connect(&m_clockTick, &QTimer::timeout, this, &AgendaScreen::tickClock);

    container.listen(
        agendaSelectedDateProvider, this,
        [this](const QDateTime &selected) {
            m_selected = selected;
            refresh();
        },
        true);
    container.listen(
        agendaDayAppointmentsProvider, this,
        [this](const state::AsyncValue<QList<AppointmentModel>> &value) {
            // The list may still be the former day's here; layoutGrid picks out what belongs to
            // the selected date.
            state::keepLatest(m_appointments, value);
            // A failed reload that still has a value shows no error line, and neither does a
            // failure while a new attempt is loading.
            m_appointmentsFailed = value.hasError() && !value.hasValue() && !value.isLoading();
            m_failure = value.hasError() ? failureMessage(value.error()) : QString();
            refresh();
        },
        true);
    container.listen(
        ownerTeamProvider, this,
        [this](const state::AsyncValue<QList<TeamMemberModel>> &value) {
            state::keepLatest(m_team, value);
            refresh();
        },
        true);
    ui::retranslateWith(this, [this] { refreshToolbar(); });
    scheduleTick();
}

// Makes the buttons without their texts. refreshToolbar supplies these, the tooltips and the
// chevrons, so a new language or day needs no new widgets.
QWidget *AgendaScreen::buildToolbar()
{
    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("agendaToolbar"));
    toolbar->setFixedHeight(kToolbarHeight);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(8);

    m_todayButton = toolbarButton(QStringLiteral("agendaTodayButton"), QString(), toolbar);
    connect(m_todayButton, &QPushButton::clicked, this, [this] { setDate(localNow()); });
    m_dateButton = toolbarButton(QStringLiteral("agendaDateButton"), QStringLiteral("calendar_today"), toolbar);
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(QLocale(QLocale::French, QLocale::France)); });
    m_previousButton = iconButton(QStringLiteral("agendaPreviousDay"), toolbar);
    connect(m_previousButton, &QPushButton::clicked, this, [this] { stepDays(-1); });
    m_nextButton = iconButton(QStringLiteral("agendaNextDay"), toolbar);
    connect(m_nextButton, &QPushButton::clicked, this, [this] { stepDays(1); });

    m_titleButton = new QPushButton(toolbar);
    m_titleButton->setObjectName(QStringLiteral("agendaTitle"));
    m_titleButton->setProperty("variant", QStringLiteral("text"));
    m_titleButton->setCursor(Qt::PointingHandCursor);
    m_titleButton->setFont(AppFonts::text(18, QFont::Bold));
    m_titleButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(QColor::fromRgba(kText).name()));
    connect(m_titleButton, &QPushButton::clicked, this, [this] { pickDate(QLocale(languageCode())); });

    m_refreshButton = iconButton(QStringLiteral("agendaRefresh"), toolbar);
    m_refreshButton->setIcon(MaterialIcon::icon(QStringLiteral("refresh"), QColor::fromRgba(kIcon), 22));
    connect(m_refreshButton, &QPushButton::clicked, this, [this] {
        m_container.invalidate(agendaDayAppointmentsProvider);
        m_container.invalidate(ownerTeamProvider);
    });

    row->addWidget(m_todayButton);
    row->addSpacing(4);
    row->addWidget(m_dateButton);
    row->addWidget(m_previousButton);
    row->addWidget(m_nextButton);
    row->addSpacing(8);
    row->addWidget(m_titleButton);
    row->addStretch(1);
    row->addWidget(m_refreshButton);
    return toolbar;
}

// Compares the dates as each value holds them, without converting time zones, so both should be
// local. 23:30 and 00:10 are different days though 40 minutes apart.
bool AgendaScreen::isSameDay(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date();
}

// Leaves m_selected alone: it changes in the provider's listener, so a date set from elsewhere
// takes the same path.
void AgendaScreen::setDate(const QDateTime &date)
{
    m_container.set(agendaSelectedDateProvider, date);
}

void AgendaScreen::stepDays(int days)
{
    // By calendar days: a day of 23 or 25 hours still leads to the next date, at the same time.
    setDate(m_selected.addDays(days));
}

// Opens the picker and does not wait for the choice; the date is set later, when the coroutine
// goes on. The date button passes French as the locale, the title button the app's language.
void AgendaScreen::pickDate(const QLocale &locale)
{
    QPointer<AgendaScreen> self(this);
    // The lambda must capture nothing: it is a temporary, gone when pickDate returns, whereas its
    // parameters are copied into the coroutine's frame and live until it ends.
    [](QPointer<AgendaScreen> page, QLocale pickerLocale) -> QCoro::Task<> {
        try {
            DatePickerRequest request{page->m_selected.date(), kPickerFirst, kPickerLast, pickerLocale, {}};
            const std::optional<QDate> picked = co_await showDatePicker(page, request);
            // The screen can be destroyed while the picker is open, so page is tested after the
            // wait and before its use. Without a pick the date stays as it was.
            if (!page || !picked)
                co_return;
            page->setDate(QDateTime(*picked, QTime(0, 0), Qt::LocalTime));
        } catch (...) {
            // The picker only reads: nothing to undo.
        }
    }(self, locale);
}

void AgendaScreen::openDetail(const AppointmentModel &appointment)
{
    showAppointmentDetailDialog(this, m_container, appointment);
}

// Sets m_showsToday, which layoutGrid reads, so it has to run first when the date changes. It also
// runs alone, for a retranslation and from tickClock.
void AgendaScreen::refreshToolbar()
{
    const QLocale locale(languageCode());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_showsToday = isSameDay(m_selected, localNow());
    m_todayButton->setText(translate("agenda_today_button", QStringLiteral("Aujourd'hui")));
    m_todayButton->setVisible(!m_showsToday);
    m_dateButton->setText(locale.toString(m_selected.date(), QStringLiteral("d MMM yyyy")));
    m_titleButton->setText(locale.toString(m_selected.date(), QStringLiteral("dddd d MMMM")));
    // The chevrons point along the reading direction; drawn again only when it changes.
    if (m_chevronsRightToLeft != rightToLeft) {
        m_chevronsRightToLeft = rightToLeft;
        const QColor iconColor = QColor::fromRgba(kIcon);
        m_previousButton->setIcon(MaterialIcon::icon(
            rightToLeft ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"), iconColor, 22));
        m_nextButton->setIcon(MaterialIcon::icon(
            rightToLeft ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), iconColor, 22));
    }
    const QString previous = translate("agenda_previous_day", QStringLiteral("Jour précédent"));
    const QString next = translate("agenda_next_day", QStringLiteral("Jour suivant"));
    m_previousButton->setAccessibleName(previous);
    m_previousButton->setToolTip(previous);
    m_nextButton->setAccessibleName(next);
    m_nextButton->setToolTip(next);
    const QString refresh = translate("common_refresh", QStringLiteral("Actualiser"));
    m_refreshButton->setAccessibleName(refresh);
    m_refreshButton->setToolTip(refresh);
    m_error->setVisible(m_appointmentsFailed);
    m_error->setText(errorLine(m_failure));
}

// Appointments or a team that arrive before the first valid date are only stored; the refresh for
// that date draws them. dayShown comes last, so that its receivers find toolbar and grid up to
// date.
void AgendaScreen::refresh()
{
    if (!m_selected.isValid())
        return;
    refreshToolbar();
    layoutGrid();
    Q_EMIT dayShown();
}

// One list of active members and one width feed both the header and the grid, so that cell i
// stands over column i. Runs for new data and for a new viewport width alike; the callers first
// check that the date is valid.
void AgendaScreen::layoutGrid()
{
    QList<TeamMemberModel> active;
    for (const TeamMemberModel &member : std::as_const(m_team)) {
        if (member.isActive)
            active.append(member);
    }
    // While the new day loads, the cell still holds the day before: only the selected date's
    // appointments are drawn. Stored times are wall-clock fields in UTC, so their date is
    // their day since the epoch; a list all on that day is taken as it is, and of another
    // only those of the day are copied.
    const qint64 day = QDate(1970, 1, 1).daysTo(m_selected.date());
    auto onDay = [day](const AppointmentModel &appointment) {
        const qint64 seconds = appointment.dateTime.seconds;
        // Rounds down, where plain division would round towards zero: second -1 gives (-1 - 86399)
        // / 86400 = -1, the day before the epoch, and not 0. Second -86400 gives -172799 / 86400,
        // also -1.
        return (seconds >= 0 ? seconds : seconds - (kSecondsPerDay - 1)) / kSecondsPerDay == day;
    };
    QList<AppointmentModel> shown;
    if (std::all_of(m_appointments.cbegin(), m_appointments.cend(), onDay)) {
        // Taken for an empty list too, as all_of is true there. The assignment shares the list's
        // data.
        shown = m_appointments;
    } else {
        for (const AppointmentModel &appointment : std::as_const(m_appointments)) {
            if (onDay(appointment))
                shown.append(appointment);
        }
    }
    const int available = m_gridScroll->viewport()->width();
    const double width = AgendaGeometry::columnWidth(available, int(active.size()));
    m_header->setMembers(active, width);
    // setMembers may just have made new avatars, and a drag that starts on one has to be noticed
    // as well.
    watchTree(m_dragScroll, m_header);
    m_columns->setColumns(shown, AgendaGeometry::distribute(shown, active), width);
    // Without a value the line goes away: on any day but today, and at times that nowLineTop does
    // not cover.
    m_columns->setNowLineTop(m_showsToday ? AgendaGeometry::nowLineTop(localNow().time()) : std::nullopt);
    // The band spans exactly the grid's viewport, so both bars share one range.
    m_headerScroll->setFixedWidth(available);
}

void AgendaScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LayoutDirectionChange)
        return;
    // The header band's bar is hidden, so nothing moves its viewport on a change of direction and
    // its content stays where the old direction put it: a step of its bar and back places it again.
    QScrollBar *bar = m_headerScroll->horizontalScrollBar();
    // With nothing to scroll, setValue would hold the step at the value it already has.
    if (bar->minimum() == bar->maximum())
        return;
    // The step has to stay in the range to count as a change: from 0 to 400, a value of 0 goes to
    // 1 and back, 400 to 399 and back.
    const int value = bar->value();
    bar->setValue(value > bar->minimum() ? value - 1 : value + 1);
    bar->setValue(value);
}

bool AgendaScreen::eventFilter(QObject *watched, QEvent *event)
{
    const bool viewportResized = watched == m_gridScroll->viewport() && event->type() == QEvent::Resize;
    const bool barShownOrHidden = watched == m_gridScroll->verticalScrollBar()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide);
    // The filters are set in the constructor before the header exists; while there is no valid
    // date, such an early event does not get as far as layoutGrid.
    if ((viewportResized || barShownOrHidden) && m_selected.isValid())
        layoutGrid();
    return QWidget::eventFilter(watched, event);
}

void AgendaScreen::scheduleTick()
{
    const int intoMinute = int(Clock::now().time().msecsSinceStartOfDay() % kMinuteMs);
    // At 12 seconds into the minute the wait is 48000 ms. A timer may fire slightly early: at 59.9
    // seconds the remaining 100 ms are raised to 250, which leads past the minute instead of into
    // a run of tiny waits.
    m_clockTick.start(std::max(kMinTickMs, kMinuteMs - intoMinute));
}

void AgendaScreen::tickClock()
{
    const bool today = isSameDay(m_selected, localNow());
    // At midnight the day on show stops being today, or the next one becomes it, and the today
    // button has to follow. On other ticks only the line is updated.
    if (today != m_showsToday)
        refreshToolbar();
    m_columns->setNowLineTop(today ? AgendaGeometry::nowLineTop(localNow().time()) : std::nullopt);
    scheduleTick();
}
