#include "screens/statistics/statistics_screen.h"

#include "platform/clock.h"
#include "platform/state/cells.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/statistics/statistics_list_dialog.h"
#include "screens/statistics/statistics_period_chips.h"
#include "screens/statistics/statistics_views.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "widgets/stat_card.h"
#include "widgets/titled_card.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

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
constexpr int kGap = 20;

QString money(double amount, const Figures &figures)
{
    return CurrencyHelper::format(amount, figures.currency);
}

QString withCount(const char *key, const QString &fallback, qint64 n)
{
    return fillPlaceholders(translate(key, fallback), {{QStringLiteral("n"), QString::number(n)}});
}

// A column of rows, or the card's empty text.
QWidget *column(const QList<QWidget *> &rows, const QString &objectName, const QString &emptyText)
{
    auto *content = new QWidget;
    content->setObjectName(objectName);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (rows.isEmpty()) {
        QLabel *empty = ui::plainLabel(objectName + QStringLiteral("Empty"), AppFonts::text(14), kLightGrey, content);
        empty->setText(emptyText);
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 16, 0, 16);
        layout->addWidget(empty);
    }
    for (QWidget *row : rows)
        layout->addWidget(row);
    return content;
}

template<typename Row, typename Make>
QList<QWidget *> firstRows(const QList<Row> &rows, int limit, Make make)
{
    QList<QWidget *> widgets;
    for (qsizetype i = 0; i < rows.size() && i < limit; ++i)
        widgets.append(make(rows[i]));
    return widgets;
}

TitledCard *card(const QString &objectName, QWidget *parent)
{
    auto *result = new TitledCard(objectName, parent);
    result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return result;
}

QHBoxLayout *pair(QWidget *first, QWidget *second)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(kGap);
    row->addWidget(first, 1, Qt::AlignTop);
    row->addWidget(second, 1, Qt::AlignTop);
    return row;
}

// Without a value yet a source counts as empty; after a failure it keeps its last value.
template<typename T>
T valueOr(const state::AsyncValue<T> &value, T empty = {})
{
    return value.hasValue() ? *value.value() : empty;
}

} // namespace

StatisticsScreen::StatisticsScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_figures(std::make_shared<Figures>())
{
    setObjectName(QStringLiteral("statisticsScreen"));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("statisticsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("statisticsPage"));
    page->setAutoFillBackground(true);
    QPalette background = page->palette();
    background.setColor(QPalette::Window, QColor::fromRgba(AppTheme::kPageBackground));
    page->setPalette(background);
    scroll->setWidget(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 24, 28, 28);
    layout->setSpacing(kGap);

    // The lines above the cards stand level with the cards' panels, inside their shadows.
    auto *head = new QVBoxLayout;
    head->setContentsMargins(ui::Card::kShadowMargin, 0, ui::Card::kShadowMargin, 0);
    head->setSpacing(kGap);
    layout->addLayout(head);
    m_title = ui::plainLabel(QStringLiteral("statisticsTitle"), AppFonts::text(26, QFont::Bold), kText, page);
    head->addWidget(m_title);

    m_chips = new StatisticsPeriodChips(page);
    head->addWidget(m_chips);
    connect(m_chips, &StatisticsPeriodChips::periodChosen, this,
            [this](StatisticsPeriod period) { m_container.set(statisticsPeriodProvider, period); });

    m_error = ui::plainLabel(QStringLiteral("statisticsError"), AppFonts::text(14), kError, page);
    m_error->setWordWrap(true);
    m_error->hide();
    head->addWidget(m_error);

    m_figureGrid = new QGridLayout;
    m_figureGrid->setSpacing(12);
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
    arrangeFigureCards(4);
    layout->addLayout(m_figureGrid);

    m_compareCard = card(QStringLiteral("monthComparisonCard"), page);
    m_servicesCard = card(QStringLiteral("popularServicesCard"), page);
    m_reviewsCard = card(QStringLiteral("reviewsCard"), page);
    m_newClientsCard = card(QStringLiteral("newClientsCard"), page);
    m_topClientsCard = card(QStringLiteral("topClientsCard"), page);
    m_recurringCard = card(QStringLiteral("recurringClientsCard"), page);
    m_employeesCard = card(QStringLiteral("salesByEmployeeCard"), page);
    m_shopCard = card(QStringLiteral("shopSalesCard"), page);
    m_productsCard = card(QStringLiteral("topProductsCard"), page);
    layout->addLayout(pair(m_compareCard, m_servicesCard));
    layout->addLayout(pair(m_reviewsCard, m_newClientsCard));
    layout->addLayout(pair(m_topClientsCard, m_recurringCard));
    layout->addLayout(pair(m_employeesCard, m_shopCard));
    layout->addWidget(m_productsCard);
    layout->addStretch(1);

    const auto changed = [this](const auto &) { scheduleRefresh(); };
    m_container.listen(ownerSalonProvider, this, changed);
    m_container.listen(ownerStatisticsAppointmentsProvider, this, changed);
    m_container.listen(ownerOrdersProvider, this, changed);
    m_container.listen(statisticsPeriodProvider, this, changed);
    ui::retranslateWith(this, [this] { refresh(); });
}

void StatisticsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Four figures side by side need room for their amounts; a narrower page shows two rows of two.
    arrangeFigureCards(width() >= kFourFiguresWidth ? 4 : 2);
}

void StatisticsScreen::arrangeFigureCards(int columns)
{
    if (columns == m_figureColumns)
        return;
    m_figureColumns = columns;
    const std::array<StatCard *, 4> cards{m_revenueCard, m_ticketCard, m_appointmentsCard, m_upcomingCard};
    for (StatCard *figure : cards)
        m_figureGrid->removeWidget(figure);
    for (int column = 0; column < 4; ++column)
        m_figureGrid->setColumnStretch(column, column < columns ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        m_figureGrid->addWidget(cards[std::size_t(i)], i / columns, i % columns);
}

void StatisticsScreen::scheduleRefresh()
{
    // Several sources often change in one turn (a new salon reopens both queries): one
    // computation shows them all.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void StatisticsScreen::refresh()
{
    m_refreshPending = false;
    const auto salon = m_container.read(ownerSalonProvider);
    const auto appointments = m_container.read(ownerStatisticsAppointmentsProvider);
    const auto orders = m_container.read(ownerOrdersProvider);
    m_chips->setSelected(m_container.read(statisticsPeriodProvider));
    showError();
    showFigures(Figures::compute(valueOr(appointments), valueOr(orders),
                                 salon.hasValue() ? *salon.value() : std::nullopt, Clock::now().toLocalTime().date()));
}

void StatisticsScreen::showError()
{
    // The page has no view of its own for a failure: a source that never delivered shows
    // its error above the figures, which then count it as empty.
    QString text;
    const auto note = [&text](const auto &value) {
        if (text.isEmpty() && value.hasError() && !value.hasValue())
            text = translate("common_error", QStringLiteral("Erreur")) + QStringLiteral(": ") + value.errorText();
    };
    note(m_container.read(ownerSalonProvider));
    note(m_container.read(ownerStatisticsAppointmentsProvider));
    note(m_container.read(ownerOrdersProvider));
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void StatisticsScreen::showFigures(StatisticsFigures figures)
{
    m_figures = std::make_shared<const Figures>(std::move(figures));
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
    m_appointmentsCard->setSubtitle(withCount("stats_n_completed", QStringLiteral("{n} terminés"), f.completedCount)
                                    + QStringLiteral(" · ")
                                    + withCount("stats_n_cancelled", QStringLiteral("{n} annulés"), f.cancelledCount));
    m_upcomingCard->setTitle(translate("stats_upcoming", QStringLiteral("À venir")));
    m_upcomingCard->setValue(QString::number(f.upcomingCount));
}

void StatisticsScreen::showMonthComparison()
{
    const Figures &f = *m_figures;
    m_compareCard->setTitle(translate("stats_monthly_comparison", QStringLiteral("Comparaison mensuelle")));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("monthComparison"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(views::compareRow(
        QStringLiteral("thisMonthRow"), translate("stats_this_month", QStringLiteral("Ce mois")),
        money(f.thisMonth.revenue, f), views::appointmentsText(f.thisMonth.count), QColor::fromRgba(kAccent)));
    layout->addWidget(views::compareRow(
        QStringLiteral("previousMonthRow"), translate("stats_previous_month", QStringLiteral("Mois précédent")),
        money(f.previousMonth.revenue, f), views::appointmentsText(f.previousMonth.count), QColor::fromRgba(kGreyBar)));
    auto *divider = new QFrame(content);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #F1F5F9;"));
    layout->addWidget(divider);
    auto *evolution = new QHBoxLayout;
    QLabel *label =
        ui::plainLabel(QStringLiteral("evolutionLabel"), AppFonts::text(14, QFont::DemiBold), kText, content);
    label->setText(translate("stats_evolution", QStringLiteral("Évolution")));
    evolution->addWidget(label, 1);
    evolution->addWidget(views::changeIndicator(f.change));
    layout->addLayout(evolution);
    m_compareCard->setContent(content);
}

void StatisticsScreen::offerList(TitledCard *target, qsizetype length, int shown, std::optional<int> cap,
                                 bool countInTitle, std::function<QWidget *(const StatisticsFigures &, int)> dialogRow)
{
    if (length <= shown) {
        target->setTrailing(nullptr);
        return;
    }
    auto *button = new QPushButton(translate("common_see_more", QStringLiteral("Voir plus")));
    button->setObjectName(target->objectName() + QStringLiteral("SeeMore"));
    button->setProperty("variant", QStringLiteral("text"));
    button->setIcon(MaterialIcon::icon(QStringLiteral("open_in_new"), AppTheme::scheme().primary, 16));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 8px; }"));
    QString title = target->title();
    if (countInTitle)
        title += QStringLiteral(" (") + QString::number(length) + QLatin1Char(')');
    const int rows = int(cap ? qMin<qsizetype>(length, *cap) : length);
    // The dialog keeps the figures of this computation, whatever comes later.
    std::shared_ptr<const Figures> snapshot = m_figures;
    connect(button, &QPushButton::clicked, this, [this, snapshot, rows, title, dialogRow] {
        showListDialog(
            this, [snapshot, dialogRow](int index) { return dialogRow(*snapshot, index); }, rows, title);
    });
    target->setTrailing(button);
}

void StatisticsScreen::showPopularServices()
{
    const Figures &f = *m_figures;
    m_servicesCard->setTitle(translate("stats_popular_services", QStringLiteral("Services populaires")));
    const qint64 largest = f.popularServices.isEmpty() ? 0 : f.popularServices.first().count;
    m_servicesCard->setContent(column(firstRows(f.popularServices, kShortCardRows,
                                                [&](const Figures::ServiceRow &row) {
                                                    return views::serviceRow(row, f.currency, std::nullopt, largest);
                                                }),
                                      QStringLiteral("popularServices"),
                                      translate("stats_no_data", QStringLiteral("Pas de données"))));
    offerList(m_servicesCard, f.popularServices.size(), kShortCardRows, std::nullopt, false,
              [](const Figures &s, int i) { return views::serviceRow(s.popularServices[i], s.currency, i, 0); });
}

void StatisticsScreen::showReviews()
{
    const Figures &f = *m_figures;
    m_reviewsCard->setVisible(f.reviews.has_value());
    m_reviewsCard->setTitle(translate("stats_reviews", QStringLiteral("Avis clients")));
    if (!f.reviews) {
        m_reviewsCard->setContent(nullptr);
        return;
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("reviews"));
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto *star = new QLabel(content);
    star->setPixmap(MaterialIcon::pixmap(QStringLiteral("star"), QColor::fromRgba(kStar), 32));
    line->addWidget(star);
    QLabel *rating = ui::plainLabel(QStringLiteral("reviewsRating"), AppFonts::text(30, QFont::Bold), kText, content);
    rating->setText(f.reviews->ratingText());
    line->addWidget(rating);
    QLabel *count = ui::plainLabel(QStringLiteral("reviewsCount"), AppFonts::text(14), kGrey, content);
    count->setText(withCount("stats_n_reviews", QStringLiteral("({n} avis)"), f.reviews->count));
    line->addWidget(count);
    line->addStretch(1);
    m_reviewsCard->setContent(content);
}

void StatisticsScreen::showNewClients()
{
    const Figures &f = *m_figures;
    const QString title = translate("stats_new_clients", QStringLiteral("Nouveaux clients ce mois"));
    m_newClientsCard->setTitle(title);
    QList<QWidget *> rows;
    if (!f.newClients.isEmpty()) {
        auto *header = new QWidget;
        header->setObjectName(QStringLiteral("newClientsHeader"));
        auto *line = new QHBoxLayout(header);
        line->setContentsMargins(0, 0, 0, 4);
        line->setSpacing(10);
        auto *icon = new QLabel(header);
        icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("person_add"), QColor::fromRgba(kAccent), 28));
        line->addWidget(icon);
        QLabel *count =
            ui::plainLabel(QStringLiteral("newClientsCount"), AppFonts::text(28, QFont::Bold), kText, header);
        count->setText(QString::number(f.newClients.size()));
        line->addWidget(count);
        QLabel *text = ui::plainLabel(QStringLiteral("newClientsText"), AppFonts::text(14), kGrey, header);
        text->setText(views::newClientsText(f.newClients.size()));
        line->addWidget(text, 1);
        rows.append(header);
        rows.append(firstRows(f.newClients, kShortCardRows,
                              [](const Figures::ClientRow &row) { return views::newClientRow(row); }));
    }
    m_newClientsCard->setContent(column(rows, QStringLiteral("newClients"),
                                        translate("stats_no_new_clients", QStringLiteral("Aucun nouveau client"))));
    offerList(m_newClientsCard, f.newClients.size(), kShortCardRows, kDialogRows, true,
              [](const Figures &s, int i) { return views::newClientRow(s.newClients[i]); });
}

void StatisticsScreen::showTopClients()
{
    const Figures &f = *m_figures;
    m_topClientsCard->setTitle(translate("stats_top_clients", QStringLiteral("Top clients")));
    m_topClientsCard->setContent(column(
        firstRows(f.topClients, kCardRows,
                  [&](const Figures::ClientRow &row) { return views::topClientRow(row, f.currency, std::nullopt); }),
        QStringLiteral("topClients"), translate("stats_no_data", QStringLiteral("Pas de données"))));
    offerList(m_topClientsCard, f.topClients.size(), kCardRows, kDialogRows, true,
              [](const Figures &s, int i) { return views::topClientRow(s.topClients[i], s.currency, i); });
}

void StatisticsScreen::showRecurringClients()
{
    const Figures &f = *m_figures;
    m_recurringCard->setTitle(translate("stats_recurring_clients", QStringLiteral("Clients récurrents")));
    QList<QWidget *> rows;
    if (!f.recurringClients.isEmpty()) {
        auto *header = new QFrame;
        header->setObjectName(QStringLiteral("recurringHeader"));
        header->setStyleSheet(QStringLiteral("QFrame#recurringHeader { background: #F3F8F1; border-radius: 12px; }"));
        auto *line = new QHBoxLayout(header);
        line->setContentsMargins(14, 10, 14, 10);
        line->setSpacing(10);
        auto *icon = new QLabel(header);
        icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("repeat"), QColor::fromRgba(kAccent), 22));
        line->addWidget(icon);
        QLabel *loyal =
            ui::plainLabel(QStringLiteral("recurringCount"), AppFonts::text(14, QFont::DemiBold), kText, header);
        loyal->setText(withCount("stats_n_loyal", QStringLiteral("{n} client(s) fidèle(s)"), f.recurringCount));
        line->addWidget(loyal, 1);
        QLabel *share =
            ui::plainLabel(QStringLiteral("recurringShare"), AppFonts::text(18, QFont::Bold), kAccent, header);
        share->setText(QString::number(f.recurringShare) + QLatin1Char('%'));
        line->addWidget(share);
        rows.append(header);
        rows.append(firstRows(f.recurringClients, kCardRows, [&](const Figures::ClientRow &row) {
            return views::recurringClientRow(row, f.currency, std::nullopt);
        }));
    }
    m_recurringCard->setContent(
        column(rows, QStringLiteral("recurringClients"), translate("stats_no_data", QStringLiteral("Pas de données"))));
    offerList(m_recurringCard, f.recurringClients.size(), kCardRows, kDialogRows, true,
              [](const Figures &s, int i) { return views::recurringClientRow(s.recurringClients[i], s.currency, i); });
}

void StatisticsScreen::showSalesByEmployee()
{
    const Figures &f = *m_figures;
    m_employeesCard->setTitle(translate("stats_sales_by_employee", QStringLiteral("Ventes par employé")));
    const double largest = f.salesByEmployee.isEmpty() ? 0.0 : f.salesByEmployee.first().revenue;
    m_employeesCard->setContent(column(firstRows(f.salesByEmployee, kCardRows,
                                                 [&](const Figures::MemberRow &row) {
                                                     return views::memberRow(row, f.currency, std::nullopt, largest);
                                                 }),
                                       QStringLiteral("salesByEmployee"),
                                       translate("stats_no_assigned", QStringLiteral("Aucun RDV assigné"))));
    offerList(m_employeesCard, f.salesByEmployee.size(), kCardRows, std::nullopt, true,
              [](const Figures &s, int i) { return views::memberRow(s.salesByEmployee[i], s.currency, i, 0); });
}

void StatisticsScreen::showShop()
{
    const Figures &f = *m_figures;
    m_shopCard->setTitle(translate("stats_boutique_sales", QStringLiteral("Ventes Boutique")));
    if (!f.shop) {
        m_shopCard->setContent(
            column({}, QStringLiteral("shopSales"), translate("stats_no_orders", QStringLiteral("Aucune commande"))));
        return;
    }
    const Figures::Shop &shop = *f.shop;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("shopSales"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    const std::optional<QColor> waiting =
        shop.pendingCount > 0 ? std::optional<QColor>(QColor::fromRgba(kOrange)) : std::nullopt;
    for (QWidget *tile :
         {views::shopTile(QStringLiteral("shopRevenueTile"),
                          translate("stats_boutique_revenue", QStringLiteral("CA Boutique")), money(shop.revenue, f),
                          std::nullopt),
          views::shopTile(QStringLiteral("shopOrdersTile"), translate("stats_orders", QStringLiteral("Commandes")),
                          QString::number(shop.soldCount), std::nullopt),
          views::shopTile(QStringLiteral("shopPendingTile"), translate("status_pending", QStringLiteral("En attente")),
                          QString::number(shop.pendingCount), waiting)}) {
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        tiles->addWidget(tile, 1);
    }
    layout->addLayout(tiles);
    auto *badges = new QHBoxLayout;
    badges->setSpacing(10);
    for (QWidget *badge :
         {views::deliveryBadge(QStringLiteral("pickupBadge"), QStringLiteral("storefront"),
                               translate("stats_pickup", QStringLiteral("Retrait")), shop.pickupCount),
          views::deliveryBadge(QStringLiteral("deliveryBadge"), QStringLiteral("local_shipping"),
                               translate("stats_delivery", QStringLiteral("Livraison")), shop.deliveryCount)}) {
        badge->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        badges->addWidget(badge, 1);
    }
    layout->addLayout(badges);
    m_shopCard->setContent(content);
}

void StatisticsScreen::showTopProducts()
{
    const Figures &f = *m_figures;
    m_productsCard->setTitle(translate("stats_top_products", QStringLiteral("Top produits vendus")));
    const QList<Figures::ProductRow> products = f.shop ? f.shop->topProducts : QList<Figures::ProductRow>();
    const qint64 largest = products.isEmpty() ? 0 : products.first().quantity;
    m_productsCard->setContent(column(firstRows(products, kCardRows,
                                                [&](const Figures::ProductRow &row) {
                                                    return views::productRow(row, f.currency, std::nullopt, largest);
                                                }),
                                      QStringLiteral("topProducts"),
                                      translate("stats_no_sales", QStringLiteral("Aucune vente"))));
    offerList(m_productsCard, products.size(), kCardRows, kDialogRows, true,
              [](const Figures &s, int i) { return views::productRow(s.shop->topProducts[i], s.currency, i, 0); });
}
