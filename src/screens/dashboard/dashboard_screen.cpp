/*
 * Builds the owner's dashboard once, then updates it in parts as five observed values change. Each
 * listener stores its value and marks the parts that depend on it; scheduleRefresh() gathers the
 * marks into one queued refresh, and refreshDue() redraws the marked parts and emits refreshed().
 * The appointments feed both today's list, which follows the computer's date, and the seven-day
 * summary, which follows the salon's clock. Errors are tracked per source, to decide between
 * showing the last known figures under an error line and hiding them altogether. A language change
 * marks every part and redraws at once.
 */
#include "screens/dashboard/dashboard_screen.h"

#include "platform/clock.h"
#include "platform/settings/preferences.h"
#include "platform/state/cells.h"
#include "platform/ui/card.h"
#include "platform/ui/divider.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/rounded_fill.h"
#include "providers/auth_providers.h"
#include "providers/owner_providers.h"
#include "screens/dashboard/owner_setup_card.h"
#include "screens/dashboard/owner_tasks_card.h"
#include "screens/dashboard/today_appointments_model.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "utils/failure_message.h"
#include "utils/timezone_helper.h"
#include "widgets/appointment_tile.h"
#include "widgets/page_frame.h"
#include "widgets/ratio_bar.h"
#include "widgets/stat_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The least width of the day names' column; refreshWeek() widens it when a name needs more.
constexpr int kDayNameWidth = 44;
constexpr QRgb kAccent = 0xFF558148;
constexpr QRgb kTodayBar = 0xFF6A9B5C;
constexpr QRgb kOtherBar = 0xFFA3C898;
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kDivider = 0xFFF1F5F9;
constexpr QRgb kPillGrey = 0xFFF1F5F9;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kBlue = 0xFF2196F3;
// Days can have a fixed length here because the week is reckoned in UTC, which has no clock
// changes.
constexpr qint64 kDaySeconds = 86400;
// 20 px between the visible edges of two cards, whose shadow margins add to the spacing.
constexpr int kCardGap = 20 - 2 * ui::Card::kShadowMargin;
// Below this page width three fifths of it cannot hold an appointment's row (time, client,
// member, price and status): the week goes under today's appointments.
constexpr int kSideBySideMinWidth = 880;
constexpr QRgb kFailureFill = 0xFFFDECEC;
constexpr QRgb kFailureBorder = 0xFFF5C2C2;
constexpr QRgb kFailureText = 0xFFC62828;

// A white card with an icon and a title over a divider, then its body.
ui::Card *sectionCard(const QString &objectName, const QString &icon, QLabel **title, QVBoxLayout **body,
                      QWidget *parent)
{
    // The title label and the body layout go back through `title` and `body`, which must not be
    // null. The caller sets the title's text and fills the body.
    auto *card = new ui::Card(parent);
    card->setObjectName(objectName);
    card->setRadius(16);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 20, 14);
    header->setSpacing(10);
    auto *iconLabel = new QLabel(card);
    iconLabel->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(kAccent), 20));
    header->addWidget(iconLabel);
    *title = ui::plainLabel(objectName + QStringLiteral("Title"), AppFonts::text(16, QFont::Bold), kText, card);
    header->addWidget(*title, 1);
    column->addLayout(header);

    column->addWidget(ui::divider(card, QColor::fromRgba(kDivider)));

    *body = new QVBoxLayout;
    (*body)->setContentsMargins(20, 16, 20, 20);
    (*body)->setSpacing(8);
    // From here the card's column owns the body layout, so the pointer handed back lives as long
    // as the card.
    column->addLayout(*body);
    return card;
}

// French without a loaded table, to agree with the fallback texts given to translate().
QString languageCode()
{
    const auto table = AppLocalizations::current();
    return table ? table->languageCode() : QStringLiteral("fr");
}

// Takes the numbers of QDate::dayOfWeek(), 1 for Monday to 7 for Sunday; Sunday is the default
// case.
QString shortDayName(int dayOfWeek)
{
    switch (dayOfWeek) {
    case Qt::Monday: return translate("day_mon", QStringLiteral("Lun"));
    case Qt::Tuesday: return translate("day_tue", QStringLiteral("Mar"));
    case Qt::Wednesday: return translate("day_wed", QStringLiteral("Mer"));
    case Qt::Thursday: return translate("day_thu", QStringLiteral("Jeu"));
    case Qt::Friday: return translate("day_fri", QStringLiteral("Ven"));
    case Qt::Saturday: return translate("day_sat", QStringLiteral("Sam"));
    default: return translate("day_sun", QStringLiteral("Dim"));
    }
}

} // namespace

// The widgets are made first, without their texts, then the listeners are attached, and the
// refresh at the end fills everything in. That order matters: a refresh writes to all of these
// widgets.
DashboardScreen::DashboardScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_todayModel(new TodayAppointmentsModel(this))
{
    setObjectName(QStringLiteral("dashboardScreen"));
    // One object shared by the setup card and the tasks card below.
    auto preferences = std::make_shared<settings::Preferences>();

    PageFrame *frame = PageFrame::fill(this, QStringLiteral("dashboard"), 0);
    QWidget *page = frame->page();
    QVBoxLayout *column = frame->column();

    // Header: greeting and date, the salon's pill at the far end.
    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    // In line with the cards' visible edges.
    header->setContentsMargins(ui::Card::kShadowMargin, 0, ui::Card::kShadowMargin, 0);
    auto *greetingColumn = new QVBoxLayout;
    greetingColumn->setSpacing(4);
    m_greeting = ui::plainLabel(QStringLiteral("dashboardGreeting"), AppFonts::display(26, QFont::Bold), kText, page);
    m_date = ui::plainLabel(QStringLiteral("dashboardDate"), AppFonts::text(14), kGrey, page);
    greetingColumn->addWidget(m_greeting);
    greetingColumn->addWidget(m_date);
    header->addLayout(greetingColumn, 1);
    m_salonPill = new QFrame(page);
    m_salonPill->setObjectName(QStringLiteral("salonPill"));
    auto *pillRow = new QHBoxLayout(m_salonPill);
    pillRow->setContentsMargins(14, 8, 16, 8);
    pillRow->setSpacing(8);
    auto *dot = new QLabel(m_salonPill);
    dot->setObjectName(QStringLiteral("salonPillDot"));
    dot->setFixedSize(8, 8);
    ui::showRoundedFill(dot, QColor::fromRgba(kGreen), 4);
    pillRow->addWidget(dot);
    m_salonName =
        ui::plainLabel(QStringLiteral("salonPillName"), AppFonts::text(13, QFont::DemiBold), kText, m_salonPill);
    pillRow->addWidget(m_salonName);
    header->addWidget(m_salonPill, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addSpacing(24);

    // A source that failed before it delivered anything: its error, in place of figures that
    // would read as an empty salon.
    m_failure = new ui::Card(page);
    m_failure->setObjectName(QStringLiteral("dashboardFailure"));
    m_failure->setShadowVisible(false);
    m_failure->setFillColor(QColor::fromRgba(kFailureFill));
    m_failure->setBorderColor(QColor::fromRgba(kFailureBorder));
    m_failureText = ui::plainLabel(QStringLiteral("dashboardFailureText"), AppFonts::text(14, QFont::Medium),
                                   kFailureText, m_failure);
    m_failureText->setWordWrap(true);
    auto *failureRow = new QHBoxLayout(m_failure);
    failureRow->setContentsMargins(16, 12, 16, 12);
    failureRow->addWidget(m_failureText);
    m_failure->hide();
    // Placed outside m_content, so the error stays in view when refreshFailure() hides the
    // figures.
    column->addWidget(m_failure);

    // The cards are made inside it: moved there afterwards, each would take its style again.
    m_content = new QWidget(page);
    m_content->setObjectName(QStringLiteral("dashboardContent"));
    auto *body = new QVBoxLayout(m_content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addWidget(m_content);

    // Figures.
    auto *figures = new QHBoxLayout;
    figures->setSpacing(kCardGap);
    // Titles and values start empty: the refresh functions set them in the current language, and
    // again when it changes.
    m_todayCard =
        new StatCard(QString(), QString(), QStringLiteral("today"), QColor::fromRgba(kAccent), QString(), m_content);
    m_todayCard->setObjectName(QStringLiteral("todayAppointmentsCard"));
    m_revenueCard =
        new StatCard(QString(), QString(), QStringLiteral("payments"), QColor::fromRgba(kGreen), QString(), m_content);
    m_revenueCard->setObjectName(QStringLiteral("monthlyRevenueCard"));
    m_weekCard = new StatCard(QString(), QString(), QStringLiteral("trending_up"), QColor::fromRgba(kBlue), QString(),
                              m_content);
    m_weekCard->setObjectName(QStringLiteral("thisWeekCard"));
    for (StatCard *card : {m_todayCard, m_revenueCard, m_weekCard}) {
        // With its own width ignored and an equal stretch, each card gets a third of the row,
        // however long its texts are.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        figures->addWidget(card, 1);
    }
    body->addLayout(figures);
    body->addSpacing(kCardGap);

    body->addWidget(new OwnerSetupCard(container, preferences, m_content));
    body->addWidget(new OwnerTasksCard(container, preferences, m_content));

    // Today's appointments beside the seven days.
    auto *sections = new QBoxLayout(QBoxLayout::LeftToRight);
    m_sections = sections;
    sections->setSpacing(kCardGap);
    QVBoxLayout *weekBody = nullptr;
    ui::Card *todaySection =
        sectionCard(QStringLiteral("todaySection"), QStringLiteral("schedule"), &m_todayTitle, &m_todayList, m_content);
    ui::Card *weekSection =
        sectionCard(QStringLiteral("weekSection"), QStringLiteral("bar_chart"), &m_weekTitle, &weekBody, m_content);
    // The sections' own widths are ignored, so the 3 to 2 stretch alone divides the row: of 1000
    // px to share, 600 go to today and 400 to the week.
    todaySection->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    weekSection->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Aligned to the top, each section keeps its own height instead of growing to match the taller
    // one.
    sections->addWidget(todaySection, 3, Qt::AlignTop);
    sections->addWidget(weekSection, 2, Qt::AlignTop);
    body->addLayout(sections);
    // Installed once m_sections is set, because the filter uses it at the first resize.
    m_content->installEventFilter(this);
    column->addStretch(1);

    // This text and the list view share the section's body; refreshToday() shows one and hides the
    // other.
    m_noToday = ui::plainLabel(QStringLiteral("dashboardNoToday"), AppFonts::text(14), kLightGrey, todaySection);
    m_noToday->setAlignment(Qt::AlignCenter);
    m_noToday->setContentsMargins(0, 24, 0, 24);
    m_todayList->addWidget(m_noToday);
    // As high as its rows, inside the page's scrolling: only the rows in view are painted.
    m_todayView = new QListView(todaySection);
    m_todayView->setObjectName(QStringLiteral("todayList"));
    m_todayView->setModel(m_todayModel);
    m_todayView->setItemDelegate(new AppointmentTile(m_todayView));
    m_todayView->setFrameShape(QFrame::NoFrame);
    m_todayView->viewport()->setAutoFillBackground(false);
    // The view is made as high as all its rows, so it has nothing to scroll and the page does the
    // scrolling.
    m_todayView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_todayView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows must all have the same height: refreshToday() multiplies it to get the height of the
    // view.
    m_todayView->setUniformItemSizes(true);
    m_todayView->setSelectionMode(QAbstractItemView::NoSelection);
    m_todayView->setFocusPolicy(Qt::NoFocus);
    m_todayView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_todayView->hide();
    m_todayList->addWidget(m_todayView);

    weekBody->setSpacing(14);
    // Row 0 is the oldest day and row 6 is today, the same indexes as the counts in refreshWeek().
    for (int i = 0; i < 7; ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        m_dayNames[i] = ui::plainLabel(QStringLiteral("weekDay_%1").arg(i), AppFonts::text(13), kGrey, weekSection);
        m_dayNames[i]->setFixedWidth(kDayNameWidth);
        auto *bar = new RatioBar(weekSection);
        bar->setObjectName(QStringLiteral("weekBar_%1").arg(i));
        // refreshWeek() casts this entry back to RatioBar, so no other kind of widget may be
        // stored here.
        m_bars[i] = bar;
        m_dayCounts[i] = ui::plainLabel(QStringLiteral("weekCount_%1").arg(i), AppFonts::text(13, QFont::DemiBold),
                                        kText, weekSection);
        m_dayCounts[i]->setFixedWidth(28);
        m_dayCounts[i]->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(m_dayNames[i]);
        row->addWidget(bar, 1, Qt::AlignVCenter);
        row->addWidget(m_dayCounts[i]);
        weekBody->addLayout(row);
    }

    // The cells' current values are only noted here; the constructor ends with one refresh.
    container.listen(
        userModelProvider, this,
        [this](const state::AsyncValue<std::optional<UserModel>> &value) {
            // The user feeds only the greeting and is not noted as a source: a failure here
            // neither shows the error card nor hides the figures.
            state::keepLatest(m_user, value);
            scheduleRefresh(Header);
        },
        true);
    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &value) {
            // Must come before noteSource(), which counts a delivery only when m_salon is set. In
            // the other order the salon's first value would not count as delivered.
            state::keepLatest(m_salon, value);
            noteSource(Source::Salon, value);
            // Its name, currency and time zone are everywhere.
            scheduleRefresh(Everything);
        },
        true);
    container.listen(
        ownerHomeAppointmentsProvider, this,
        [this](const state::AsyncValue<QList<AppointmentModel>> &value) {
            state::keepLatest(m_appointments, value);
            noteSource(Source::Appointments, value);
            // The month's figures are left out, as they come from two providers of their own.
            scheduleRefresh(TodayFigure | TodayList | Week);
        },
        true);
    container.listen(
        ownerCurrentMonthRevenueProvider, this,
        [this](const state::AsyncValue<double> &value) {
            state::keepLatest(m_monthRevenue, value);
            noteSource(Source::MonthRevenue, value);
            // Revenue and count share one card, so either of them marks the same part; when both
            // change together the card is redrawn once.
            scheduleRefresh(MonthFigures);
        },
        true);
    container.listen(
        ownerCurrentMonthCompletedCountProvider, this,
        [this](const state::AsyncValue<qint64> &value) {
            state::keepLatest(m_monthCompleted, value);
            noteSource(Source::MonthCount, value);
            scheduleRefresh(MonthFigures);
        },
        true);
    // While this flag is set, scheduleRefresh() only collects parts. From here on a change can
    // queue a refresh of its own.
    m_refreshQueued = false;
    // Everything now, and again in place at each language change.
    ui::retranslateWith(this, [this] {
        // Goes past the queue. A refresh still waiting then finds no part due and returns without
        // emitting refreshed().
        m_dueParts = Everything;
        refreshDue();
    });
}

bool DashboardScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_content) {
        // Measured on the content itself, since that is the width the two sections share: at 880
        // px they stand side by side, at 879 the week goes below.
        const int width = static_cast<QResizeEvent *>(event)->size().width();
        m_sections->setDirection(width >= kSideBySideMinWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
    // The resize is only observed; it still has to reach the content so that its layout can
    // follow.
    return QWidget::eventFilter(watched, event);
}

// Amounts read in MAD until the salon is known; its arrival marks every part, so they are then
// written again in its currency.
QString DashboardScreen::currency() const
{
    return m_salon ? m_salon->currency : QStringLiteral("MAD");
}

QList<AppointmentModel> DashboardScreen::todaysAppointments() const
{
    // Today's list follows the computer's calendar, read against the stored wall-clock fields.
    const QDate today = Clock::now().toLocalTime().date();
    QList<AppointmentModel> result;
    for (const AppointmentModel &appointment : m_appointments) {
        // The stored date is deliberately compared without toLocalTime(): a conversion could move
        // an appointment stored at 23:30 to the next day.
        if (appointment.dateTime.toDateTime().date() == today)
            result.append(appointment);
    }
    // Stable, so appointments at the same time keep the order in which they were received.
    std::stable_sort(result.begin(), result.end(),
                     [](const AppointmentModel &a, const AppointmentModel &b) { return a.dateTime < b.dateTime; });
    return result;
}

// Records the state of one source for refreshFailure(). The failure follows the latest value and
// is cleared by the next one without an error, while `delivered` stays true once set, so a later
// failure does not take away figures already shown.
template<typename T>
void DashboardScreen::noteSource(Source source, const state::AsyncValue<T> &value)
{
    SourceState &state = m_sources[std::size_t(source)];
    state.failure = value.hasError() ? std::optional<QString>(failureMessage(value.error())) : std::nullopt;
    // Only values read while the salon is known count: before it, every source reads empty.
    if (value.hasValue() && !value.hasError() && !value.isLoading() && m_salon)
        state.delivered = true;
}

void DashboardScreen::refreshFailure()
{
    // Sources derived from a failed one fail with its error: the first one says it.
    std::optional<QString> failure;
    // One failed source that never delivered is enough to hide all the figures, even if the others
    // have theirs.
    bool nothingToShow = false;
    for (const SourceState &source : m_sources) {
        if (!source.failure)
            continue;
        // Sources are visited in the order of their indexes, so with several failures the one with
        // the lowest index gives the text.
        if (!failure)
            failure = source.failure;
        // If revenue fails after a first delivery, the error shows above the old figures; if it
        // fails before, the error shows alone.
        nothingToShow = nothingToShow || !source.delivered;
    }
    m_failure->setVisible(failure.has_value());
    if (failure)
        m_failureText->setText(errorLine(*failure));
    // After a failure the figures keep their last values; before any value they would read as
    // an empty salon and no revenue.
    m_content->setVisible(!nothingToShow);
}

// Takes a combination of part flags. Changes that arrive together are merged: appointments and
// revenue in the same round lead to one refresh of both their parts.
void DashboardScreen::scheduleRefresh(unsigned parts)
{
    // Marked even when a refresh is already queued, since that one reads the marks only when it
    // runs.
    m_dueParts |= parts;
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // Held back until the notifications are over, so that the drawing sees all the values of the
    // round and not a mix of old and new.
    m_container.afterNotifications(this, [this] {
        // Cleared before the drawing, so that a change made during it can queue another refresh.
        m_refreshQueued = false;
        refreshDue();
    });
}

void DashboardScreen::refreshDue()
{
    // The marks are taken and cleared together before any work, so parts marked while drawing stay
    // due for the next refresh.
    const unsigned parts = std::exchange(m_dueParts, 0u);
    if (parts == 0)
        return;
    // Done whichever parts are due, because a failure has no part flag of its own.
    refreshFailure();
    // Filtered and sorted once for both the figure and the list, and skipped when neither is due.
    const QList<AppointmentModel> today =
        parts & (TodayFigure | TodayList) ? todaysAppointments() : QList<AppointmentModel>();
    if (parts & Header)
        refreshHeader();
    if (parts & TodayFigure)
        refreshTodayFigure(today);
    if (parts & MonthFigures)
        refreshMonthFigures();
    if (parts & TodayList)
        refreshToday(today);
    if (parts & Week)
        refreshWeek();
    // Comes after all the due parts are drawn, so a receiver finds the screen up to date.
    Q_EMIT refreshed();
}

void DashboardScreen::refreshHeader()
{
    // Until the user is known the greeting uses the translated word for an owner in place of a
    // name.
    const QString name = m_user ? m_user->fullName : translate("owner", QStringLiteral("Propriétaire"));
    m_greeting->setText(fillPlaceholders(translate("dashboard_hello", QStringLiteral("Bonjour, {name}")),
                                         {{QStringLiteral("name"), name}}));
    // The app's language, not the system's, so that day and month names match the other texts.
    const QLocale locale(languageCode());
    m_date->setText(locale.toString(Clock::now().toLocalTime().date(), QStringLiteral("dddd d MMMM yyyy")));

    // Hidden until a salon is known, as it would have no name to show.
    m_salonPill->setVisible(m_salon.has_value());
    if (m_salon) {
        m_salonName->setText(m_salon->name);
        QColor fill = QColor::fromRgba(kGreen);
        fill.setAlphaF(0.10);
        // A salon without working hours gets a plain grey pill instead of the light green one.
        if (m_salon->workingHours.isEmpty())
            fill = QColor::fromRgba(kPillGrey);
        ui::showRoundedFill(m_salonPill, fill, 16);
    }
}

void DashboardScreen::refreshTodayFigure(const QList<AppointmentModel> &today)
{
    qint64 counted = 0;
    qint64 upcoming = 0;
    // The figure counts upcoming and completed appointments only, while the list shows every
    // status. Two upcoming, one completed and one with another status give a figure of 3, a
    // subtitle of 2 and a list of four rows.
    for (const AppointmentModel &appointment : today) {
        const bool isUpcoming = appointment.status == QLatin1String("upcoming");
        if (isUpcoming || appointment.status == QLatin1String("completed"))
            ++counted;
        if (isUpcoming)
            ++upcoming;
    }
    m_todayCard->setTitle(translate("dashboard_today_appointments", QStringLiteral("RDV aujourd'hui")));
    m_todayCard->setValue(QString::number(counted));
    m_todayCard->setSubtitle(fillPlaceholders(translate("dashboard_n_upcoming", QStringLiteral("{n} à venir")),
                                              {{QStringLiteral("n"), QString::number(upcoming)}}));
}

void DashboardScreen::refreshMonthFigures()
{
    m_revenueCard->setTitle(translate("dashboard_monthly_revenue", QStringLiteral("Revenus du mois")));
    // Revenue and count are taken as the providers deliver them, not added up from m_appointments.
    m_revenueCard->setValue(CurrencyHelper::format(m_monthRevenue, currency()));
    m_revenueCard->setSubtitle(fillPlaceholders(translate("dashboard_n_services", QStringLiteral("{n} prestations")),
                                                {{QStringLiteral("n"), QString::number(m_monthCompleted)}}));
}

void DashboardScreen::refreshToday(const QList<AppointmentModel> &today)
{
    m_todayTitle->setText(translate("dashboard_today_rdv", QStringLiteral("Rendez-vous du jour")));
    m_noToday->setText(translate("dashboard_no_today", QStringLiteral("Aucun rendez-vous aujourd'hui")));
    // The currency goes along with the appointments, so a change of salon must refresh the list
    // too, even when the appointments stay the same.
    m_todayModel->show(today, currency());
    m_noToday->setVisible(today.isEmpty());
    m_todayView->setVisible(!today.isEmpty());
    // The last row's gap lies under the view's end.
    const int rows = int(today.size());
    // Three rows take three heights and two gaps. With no rows the formula gives minus one gap,
    // which is raised to 0 because a height cannot be negative.
    m_todayView->setFixedHeight(
        std::max(0, rows * (AppointmentTile::kHeight + AppointmentTile::kGap) - AppointmentTile::kGap));
}

void DashboardScreen::refreshWeek()
{
    // The window ends with the salon's today, in the form of stored times.
    const QDateTime wallNow =
        TimezoneHelper::salonWallClockNow(m_salon ? std::optional<QString>(m_salon->timezone) : std::nullopt);
    // The salon's date is labelled UTC because stored times hold the wall clock in that form; with
    // both on one scale, seconds can simply be subtracted.
    const QDateTime todayMidnight(wallNow.date(), QTime(0, 0), QTimeZone::utc());
    // Six days back plus today make seven: on the 10th the window opens at midnight on the 4th.
    const QDateTime start = todayMidnight.addSecs(-6 * kDaySeconds);
    const qint64 startSeconds = start.toSecsSinceEpoch();

    std::array<qint64, 7> counts{};
    double revenue = 0.0;
    for (const AppointmentModel &appointment : std::as_const(m_appointments)) {
        const qint64 offset = appointment.dateTime.seconds - startSeconds;
        // Has to be tested before the division, which truncates toward zero: one hour before the
        // window, -3600 / 86400 gives 0 and would count on the first day.
        if (offset < 0)
            continue;
        // Exactly six days after the start, 518400 / 86400 gives 6, which is today; 604800 gives
        // 7, tomorrow, and is left out. Appointments later today still count.
        const qint64 day = offset / kDaySeconds;
        if (day > 6)
            continue;
        // Every status counts toward the day's number, but only completed appointments add to the
        // revenue.
        ++counts[day];
        if (appointment.status == QLatin1String("completed"))
            revenue += appointment.price;
    }
    qint64 total = 0;
    for (qint64 count : counts)
        total += count;
    // The array always has seven entries, so there is a maximum to read; it is 0 in a week without
    // appointments.
    const qint64 largest = *std::max_element(counts.begin(), counts.end());

    m_weekCard->setTitle(translate("dashboard_this_week", QStringLiteral("Cette semaine")));
    m_weekCard->setValue(fillPlaceholders(translate("dashboard_n_appointments", QStringLiteral("{n} RDV")),
                                          {{QStringLiteral("n"), QString::number(total)}}));
    m_weekCard->setSubtitle(
        fillPlaceholders(translate("dashboard_revenue_ca", QStringLiteral("{amount} de CA")),
                         {{QStringLiteral("amount"), CurrencyHelper::format(revenue, currency())}}));

    m_weekTitle->setText(translate("dashboard_week_summary", QStringLiteral("Résumé semaine")));
    for (int i = 0; i < 7; ++i) {
        const bool isToday = i == 6;
        // Named from the date, since the window moves on each day and a row has no fixed weekday.
        m_dayNames[i]->setText(shortDayName(start.date().addDays(i).dayOfWeek()));
        m_dayNames[i]->setFont(AppFonts::text(13, isToday ? QFont::Bold : QFont::Normal));
        ui::setTextColor(m_dayNames[i], QColor::fromRgba(isToday ? kAccent : kGrey));
        // Bars are relative to the busiest day: with a maximum of 4, a day with 2 fills half. An
        // empty week gives 0 instead of dividing by zero.
        const double ratio = largest > 0 ? double(counts[i]) / double(largest) : 0.0;
        static_cast<RatioBar *>(m_bars[i])->setFill(ratio, QColor::fromRgba(isToday ? kTodayBar : kOtherBar));
        m_dayCounts[i]->setText(QString::number(counts[i]));
    }
    // One column for the names, as wide as the widest in this language (today's is bold).
    int nameWidth = kDayNameWidth;
    // Measured after the loop above has set texts and fonts, on which the widths depend. Starting
    // from the base width lets the column narrow again after a change to a language with shorter
    // names.
    for (QLabel *name : m_dayNames)
        nameWidth = qMax(nameWidth, name->sizeHint().width());
    for (QLabel *name : m_dayNames)
        name->setFixedWidth(nameWidth);
}
