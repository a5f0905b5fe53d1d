#pragma once

#include "platform/subscription.h"
#include "providers/periods.h"
#include "utils/statistics_figures.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ChangeIndicator;
class CompareRow;
class DeliveryBadge;
class QGridLayout;
class QLabel;
class QPushButton;
class ShopTile;
class StatCard;
class StatisticsList;
class StatisticsPeriodChips;
class StatisticsRow;
class TitledCard;

namespace state {
class Container;
}
namespace ui {
class ProgressRing;
}

// Page 12: the statistics of the chosen period and the state of the shop. It writes nothing
// but the period. While it is on show, every change of the salon, the orders or the period,
// and every booking, computes every figure again: the period is read in one query and the
// figures computed away from the interface thread, the progress ring turning meanwhile, then
// shown in one step. Nothing of the period's appointments is kept between computations.
class StatisticsScreen : public QWidget
{
    Q_OBJECT
public:
    // The rows a card shows before its list dialog, and the dialog's cap where it has one.
    static constexpr int kShortCardRows = 5; // popular services, new clients
    static constexpr int kCardRows = 8;
    static constexpr int kDialogRows = 50;

    // A row of a list dialog, made from the figures the dialog was opened on.
    using DialogRow = std::function<StatisticsRow *(const StatisticsFigures &, int index)>;

    explicit StatisticsScreen(state::Container &container, QWidget *parent = nullptr);

    // What the last computation found.
    const StatisticsFigures &figures() const { return *m_figures; }
    // Shows these figures; the sources' next change replaces them.
    void showFigures(StatisticsFigures figures);
    // A computation is under way.
    bool isComputing() const { return bool(m_stop); }

Q_SIGNALS:
    // The figures of the sources as they are now are on show.
    void computed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Below this width the four figure cards take two rows.
    static constexpr int kFourFiguresWidth = 1000;

    void buildCards(QWidget *page);
    void prepareRows(std::size_t list);
    void arrangeFigureCards(int columns);
    void scheduleRefresh();
    void refresh();
    void compute(SalonModel salon, StatisticsPeriod period, QList<OrderModel> orders);
    void computeFailed(const QString &message);
    void watchBookings(const QString &salonId);
    void stopComputing();
    void showError();
    void showFigureCards();
    void showMonthComparison();
    void showPopularServices();
    void showReviews();
    void showNewClients();
    void showTopClients();
    void showRecurringClients();
    void showSalesByEmployee();
    void showShop();
    void showTopProducts();
    // "Voir plus" on `card` when the list is longer than it shows; the dialog's rows come from
    // the figures of this computation.
    void offerList(TitledCard *card, qsizetype length, int shown, std::optional<int> cap, bool countInTitle,
                   DialogRow dialogRow);

    state::Container &m_container;
    std::shared_ptr<const StatisticsFigures> m_figures;
    bool m_refreshPending = false;
    // Set to stop the computation under way.
    using Stop = std::shared_ptr<bool>;
    Stop m_stop;
    // The sources changed while the page was hidden.
    bool m_stale = false;
    bool m_rowsPrepared = false;
    QString m_failure;
    QString m_bookingsSalon;
    Subscription m_bookings;
    ui::ProgressRing *m_ring;

    QLabel *m_title;
    QGridLayout *m_figureGrid;
    int m_figureColumns = 0;
    StatisticsPeriodChips *m_chips;
    QLabel *m_error;
    StatCard *m_revenueCard;
    StatCard *m_ticketCard;
    StatCard *m_appointmentsCard;
    StatCard *m_upcomingCard;
    TitledCard *m_compareCard;
    TitledCard *m_servicesCard;
    TitledCard *m_reviewsCard;
    TitledCard *m_newClientsCard;
    TitledCard *m_topClientsCard;
    TitledCard *m_recurringCard;
    TitledCard *m_employeesCard;
    TitledCard *m_shopCard;
    TitledCard *m_productsCard;

    // The cards' contents, made once and filled again by each computation.
    CompareRow *m_thisMonth;
    CompareRow *m_previousMonth;
    QLabel *m_evolution;
    ChangeIndicator *m_change;
    StatisticsList *m_services;
    QLabel *m_rating;
    QLabel *m_reviewCount;
    StatisticsList *m_newClients;
    QLabel *m_newClientsCount;
    QLabel *m_newClientsText;
    StatisticsList *m_topClients;
    StatisticsList *m_recurring;
    QLabel *m_recurringCount;
    QLabel *m_recurringShare;
    StatisticsList *m_employees;
    QWidget *m_shopFigures;
    QLabel *m_noOrders;
    ShopTile *m_shopRevenue;
    ShopTile *m_shopOrders;
    ShopTile *m_shopPending;
    DeliveryBadge *m_pickup;
    DeliveryBadge *m_delivery;
    StatisticsList *m_products;
};
