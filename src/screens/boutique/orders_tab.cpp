/*
 * Shows the orders under two filters that act at different levels. Choosing a period writes a
 * cut-off to the container, while the search text narrows the loaded orders in memory. Orders from
 * the container arrive in showOrders(), which keeps the full list or shows the loading or error
 * state. applySearch() then fills the model and picks between the list and the empty state, for
 * new orders, typed text and salon changes alike.
 */
#include "screens/boutique/orders_tab.h"

#include "platform/clock.h"
#include "platform/state/container.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/boutique/list_states.h"
#include "screens/boutique/order_card_delegate.h"
#include "screens/boutique/order_list_model.h"
#include "services/app_localizations.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "widgets/visible_row_editors.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace {

constexpr QRgb kGrey = 0xFF94A3B8;
constexpr int kSearchWidth = 420;
constexpr int kPeriodWidth = 240;

constexpr order_search::Period kPeriods[] = {order_search::Period::TwoWeeks, order_search::Period::Month,
                                             order_search::Period::ThreeMonths, order_search::Period::All};

} // namespace

// Members are initialised in the order they are declared: m_model has to come before m_delegate,
// and m_view before m_states, which take them as arguments.
OrdersTab::OrdersTab(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_model(new OrderListModel(this)),
      m_delegate(new OrderCardDelegate(m_model, this)), m_search(new QLineEdit(this)), m_period(new QComboBox(this)),
      m_view(new QListView),
      m_states(new ListStates(QStringLiteral("orders"), QStringLiteral("receipt_long"), m_view, this))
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

    m_view->setObjectName(QStringLiteral("ordersList"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    // Clicks and keys must not start an edit, because a row's editor here is its display.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setResizeMode(QListView::Adjust);
    // Long lists are laid out 500 rows at a time, with events handled in between.
    m_view->setLayoutMode(QListView::Batched);
    m_view->setBatchSize(500);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(m_states, 1);
    new VisibleRowEditors(m_view, 0);

    // The tab starts on the period of the cut-off the orders are listed with, which outlives
    // the tab.
    const std::optional<QDateTime> cutoff = container.read(ownerOrdersCutoffProvider);
    // A cut-off ages after it is chosen: one set for 30 days and read 2 days later lies 32 days
    // back, and still comes out as Month.
    const order_search::Period start = order_search::closestPeriod(cutoff, Clock::now());
    // Entries start without text and carry their period as data; retranslate() derives the text
    // from it, so the choice survives a change of language.
    for (order_search::Period period : kPeriods)
        m_period->addItem(QString(), int(period));
    m_period->setCurrentIndex(m_period->findData(int(start)));

    connect(m_search, &QLineEdit::textChanged, this, &OrdersTab::applySearch);
    // Unlike currentIndexChanged, activated fires on a user's choice alone, so setting the index
    // in code writes no cut-off.
    connect(m_period, &QComboBox::activated, this, &OrdersTab::choosePeriod);

    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &salon) {
            if (!salon.hasValue())
                return;
            // The value may itself hold no salon, in which case the currency goes back to MAD.
            m_delegate->setCurrency(salon.value()->has_value() ? salon.value()->value().currency
                                                               : QStringLiteral("MAD"));
            // Cards take their currency together with their order, so the rows go through the
            // model again. Before the first orders arrive this does nothing.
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
    // Loading takes precedence over an error. Both return before m_orders is touched, and the two
    // flags keep applySearch() from covering their state with the list.
    m_loading = orders.isLoading();
    m_failed = !m_loading && orders.hasError();
    if (m_loading) {
        m_states->showLoading();
        return;
    }
    if (m_failed) {
        m_states->showError(failureMessage(orders.error()));
        return;
    }
    m_orders = orders.hasValue() ? *orders.value() : QList<OrderModel>();
    applySearch();
}

void OrdersTab::applySearch()
{
    // Text typed meanwhile isn't lost: showOrders() ends here and reads the field again.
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
    if (shown.isEmpty())
        m_states->showEmpty();
    else
        m_states->showList();
}

void OrdersTab::choosePeriod(int index)
{
    // Without an entry the data would read as 0, which is TwoWeeks.
    if (index < 0)
        return;
    const auto period = order_search::Period(m_period->itemData(index).toInt());
    // Fixed at the moment of the choice. All stores no bound.
    m_container.set(ownerOrdersCutoffProvider, order_search::cutoff(period, Clock::now()));
}

void OrdersTab::retranslate()
{
    m_search->setPlaceholderText(
        translate("boutique_orders_search_hint", QStringLiteral("Rechercher : client, téléphone, produit…")));
    for (int i = 0; i < m_period->count(); ++i)
        m_period->setItemText(i, order_search::label(order_search::Period(m_period->itemData(i).toInt())));
    m_states->retranslate();
    m_states->setEmptyText(translate("boutique_no_orders", QStringLiteral("Aucune commande")));
}
