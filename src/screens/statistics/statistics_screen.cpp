/*
 * Builds the statistics page once and refills its cards whenever the salon, its orders, the period
 * or a booking changes. Each source ends in scheduleRefresh(), which folds the changes of one turn
 * into a refresh(); that reads the sources afresh and starts compute(), whose coroutine reads and
 * counts the appointments away from the interface and hands the result to showFigures(). The show
 * functions all read m_figures, which is replaced whole and never altered, so an open dialog can
 * hold on to its own. m_stop is the flag of the run under way, and m_stale marks a page that was
 * hidden when it should have computed.
 */
#include "screens/statistics/statistics_screen.h"

#include "platform/clock.h"
#include "platform/state/cells.h"
#include "platform/ui/divider.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/rounded_fill.h"
#include "providers/owner_providers.h"
#include "screens/statistics/change_indicator.h"
#include "screens/statistics/compare_row.h"
#include "screens/statistics/delivery_badge.h"
#include "screens/statistics/shop_tile.h"
#include "screens/statistics/statistics_list.h"
#include "screens/statistics/statistics_list_dialog.h"
#include "screens/statistics/statistics_period_chips.h"
#include "screens/statistics/statistics_row.h"
#include "screens/statistics/statistics_views.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "services/period_appointments.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "utils/failure_message.h"
#include "utils/released_memory.h"
#include "utils/timezone_helper.h"
#include "widgets/page_frame.h"
#include "widgets/stat_card.h"
#include "widgets/titled_card.h"

#include <QCoro/QCoroFuture>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <utility>
#include <vector>

namespace {

using Figures = StatisticsFigures;
namespace views = statistics_views;

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kAccent = 0xFF558148;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kBlue = 0xFF2196F3;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kGreyBar = 0xFFCBD5E1;
constexpr QRgb kStar = 0xFFFFB300;
constexpr QRgb kError = 0xFFD32F2F;
constexpr QRgb kDivider = 0xFFF1F5F9;
constexpr QRgb kPaleGreen = 0xFFF3F8F1;
constexpr int kGap = 20;

// Takes the currency from the figures on show, so amount and currency come from the same
// computation.
QString money(double amount, const Figures &figures)
{
    return CurrencyHelper::format(amount, figures.currency);
}

// The text carries "{n}" where the number goes: "{n} terminés" with 12 becomes "12 terminés".
QString withCount(const char *key, const QString &fallback, qint64 n)
{
    return fillPlaceholders(translate(key, fallback), {{QStringLiteral("n"), QString::number(n)}});
}

TitledCard *card(const QString &objectName, QWidget *parent)
{
    auto *result = new TitledCard(objectName, parent);
    // With its content's width ignored, a long name cannot widen the card: the cards of a pair
    // share the page by their equal stretch.
    result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return result;
}

QHBoxLayout *pair(QWidget *first, QWidget *second)
{
    // Has no parent yet; the addLayout() of the caller takes it over. A hidden card takes no room
    // in the row, so its neighbour then gets the full width.
    auto *row = new QHBoxLayout;
    row->setSpacing(kGap);
    row->addWidget(first, 1, Qt::AlignTop);
    row->addWidget(second, 1, Qt::AlignTop);
    return row;
}

QLabel *iconLabel(const QString &icon, QRgb color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(color), size));
    return label;
}

// Without a value yet a source counts as empty; after a failure it keeps its last value.
template<typename T>
T valueOr(const state::AsyncValue<T> &value, T empty = {})
{
    return value.hasValue() ? *value.value() : empty;
}

// A dialog row of a list: made with its rank, then filled.
template<typename Make, typename Fill>
StatisticsScreen::DialogRow dialogRowOf(Make make, Fill fill)
{
    // make and fill are copied in because the result outlives this call: the button of the card
    // keeps it until a click. The same zero-based index gives the rank and the entry, so entry 0
    // is "1.".
    return [make, fill](const Figures &figures, int index) {
        StatisticsRow *row = make();
        row->setRank(index);
        fill(row, figures, index);
        return row;
    };
}

} // namespace

StatisticsScreen::StatisticsScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_figures(std::make_shared<Figures>())
{
    // m_figures already holds an empty set of figures here, so the show functions have something
    // to read before the first computation ends.
    setObjectName(QStringLiteral("statisticsScreen"));

    PageFrame *frame = PageFrame::fill(this, QStringLiteral("statistics"), kGap);
    // Nothing can be reached by scrolling sideways, so the content has to fit: the cards ignore
    // their own width, and the figure cards fold into two columns.
    frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *page = frame->page();
    QVBoxLayout *layout = frame->column();

    // The lines above the cards stand level with the cards' panels, inside their shadows.
    auto *head = new QVBoxLayout;
    head->setContentsMargins(ui::Card::kShadowMargin, 0, ui::Card::kShadowMargin, 0);
    head->setSpacing(kGap);
    layout->addLayout(head);
    m_title = ui::plainLabel(QStringLiteral("statisticsTitle"), AppFonts::text(26, QFont::Bold), kText, page);
    head->addWidget(m_title);

    auto *chipsLine = new QHBoxLayout;
    chipsLine->setSpacing(12);
    m_chips = new StatisticsPeriodChips(page);
    chipsLine->addWidget(m_chips);
    m_ring = new ui::ProgressRing(page);
    m_ring->setObjectName(QStringLiteral("statisticsProgress"));
    m_ring->setDiameter(22);
    m_ring->setStrokeWidth(3);
    // Shown by compute() and hidden again when the run ends, fails or is stopped.
    m_ring->hide();
    chipsLine->addWidget(m_ring, 0, Qt::AlignVCenter);
    chipsLine->addStretch(1);
    head->addLayout(chipsLine);
    // The tap only writes the provider. Its change comes back through the listener below, and
    // refresh() marks the chip from the value read there.
    connect(m_chips, &StatisticsPeriodChips::periodChosen, this,
            [this](StatisticsPeriod period) { m_container.set(statisticsPeriodProvider, period); });

    m_error = ui::plainLabel(QStringLiteral("statisticsError"), AppFonts::text(14), kError, page);
    m_error->setWordWrap(true);
    m_error->hide();
    head->addWidget(m_error);

    m_figureGrid = new QGridLayout;
    m_figureGrid->setSpacing(12);
    // The four cards start without title and value; showFigureCards() sets both, and again for
    // another language.
    m_revenueCard = new StatCard({}, {}, QStringLiteral("payments"), QColor::fromRgba(kGreen), std::nullopt, page);
    m_revenueCard->setObjectName(QStringLiteral("statisticsRevenueCard"));
    m_ticketCard = new StatCard({}, {}, QStringLiteral("receipt"), QColor::fromRgba(kBlue), std::nullopt, page);
    m_ticketCard->setObjectName(QStringLiteral("statisticsTicketCard"));
    m_appointmentsCard = new StatCard({}, {}, QStringLiteral("event_note"), QColor::fromRgba(kAccent), QString(), page);
    m_appointmentsCard->setObjectName(QStringLiteral("statisticsAppointmentsCard"));
    m_upcomingCard = new StatCard({}, {}, QStringLiteral("upcoming"), QColor::fromRgba(kOrange), std::nullopt, page);
    m_upcomingCard->setObjectName(QStringLiteral("statisticsUpcomingCard"));
    for (StatCard *figure : {m_revenueCard, m_ticketCard, m_appointmentsCard, m_upcomingCard})
        figure->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A first arrangement, so the cards are in the grid before the page has a size; resizeEvent()
    // corrects it.
    arrangeFigureCards(4);
    layout->addLayout(m_figureGrid);

    // Has to come before the pairs below, which lay out the cards it makes.
    buildCards(page);
    layout->addLayout(pair(m_compareCard, m_servicesCard));
    layout->addLayout(pair(m_reviewsCard, m_newClientsCard));
    layout->addLayout(pair(m_topClientsCard, m_recurringCard));
    layout->addLayout(pair(m_employeesCard, m_shopCard));
    layout->addWidget(m_productsCard);
    layout->addStretch(1);

    // The new value is ignored on purpose: refresh() reads all sources itself, so it sees them
    // together whichever one changed.
    const auto changed = [this](const auto &) { scheduleRefresh(); };
    m_container.listen(ownerSalonProvider, this, changed);
    m_container.listen(ownerOrdersProvider, this, changed);
    m_container.listen(statisticsPeriodProvider, this, changed);
    // The figures on show, in the new language: their computation does not depend on it.
    ui::retranslateWith(this, [this] { showFigures(Figures(*m_figures)); });
    // If the page is still hidden when this runs, refresh() just marks it stale and showEvent()
    // starts the first computation.
    scheduleRefresh();
}

void StatisticsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The exchange lets this through once in the page's life. The timer leaves the showing itself
    // free of the work.
    if (!std::exchange(m_rowsPrepared, true))
        QTimer::singleShot(0, this, [this] { prepareRows(0); });
    // Set by hideEvent(), or by a refresh() that found the page hidden.
    if (m_stale)
        scheduleRefresh();
}

// A hidden page computes nothing and watches nothing: it computes again when it is shown.
void StatisticsScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_stale = true;
    stopComputing();
    m_bookings.cancel();
    // Forgetting the salon matters: with its id kept, watchBookings() would take the watch for
    // still running when the page is shown again and return without starting one.
    m_bookingsSalon.clear();
}

void StatisticsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Four figures side by side need room for their amounts; a narrower page shows two rows of two.
    arrangeFigureCards(width() >= kFourFiguresWidth ? 4 : 2);
}

// The cards' rows are made and styled while the first figures are computed, a list per turn:
// made with the figures, their rows held the interface thread some 25 ms in one go.
void StatisticsScreen::prepareRows(std::size_t list)
{
    // The numbers are the most rows each list shows on its card, the same limits the show
    // functions pass to showRows(). A list whose limit changes there has to change here as well.
    const std::array<std::pair<StatisticsList *, int>, 6> lists{{{m_services, kShortCardRows},
                                                                 {m_newClients, kShortCardRows},
                                                                 {m_topClients, kCardRows},
                                                                 {m_recurring, kCardRows},
                                                                 {m_employees, kCardRows},
                                                                 {m_products, kCardRows}}};
    lists[list].first->prepareRows(lists[list].second);
    // The next list waits for its own turn, so input and painting get in between. With this as the
    // timer's context, a page destroyed meanwhile ends the chain.
    if (list + 1 < lists.size())
        QTimer::singleShot(0, this, [this, list] { prepareRows(list + 1); });
}

void StatisticsScreen::arrangeFigureCards(int columns)
{
    // Resizing calls this continually; the grid is rebuilt only when the number of columns
    // changes.
    if (columns == m_figureColumns)
        return;
    m_figureColumns = columns;
    const std::array<StatCard *, 4> cards{m_revenueCard, m_ticketCard, m_appointmentsCard, m_upcomingCard};
    for (StatCard *figure : cards)
        m_figureGrid->removeWidget(figure);
    // All four columns are set each time: going from four to two, columns 2 and 3 would otherwise
    // keep their stretch and hold half of the width empty.
    for (int column = 0; column < 4; ++column)
        m_figureGrid->setColumnStretch(column, column < columns ? 1 : 0);
    // The fourth card, i = 3, goes to row 0, column 3 of four columns, or to row 1, column 1 of
    // two.
    for (int i = 0; i < 4; ++i)
        m_figureGrid->addWidget(cards[std::size_t(i)], i / columns, i % columns);
}

void StatisticsScreen::scheduleRefresh()
{
    // Several sources often change in one turn (a new salon reopens both queries): one
    // computation shows them all.
    if (m_refreshPending)
        return;
    // Stays set until refresh() clears it; whatever changes before then is read by that refresh().
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void StatisticsScreen::refresh()
{
    // Cleared before anything is read, so a change that arrives while this runs asks for another
    // refresh instead of being lost.
    m_refreshPending = false;
    const StatisticsPeriod period = m_container.read(statisticsPeriodProvider);
    // Done for a hidden page as well, so the right chip is marked when it appears.
    m_chips->setSelected(period);
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    const auto salon = m_container.read(ownerSalonProvider);
    // Orders that have not arrived count as none; their arrival calls the listener and brings a
    // new refresh().
    const QList<OrderModel> orders = valueOr(m_container.read(ownerOrdersProvider));
    // There are two ways to have no salon: the source has no value yet, or its value says there is
    // none. Both become nullopt here.
    const std::optional<SalonModel> current = salon.hasValue() ? *salon.value() : std::nullopt;
    if (!current) {
        // Without a salon there are no appointments to read, so the run and the watch end and the
        // figures are computed at once from the orders alone.
        stopComputing();
        watchBookings(QString());
        // Cleared before showError() reads it, or the failure of an earlier salon's run would stay
        // on the page.
        m_failure.clear();
        showError();
        showFigures(
            Figures::compute(QList<AppointmentModel>(), orders, std::nullopt, Clock::now().toLocalTime().date()));
        Q_EMIT computed();
        return;
    }
    // Brings the errors of the sources up to date. A failure of the last run stays on show until a
    // new run succeeds.
    showError();
    // The period's reads are asked before the watch's, whose first answer nothing waits for.
    compute(*current, period, orders);
    watchBookings(current->id);
}

void StatisticsScreen::compute(SalonModel salon, StatisticsPeriod period, QList<OrderModel> orders)
{
    // Raises the flag of the run before this one, so two runs cannot both show their figures.
    stopComputing();
    // A new flag for each run, not a reset of the old one: the earlier coroutine still holds its
    // own flag, which has to stay true.
    m_stop = std::make_shared<bool>(false);
    m_ring->show();
    // The period is resolved from the salon's own time, so its first and last day follow the
    // salon's calendar.
    const DateRange range = resolveStatisticsRange(period, TimezoneHelper::salonNow(salon.timezone));
    const QDate today = Clock::now().toLocalTime().date();
    // The lambda captures nothing and takes all it needs by value. A coroutine's frame keeps its
    // parameters, but captures live in the lambda object, which is gone once this statement ends,
    // while the coroutine is still waiting. Its Task is dropped here, and the coroutine runs on
    // without it.
    [](QPointer<StatisticsScreen> self, SalonModel forSalon, DateRange span, QList<OrderModel> sold, QDate day,
       Stop stop) -> QCoro::Task<> {
        try {
            // No figure names a walk-in client. Each month is counted on a worker after the one
            // before, newest first as they come, and let go there.
            auto tally = std::make_shared<StatisticsTally>(day);
            // An already finished future to hang the first month on. Each month is chained to the
            // one before, so one worker at a time touches the tally and it needs no lock.
            QFuture<void> counted = QtFuture::makeReadyFuture();
            auto reading = PeriodAppointments::readByMonth(
                cloud::Database::instance(),
                {forSalon.id, span.start, span.end, PrivateContactMerge::Contacts::registeredClients},
                [&counted, tally](QList<AppointmentModel> &month) {
                    // Takes the month's list over instead of copying it. The reference to counted
                    // holds because the coroutine's frame lives on while it waits for the reading.
                    counted = counted.then(QtFuture::Launch::Async, [tally, records = std::move(month)]() mutable {
                        // as_const keeps the loop from detaching the list, which would copy its
                        // records.
                        for (const AppointmentModel &appointment : std::as_const(records))
                            tally->add(appointment);
                        // Frees the records when their month is counted; left to the lambda's
                        // destruction, they could live longer and go on another thread.
                        records = {};
                    });
                },
                stop);
            const bool whole = co_await std::move(reading);
            // The page may have been destroyed during the wait, which leaves self null. A reading
            // that did not come whole is not shown, since its figures would be too low.
            if (!self || !whole)
                co_return;
            // The end of the reading is not the end of the counting: chained to the last month,
            // this step runs when all of them are in the tally, which can then be moved from.
            QFuture<Figures> computing = counted.then(QtFuture::Launch::Async, [tally, sold, forSalon] {
                Figures figures = std::move(*tally).figures(sold, forSalon);
                releaseFreedMemory();
                return figures;
            });
            Figures figures = co_await computing;
            // Asked again after the second wait. A stopped run must leave the page alone: m_stop,
            // the ring and the figures may by now belong to a newer one. The flag is the
            // coroutine's own copy, so it can be read whatever the page did with m_stop.
            if (!self || *stop)
                co_return;
            self->m_stop.reset();
            self->m_ring->hide();
            // showError() builds its line from m_failure, so the clearing comes first; an error of
            // the orders can still remain in the line.
            self->m_failure.clear();
            self->showError();
            self->showFigures(std::move(figures));
            Q_EMIT self->computed();
        } catch (...) {
            // Nobody awaits this coroutine, so a failure has to be dealt with here. That of a
            // stopped run is dropped: the page has moved on or is hidden.
            if (self && !*stop)
                self->computeFailed(failureMessage(std::current_exception()));
        }
    }(QPointer<StatisticsScreen>(this), salon, range, orders, today, m_stop);
}

// Leaves the figures on show as they were and adds the error line above them. The next change of a
// source or booking, or showing the page again, computes anew.
void StatisticsScreen::computeFailed(const QString &message)
{
    m_stop.reset();
    m_ring->hide();
    m_failure = message;
    showError();
}

void StatisticsScreen::stopComputing()
{
    // Does not wait for the run: it raises the flag shared with the coroutine and lets go of it,
    // and the coroutine gives up when it next looks. Without a run under way this merely hides the
    // ring.
    if (m_stop)
        *m_stop = true;
    m_stop.reset();
    m_ring->hide();
}

// A booking made anywhere may fall in the period: the figures follow it.
void StatisticsScreen::watchBookings(const QString &salonId)
{
    // refresh() calls this each time, mostly for the same salon; its watch then goes on
    // undisturbed, instead of starting over with another first answer.
    if (salonId == m_bookingsSalon)
        return;
    m_bookingsSalon = salonId;
    m_bookings.cancel();
    // An empty id stands for no salon: the old watch is cancelled and none takes its place.
    if (salonId.isEmpty())
        return;
    QPointer<StatisticsScreen> self(this);
    // The first answer is the state the watch starts from, which compute() reads anyway;
    // refreshing for it would compute everything twice. From the second answer on, each one is a
    // change. The flag lives in the callback's own copy, so a new watch skips its first answer
    // too.
    bool first = true;
    m_bookings = DatabaseService()
                     .streamSalonBookingsAround(salonId, Clock::now())
                     .listen([self, first](const cloud::QuerySnapshot &) mutable {
                         if (self && !std::exchange(first, false))
                             self->scheduleRefresh();
                     });
}

void StatisticsScreen::showError()
{
    // The page has no view of its own for a failure: a source that never delivered shows
    // its error above the figures, which then count it as empty.
    QString text;
    // Writes only into an empty text, so the first error noted wins. A source that has an error
    // but still holds a value stays silent, as its last value is in the figures.
    const auto note = [&text](const auto &value) {
        if (text.isEmpty() && value.hasError() && !value.hasValue())
            text = errorLine(value.error());
    };
    // The order of these steps is the order of importance: the salon's error, then a failed
    // computation, then the orders' error. One line is shown at most.
    note(m_container.read(ownerSalonProvider));
    if (text.isEmpty() && !m_failure.isEmpty())
        text = errorLine(m_failure);
    note(m_container.read(ownerOrdersProvider));
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void StatisticsScreen::showFigures(StatisticsFigures figures)
{
    // Set before the calls below, which all read it. A new object takes the old one's place
    // instead of being written over it, because dialogs may still share the old one.
    m_figures = std::make_shared<const Figures>(std::move(figures));
    // Texts are set along with the figures, here and in the functions below, so showing the same
    // figures again is enough to change the language.
    m_title->setText(translate("stats_title", QStringLiteral("Statistiques")));
    showFigureCards();
    showMonthComparison();
    showPopularServices();
    showReviews();
    showNewClients();
    showTopClients();
    showRecurringClients();
    showSalesByEmployee();
    showShop();
    showTopProducts();
}

void StatisticsScreen::showFigureCards()
{
    const Figures &f = *m_figures;
    m_revenueCard->setTitle(translate("stats_total_revenue", QStringLiteral("Revenu total")));
    m_revenueCard->setValue(money(f.totalRevenue, f));
    m_ticketCard->setTitle(translate("stats_avg_ticket", QStringLiteral("Ticket moyen")));
    m_ticketCard->setValue(money(f.averageTicket, f));
    m_appointmentsCard->setTitle(translate("stats_total_appointments", QStringLiteral("Total RDV")));
    m_appointmentsCard->setValue(QString::number(f.totalAppointments));
    // In the fallback texts, 12 completed and 3 cancelled read "12 terminés · 3 annulés".
    m_appointmentsCard->setSubtitle(withCount("stats_n_completed", QStringLiteral("{n} terminés"), f.completedCount)
                                    + QStringLiteral(" · ")
                                    + withCount("stats_n_cancelled", QStringLiteral("{n} annulés"), f.cancelledCount));
    m_upcomingCard->setTitle(translate("stats_upcoming", QStringLiteral("À venir")));
    m_upcomingCard->setValue(QString::number(f.upcomingCount));
}

void StatisticsScreen::buildCards(QWidget *page)
{
    // Makes each card with its content once, without titles or figures. The show functions fill
    // these same widgets at each computation, so they may rely on all of them existing.
    m_compareCard = card(QStringLiteral("monthComparisonCard"), page);
    m_servicesCard = card(QStringLiteral("popularServicesCard"), page);
    m_reviewsCard = card(QStringLiteral("reviewsCard"), page);
    m_newClientsCard = card(QStringLiteral("newClientsCard"), page);
    m_topClientsCard = card(QStringLiteral("topClientsCard"), page);
    m_recurringCard = card(QStringLiteral("recurringClientsCard"), page);
    m_employeesCard = card(QStringLiteral("salesByEmployeeCard"), page);
    m_shopCard = card(QStringLiteral("shopSalesCard"), page);
    m_productsCard = card(QStringLiteral("topProductsCard"), page);

    auto *comparison = new QWidget;
    comparison->setObjectName(QStringLiteral("monthComparison"));
    auto *compareLayout = new QVBoxLayout(comparison);
    compareLayout->setContentsMargins(0, 0, 0, 0);
    compareLayout->setSpacing(14);
    m_thisMonth = new CompareRow(QStringLiteral("thisMonthRow"), QColor::fromRgba(kAccent), comparison);
    m_previousMonth = new CompareRow(QStringLiteral("previousMonthRow"), QColor::fromRgba(kGreyBar), comparison);
    compareLayout->addWidget(m_thisMonth);
    compareLayout->addWidget(m_previousMonth);
    compareLayout->addWidget(ui::divider(comparison, QColor::fromRgba(kDivider)));
    auto *evolution = new QHBoxLayout;
    m_evolution =
        ui::plainLabel(QStringLiteral("evolutionLabel"), AppFonts::text(14, QFont::DemiBold), kText, comparison);
    evolution->addWidget(m_evolution, 1);
    m_change = new ChangeIndicator(comparison);
    evolution->addWidget(m_change);
    compareLayout->addLayout(evolution);
    m_compareCard->setContent(comparison);

    // The false asks for the card form of the row; the dialogs ask for theirs with true. The lists
    // below do the same, except for new clients, whose rows have one form.
    m_services = new StatisticsList(QStringLiteral("popularServices"),
                                    [](QWidget *parent) { return views::makeServiceRow(false, parent); });
    m_servicesCard->setContent(m_services);

    auto *reviews = new QWidget;
    reviews->setObjectName(QStringLiteral("reviews"));
    auto *reviewsLine = new QHBoxLayout(reviews);
    reviewsLine->setContentsMargins(0, 0, 0, 0);
    reviewsLine->setSpacing(10);
    reviewsLine->addWidget(iconLabel(QStringLiteral("star"), kStar, 32, reviews));
    m_rating = ui::plainLabel(QStringLiteral("reviewsRating"), AppFonts::text(30, QFont::Bold), kText, reviews);
    reviewsLine->addWidget(m_rating);
    m_reviewCount = ui::plainLabel(QStringLiteral("reviewsCount"), AppFonts::text(14), kGrey, reviews);
    reviewsLine->addWidget(m_reviewCount);
    reviewsLine->addStretch(1);
    m_reviewsCard->setContent(reviews);

    auto *newHeader = new QWidget;
    newHeader->setObjectName(QStringLiteral("newClientsHeader"));
    auto *newLine = new QHBoxLayout(newHeader);
    newLine->setContentsMargins(0, 0, 0, 4);
    newLine->setSpacing(10);
    newLine->addWidget(iconLabel(QStringLiteral("person_add"), kAccent, 28, newHeader));
    m_newClientsCount =
        ui::plainLabel(QStringLiteral("newClientsCount"), AppFonts::text(28, QFont::Bold), kText, newHeader);
    newLine->addWidget(m_newClientsCount);
    m_newClientsText = ui::plainLabel(QStringLiteral("newClientsText"), AppFonts::text(14), kGrey, newHeader);
    newLine->addWidget(m_newClientsText, 1);
    m_newClients = new StatisticsList(
        QStringLiteral("newClients"), [](QWidget *parent) { return views::makeNewClientRow(parent); }, newHeader);
    m_newClientsCard->setContent(m_newClients);

    m_topClients = new StatisticsList(QStringLiteral("topClients"),
                                      [](QWidget *parent) { return views::makeTopClientRow(false, parent); });
    m_topClientsCard->setContent(m_topClients);

    auto *recurringHeader = new QFrame;
    recurringHeader->setObjectName(QStringLiteral("recurringHeader"));
    ui::showRoundedFill(recurringHeader, QColor::fromRgba(kPaleGreen), 12);
    auto *recurringLine = new QHBoxLayout(recurringHeader);
    recurringLine->setContentsMargins(14, 10, 14, 10);
    recurringLine->setSpacing(10);
    recurringLine->addWidget(iconLabel(QStringLiteral("repeat"), kAccent, 22, recurringHeader));
    m_recurringCount =
        ui::plainLabel(QStringLiteral("recurringCount"), AppFonts::text(14, QFont::DemiBold), kText, recurringHeader);
    recurringLine->addWidget(m_recurringCount, 1);
    m_recurringShare =
        ui::plainLabel(QStringLiteral("recurringShare"), AppFonts::text(18, QFont::Bold), kAccent, recurringHeader);
    recurringLine->addWidget(m_recurringShare);
    m_recurring = new StatisticsList(
        QStringLiteral("recurringClients"),
        [](QWidget *parent) { return views::makeRecurringClientRow(false, parent); }, recurringHeader);
    m_recurringCard->setContent(m_recurring);

    m_employees = new StatisticsList(QStringLiteral("salesByEmployee"),
                                     [](QWidget *parent) { return views::makeMemberRow(false, parent); });
    m_employeesCard->setContent(m_employees);

    auto *shop = new QWidget;
    shop->setObjectName(QStringLiteral("shopSales"));
    auto *shopLayout = new QVBoxLayout(shop);
    shopLayout->setContentsMargins(0, 0, 0, 0);
    // This label and m_shopFigures are alternatives in one layout; showShop() shows one and hides
    // the other.
    m_noOrders = ui::plainLabel(QStringLiteral("shopSalesEmpty"), AppFonts::text(14), kLightGrey, shop);
    m_noOrders->setAlignment(Qt::AlignCenter);
    m_noOrders->setContentsMargins(0, 16, 0, 16);
    shopLayout->addWidget(m_noOrders);
    // A widget of their own around tiles and badges lets a single setVisible() switch them
    // together.
    m_shopFigures = new QWidget(shop);
    shopLayout->addWidget(m_shopFigures);
    auto *figuresLayout = new QVBoxLayout(m_shopFigures);
    figuresLayout->setContentsMargins(0, 0, 0, 0);
    figuresLayout->setSpacing(12);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    m_shopRevenue = new ShopTile(QStringLiteral("shopRevenueTile"), m_shopFigures);
    m_shopOrders = new ShopTile(QStringLiteral("shopOrdersTile"), m_shopFigures);
    m_shopPending = new ShopTile(QStringLiteral("shopPendingTile"), m_shopFigures);
    for (ShopTile *tile : {m_shopRevenue, m_shopOrders, m_shopPending})
        tiles->addWidget(tile, 1);
    figuresLayout->addLayout(tiles);
    auto *badges = new QHBoxLayout;
    badges->setSpacing(10);
    m_pickup = new DeliveryBadge(QStringLiteral("pickupBadge"), QStringLiteral("storefront"), m_shopFigures);
    m_delivery = new DeliveryBadge(QStringLiteral("deliveryBadge"), QStringLiteral("local_shipping"), m_shopFigures);
    badges->addWidget(m_pickup, 1);
    badges->addWidget(m_delivery, 1);
    figuresLayout->addLayout(badges);
    m_shopCard->setContent(shop);

    m_products = new StatisticsList(QStringLiteral("topProducts"),
                                    [](QWidget *parent) { return views::makeProductRow(false, parent); });
    m_productsCard->setContent(m_products);
}

void StatisticsScreen::showMonthComparison()
{
    // The two months come with the figures, each with its revenue and count, and the change
    // between them is computed there as well; nothing is worked out here.
    const Figures &f = *m_figures;
    m_compareCard->setTitle(translate("stats_monthly_comparison", QStringLiteral("Comparaison mensuelle")));
    m_thisMonth->setMonth(translate("stats_this_month", QStringLiteral("Ce mois")), money(f.thisMonth.revenue, f),
                          views::appointmentsText(f.thisMonth.count));
    m_previousMonth->setMonth(translate("stats_previous_month", QStringLiteral("Mois précédent")),
                              money(f.previousMonth.revenue, f), views::appointmentsText(f.previousMonth.count));
    m_evolution->setText(translate("stats_evolution", QStringLiteral("Évolution")));
    m_change->setChange(f.change);
}

// Gives a card its button to the full list when the list has more entries than the card shows.
// length is the whole list, shown the card's limit and cap the most rows for the dialog, nullopt
// for no limit. The card's title has to be set before the call, because the dialog takes it over.
void StatisticsScreen::offerList(TitledCard *target, qsizetype length, int shown, std::optional<int> cap,
                                 bool countInTitle, DialogRow dialogRow)
{
    // A list that has become short enough loses the button an earlier computation gave it.
    if (length <= shown) {
        target->setTrailing(nullptr);
        return;
    }
    // The button of an earlier call is used again; only its text and its connection are renewed
    // below.
    auto *button = qobject_cast<QPushButton *>(target->trailing());
    if (!button) {
        button = new QPushButton;
        button->setObjectName(target->objectName() + QStringLiteral("SeeMore"));
        button->setProperty("variant", QStringLiteral("text"));
        button->setIcon(MaterialIcon::icon(QStringLiteral("open_in_new"), AppTheme::scheme().primary, 16));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 8px; }"));
        target->setTrailing(button);
    }
    button->setText(translate("common_see_more", QStringLiteral("Voir plus")));
    QString title = target->title();
    // Counts the whole list even when the dialog is capped: with 80 entries and a cap of 50, the
    // title says (80) above 50 rows.
    if (countInTitle)
        title += QStringLiteral(" (") + QString::number(length) + QLatin1Char(')');
    const int rows = int(cap ? qMin<qsizetype>(length, *cap) : length);
    // The dialog keeps the figures of this computation, whatever comes later.
    std::shared_ptr<const Figures> snapshot = m_figures;
    // Each call connects the button anew. Without dropping the old connection, a click after three
    // refreshes would open three dialogs, two of them with old figures.
    button->disconnect(this);
    connect(button, &QPushButton::clicked, this, [this, snapshot, rows, title, dialogRow] {
        showListDialog(
            this, [snapshot, dialogRow](int index) -> QWidget * { return dialogRow(*snapshot, index); }, rows, title);
    });
}

void StatisticsScreen::showPopularServices()
{
    const Figures &f = *m_figures;
    m_servicesCard->setTitle(translate("stats_popular_services", QStringLiteral("Services populaires")));
    // The first entry sets the full length of the bars, so this relies on the list coming with its
    // highest count first. An empty list has no first() and gives 0.
    const qint64 largest = f.popularServices.isEmpty() ? 0 : f.popularServices.first().count;
    // The filler refers to f, which is part of m_figures, so it must not be kept beyond the next
    // showFigures().
    m_services->showRows(
        int(qMin<qsizetype>(f.popularServices.size(), kShortCardRows)),
        [&f, largest](StatisticsRow *row, int i) {
            views::fillServiceRow(row, f.popularServices[i], f.currency, largest);
        },
        translate("stats_no_data", QStringLiteral("Pas de données")));
    // No cap and no count in the title: the dialog lists all the services under the plain title of
    // the card.
    offerList(m_servicesCard, f.popularServices.size(), kShortCardRows, std::nullopt, false,
              dialogRowOf([] { return views::makeServiceRow(true); },
                          [](StatisticsRow *row, const Figures &s, int i) {
                              // Reads the figures handed in, not f: by the time of the click
                              // m_figures may have been replaced. The 0 gives no largest value to
                              // measure against, as the bars belong to the card's rows.
                              views::fillServiceRow(row, s.popularServices[i], s.currency, 0);
                          }));
}

void StatisticsScreen::showReviews()
{
    const Figures &f = *m_figures;
    // Without reviews the whole card goes, and the new clients' card beside it takes the full
    // line.
    m_reviewsCard->setVisible(f.reviews.has_value());
    m_reviewsCard->setTitle(translate("stats_reviews", QStringLiteral("Avis clients")));
    // The lines below read f.reviews, which is empty here.
    if (!f.reviews)
        return;
    m_rating->setText(f.reviews->ratingText());
    m_reviewCount->setText(withCount("stats_n_reviews", QStringLiteral("({n} avis)"), f.reviews->count));
}

void StatisticsScreen::showNewClients()
{
    const Figures &f = *m_figures;
    m_newClientsCard->setTitle(translate("stats_new_clients", QStringLiteral("Nouveaux clients ce mois")));
    // The heading counts all new clients, while the list under it stops at kShortCardRows.
    m_newClientsCount->setText(QString::number(f.newClients.size()));
    m_newClientsText->setText(views::newClientsText(f.newClients.size()));
    m_newClients->showRows(
        int(qMin<qsizetype>(f.newClients.size(), kShortCardRows)),
        [&f](StatisticsRow *row, int i) { views::fillNewClientRow(row, f.newClients[i]); },
        translate("stats_no_new_clients", QStringLiteral("Aucun nouveau client")));
    // New clients keep the order they came in: their dialog rows have no rank.
    offerList(m_newClientsCard, f.newClients.size(), kShortCardRows, kDialogRows, true, [](const Figures &s, int i) {
        StatisticsRow *row = views::makeNewClientRow();
        views::fillNewClientRow(row, s.newClients[i]);
        return row;
    });
}

void StatisticsScreen::showTopClients()
{
    const Figures &f = *m_figures;
    m_topClientsCard->setTitle(translate("stats_top_clients", QStringLiteral("Top clients")));
    m_topClients->showRows(
        int(qMin<qsizetype>(f.topClients.size(), kCardRows)),
        [&f](StatisticsRow *row, int i) { views::fillTopClientRow(row, f.topClients[i], f.currency); },
        translate("stats_no_data", QStringLiteral("Pas de données")));
    // Capped at kDialogRows, with the full number in the title, so a long list still tells how
    // many clients there are.
    offerList(m_topClientsCard, f.topClients.size(), kCardRows, kDialogRows, true,
              dialogRowOf([] { return views::makeTopClientRow(true); },
                          [](StatisticsRow *row, const Figures &s, int i) {
                              views::fillTopClientRow(row, s.topClients[i], s.currency);
                          }));
}

void StatisticsScreen::showRecurringClients()
{
    const Figures &f = *m_figures;
    m_recurringCard->setTitle(translate("stats_recurring_clients", QStringLiteral("Clients récurrents")));
    m_recurringCount->setText(withCount("stats_n_loyal", QStringLiteral("{n} client(s) fidèle(s)"), f.recurringCount));
    // The share arrives as a percentage already: 40 shows as "40%".
    m_recurringShare->setText(QString::number(f.recurringShare) + QLatin1Char('%'));
    m_recurring->showRows(
        int(qMin<qsizetype>(f.recurringClients.size(), kCardRows)),
        [&f](StatisticsRow *row, int i) { views::fillRecurringClientRow(row, f.recurringClients[i], f.currency); },
        translate("stats_no_data", QStringLiteral("Pas de données")));
    offerList(m_recurringCard, f.recurringClients.size(), kCardRows, kDialogRows, true,
              dialogRowOf([] { return views::makeRecurringClientRow(true); },
                          [](StatisticsRow *row, const Figures &s, int i) {
                              views::fillRecurringClientRow(row, s.recurringClients[i], s.currency);
                          }));
}

void StatisticsScreen::showSalesByEmployee()
{
    const Figures &f = *m_figures;
    m_employeesCard->setTitle(translate("stats_sales_by_employee", QStringLiteral("Ventes par employé")));
    // As with the services, the first entry is taken for the largest, here by revenue, and an
    // empty list gives 0.
    const double largest = f.salesByEmployee.isEmpty() ? 0.0 : f.salesByEmployee.first().revenue;
    m_employees->showRows(
        int(qMin<qsizetype>(f.salesByEmployee.size(), kCardRows)),
        [&f, largest](StatisticsRow *row, int i) {
            views::fillMemberRow(row, f.salesByEmployee[i], f.currency, largest);
        },
        translate("stats_no_assigned", QStringLiteral("Aucun RDV assigné")));
    // Without a cap: the dialog has a row for each member in the list, and the title their number.
    offerList(m_employeesCard, f.salesByEmployee.size(), kCardRows, std::nullopt, true,
              dialogRowOf([] { return views::makeMemberRow(true); },
                          [](StatisticsRow *row, const Figures &s, int i) {
                              views::fillMemberRow(row, s.salesByEmployee[i], s.currency, 0);
                          }));
}

void StatisticsScreen::showShop()
{
    const Figures &f = *m_figures;
    m_shopCard->setTitle(translate("stats_boutique_sales", QStringLiteral("Ventes Boutique")));
    m_noOrders->setText(translate("stats_no_orders", QStringLiteral("Aucune commande")));
    // Exactly one of the two is visible, depending on whether the figures have a shop part.
    m_noOrders->setVisible(!f.shop);
    m_shopFigures->setVisible(f.shop.has_value());
    if (!f.shop)
        return;
    const Figures::Shop &shop = *f.shop;
    // Orders waiting are marked in orange; with none, nullopt passes no colour for the figure.
    const std::optional<QColor> waiting =
        shop.pendingCount > 0 ? std::optional<QColor>(QColor::fromRgba(kOrange)) : std::nullopt;
    m_shopRevenue->setFigure(translate("stats_boutique_revenue", QStringLiteral("CA Boutique")),
                             money(shop.revenue, f));
    m_shopOrders->setFigure(translate("stats_orders", QStringLiteral("Commandes")), QString::number(shop.soldCount));
    m_shopPending->setFigure(translate("status_pending", QStringLiteral("En attente")),
                             QString::number(shop.pendingCount), waiting);
    m_pickup->setCount(translate("stats_pickup", QStringLiteral("Retrait")), shop.pickupCount);
    m_delivery->setCount(translate("stats_delivery", QStringLiteral("Livraison")), shop.deliveryCount);
}

void StatisticsScreen::showTopProducts()
{
    const Figures &f = *m_figures;
    m_productsCard->setTitle(translate("stats_top_products", QStringLiteral("Top produits vendus")));
    // Without a shop part the list is empty: the card then shows its text for no sales, and
    // offerList() takes the button away. Copying the list is cheap, as QList shares its data.
    const QList<Figures::ProductRow> products = f.shop ? f.shop->topProducts : QList<Figures::ProductRow>();
    const qint64 largest = products.isEmpty() ? 0 : products.first().quantity;
    // products is a local variable the filler refers to, so the rows have to be filled before this
    // function returns.
    m_products->showRows(
        int(qMin<qsizetype>(products.size(), kCardRows)),
        [&products, &f, largest](StatisticsRow *row, int i) {
            views::fillProductRow(row, products[i], f.currency, largest);
        },
        translate("stats_no_sales", QStringLiteral("Aucune vente")));
    offerList(m_productsCard, products.size(), kCardRows, kDialogRows, true,
              dialogRowOf([] { return views::makeProductRow(true); },
                          [](StatisticsRow *row, const Figures &s, int i) {
                              // The shop part needs no check here: a dialog is offered only for a
                              // list with more products than the card shows, and its snapshot is
                              // the very set of figures that list came from.
                              views::fillProductRow(row, s.shop->topProducts[i], s.currency, 0);
                          }));
}
