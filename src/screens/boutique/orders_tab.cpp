#include "screens/boutique/orders_tab.h"

#include "platform/clock.h"
#include "platform/state/container.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/boutique/order_card_delegate.h"
#include "screens/boutique/order_list_model.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "widgets/visible_row_editors.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr QRgb kGrey = 0xFF94A3B8;
constexpr QRgb kRed = 0xFFF44336;
constexpr int kSearchWidth = 420;
constexpr int kPeriodWidth = 240;

enum Page { kLoadingPage, kErrorPage, kEmptyPage, kListPage };

constexpr order_search::Period kPeriods[] = {order_search::Period::TwoWeeks, order_search::Period::Month,
                                             order_search::Period::ThreeMonths, order_search::Period::All};

} // namespace

OrdersTab::OrdersTab(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_model(new OrderListModel(this)),
      m_delegate(new OrderCardDelegate(m_model, this)), m_search(new QLineEdit(this)), m_period(new QComboBox(this)),
      m_stack(new QStackedWidget(this)), m_view(new QListView)
{
    setObjectName(QStringLiteral("ordersTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(12);
    m_search->setObjectName(QStringLiteral("ordersSearch"));
    m_search->setFixedWidth(kSearchWidth);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(MaterialIcon::icon(QStringLiteral("search"), QColor::fromRgba(kGrey), 18),
                        QLineEdit::LeadingPosition);
    m_period->setObjectName(QStringLiteral("ordersPeriod"));
    m_period->setFixedWidth(kPeriodWidth);
    filters->addWidget(m_search);
    filters->addWidget(m_period);
    filters->addStretch(1);
    column->addLayout(filters);

    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *ring = new ui::ProgressRing(loading);
    ring->setObjectName(QStringLiteral("ordersLoading"));
    loadingLayout->addWidget(ring, 0, Qt::AlignCenter);
    m_stack->addWidget(loading);

    m_errorText = ui::plainLabel(QStringLiteral("ordersError"), AppFonts::text(14), kRed, nullptr);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_stack->addWidget(m_errorText);

    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *emptyIcon = new QLabel(empty);
    emptyIcon->setPixmap(MaterialIcon::pixmap(QStringLiteral("receipt_long"), QColor::fromRgba(kGrey), 64));
    emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyText = ui::plainLabel(QStringLiteral("ordersEmpty"), AppFonts::text(15), kGrey, empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyIcon);
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch(2);
    m_stack->addWidget(empty);

    m_view->setObjectName(QStringLiteral("ordersList"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setLayoutMode(QListView::Batched);
    m_view->setBatchSize(500);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_stack->addWidget(m_view);
    column->addWidget(m_stack, 1);
    new VisibleRowEditors(m_view, 0);

    // The tab starts on the period of the cut-off the orders are listed with, which outlives
    // the tab.
    const std::optional<QDateTime> cutoff = container.read(ownerOrdersCutoffProvider);
    const order_search::Period start = order_search::closestPeriod(cutoff, Clock::now());
    for (order_search::Period period : kPeriods)
        m_period->addItem(QString(), int(period));
    m_period->setCurrentIndex(m_period->findData(int(start)));

    connect(m_search, &QLineEdit::textChanged, this, &OrdersTab::applySearch);
    connect(m_period, &QComboBox::activated, this, &OrdersTab::choosePeriod);

    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &salon) {
            if (!salon.hasValue())
                return;
            m_delegate->setCurrency(salon.value()->has_value() ? salon.value()->value().currency
                                                               : QStringLiteral("MAD"));
            applySearch();
        },
        true);
    container.listen(
        ownerOrdersProvider, this, [this](const state::AsyncValue<QList<OrderModel>> &orders) { showOrders(orders); },
        true);
    ui::retranslateWith(this, [this] { retranslate(); });
}

void OrdersTab::showOrders(const state::AsyncValue<QList<OrderModel>> &orders)
{
    m_loading = orders.isLoading();
    m_failed = !m_loading && orders.hasError();
    if (m_loading) {
        m_stack->setCurrentIndex(kLoadingPage);
        return;
    }
    if (m_failed) {
        m_error = failureMessage(orders.error());
        retranslate();
        m_stack->setCurrentIndex(kErrorPage);
        return;
    }
    m_orders = orders.hasValue() ? *orders.value() : QList<OrderModel>();
    applySearch();
}

void OrdersTab::applySearch()
{
    if (m_loading || m_failed)
        return;
    const QString search = m_search->text();
    QList<OrderModel> shown;
    if (search.trimmed().isEmpty()) {
        shown = m_orders;
    } else {
        for (const OrderModel &order : std::as_const(m_orders)) {
            if (order_search::matches(order, search))
                shown.append(order);
        }
    }
    m_model->replaceRecords(shown);
    m_stack->setCurrentIndex(shown.isEmpty() ? kEmptyPage : kListPage);
}

void OrdersTab::choosePeriod(int index)
{
    if (index < 0)
        return;
    const auto period = order_search::Period(m_period->itemData(index).toInt());
    m_container.set(ownerOrdersCutoffProvider, order_search::cutoff(period, Clock::now()));
}

void OrdersTab::retranslate()
{
    m_search->setPlaceholderText(
        translate("boutique_orders_search_hint", QStringLiteral("Rechercher : client, téléphone, produit…")));
    for (int i = 0; i < m_period->count(); ++i)
        m_period->setItemText(i, order_search::label(order_search::Period(m_period->itemData(i).toInt())));
    m_errorText->setText(translate("common_error", QStringLiteral("Erreur")) + QStringLiteral(": ") + m_error);
    m_emptyText->setText(translate("boutique_no_orders", QStringLiteral("Aucune commande")));
}
