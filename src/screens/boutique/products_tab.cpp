/*
 * Shows the shop's products in a table that follows two providers: the salon sets the currency and
 * the product list fills the model. showProducts() picks between the error, loading, empty and
 * filled views of ListStates. The row buttons report a product id, which is looked up again in the
 * model at the time of use, since the list can change under an open view. Editing is passed on as
 * a signal with the whole record, while deletion is carried out here after a confirmation.
 */
#include "screens/boutique/products_tab.h"

#include "platform/state/container.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/boutique/list_states.h"
#include "screens/boutique/product_table_delegate.h"
#include "screens/boutique/product_table_model.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "utils/failure_message.h"
#include "widgets/message_dialogs.h"
#include "widgets/visible_row_editors.h"
#include "widgets/write_guard.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 52;

} // namespace

// The view goes into the constructor of m_states, so m_view must stay declared before m_states in
// the header: members are initialised in the order of their declaration.
ProductsTab::ProductsTab(state::Container &container, QWidget *parent)
    : QWidget(parent), m_model(new ProductTableModel(this)), m_view(new QTableView),
      m_states(new ListStates(QStringLiteral("products"), QStringLiteral("storefront"), m_view, this)),
      m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("productsTab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_states);

    m_view->setObjectName(QStringLiteral("productsTable"));
    // The model comes before the header setup below, because the header has no sections to size
    // until the view has a model.
    m_view->setModel(m_model);
    // A view does not take ownership of its delegate, so the delegate is made a child of the view
    // to be deleted with it.
    auto *delegate = new ProductTableDelegate(m_view);
    m_view->setItemDelegate(delegate);
    m_view->setShowGrid(false);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    // Clicks and keys open no editor.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView *header = m_view->horizontalHeader();
    header->setHighlightSections(false);
    // All columns stretch at first, then four become fixed, which leaves name and category to
    // share the rest. The fixed ones take 120 + 80 + 110 + 100 = 410 pixels, so 1000 pixels of
    // header leave 295 for either of the two.
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(ProductTableModel::NameColumn, QHeaderView::Stretch);
    for (int column : {ProductTableModel::PriceColumn, ProductTableModel::StockColumn, ProductTableModel::StatusColumn,
                       ProductTableModel::ActionsColumn})
        header->setSectionResizeMode(column, QHeaderView::Fixed);
    header->resizeSection(ProductTableModel::PriceColumn, 120);
    header->resizeSection(ProductTableModel::StockColumn, 80);
    header->resizeSection(ProductTableModel::StatusColumn, 110);
    header->resizeSection(ProductTableModel::ActionsColumn, 100);
    header->setFont(AppFonts::text(13, QFont::DemiBold));
    m_view->setStyleSheet(QStringLiteral("QTableView { background: white; border: 1px solid #E2E8F0; border-radius: "
                                         "12px; } QHeaderView::section { background: #F8FAFC; color: #475569; "
                                         "border: none; border-bottom: 1px solid #E2E8F0; padding: 10px 8px; }"));
    new VisibleRowEditors(m_view, ProductTableModel::ActionsColumn);

    connect(delegate, &ProductTableDelegate::editRequested, this, [this](const QString &productId) {
        // A negative row means that the product has left the list since the button was set up; the
        // click is then ignored.
        const int row = m_model->rowOf(productId);
        if (row >= 0)
            Q_EMIT editRequested(m_model->recordAt(row));
    });
    connect(delegate, &ProductTableDelegate::deleteRequested, this, &ProductsTab::confirmDelete);

    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &salon) {
            // While the salon has no value yet, the model keeps its currency. A value without a
            // salon puts it back to MAD.
            if (salon.hasValue())
                m_model->setCurrency(salon.value()->has_value() ? salon.value()->value().currency
                                                                : QStringLiteral("MAD"));
        },
        true);
    container.listen(
        ownerProductsProvider, this,
        [this](const state::AsyncValue<QList<ProductModel>> &products) { showProducts(products); }, true);
    ui::retranslateWith(this, [this] { retranslate(); });
}

void ProductsTab::showProducts(const state::AsyncValue<QList<ProductModel>> &products)
{
    // An error counts once loading has ended. During a new attempt the code falls through, so
    // products already received stay on screen, and the loading view appears if there are none.
    if (products.hasError() && !products.isLoading()) {
        m_states->showError(failureMessage(products.error()));
        return;
    }
    if (!products.hasValue()) {
        m_states->showLoading();
        return;
    }
    // The rows are replaced before they are counted, so the choice between the empty view and the
    // list rests on the new data.
    m_model->replaceRecords(*products.value());
    if (m_model->rowCount() == 0)
        m_states->showEmpty();
    else
        m_states->showList();
}

void ProductsTab::retranslate()
{
    m_states->retranslate();
    m_states->setEmptyText(translate("boutique_no_products", QStringLiteral("Aucun produit")));
    m_model->retranslate();
}

void ProductsTab::confirmDelete(const QString &productId)
{
    const int row = m_model->rowOf(productId);
    if (row < 0)
        return;
    // Name and question are fixed now, as the row may move or vanish while the dialog is open. The
    // deletion later goes by id, not by row.
    const QString name = m_model->recordAt(row).name;
    const QString text = fillPlaceholders(
        translate("boutique_delete_desc", QStringLiteral("Le produit \"{name}\" sera supprimé définitivement.")),
        {{QStringLiteral("name"), name}});
    // The lambda captures nothing and takes its data as parameters by value. It is a temporary
    // that is gone once this statement ends, while the parameters live in the coroutine until it
    // finishes.
    [](QPointer<ProductsTab> self, QString id, QString title, QString question) -> QCoro::Task<void> {
        try {
            QCoro::Task<bool> asking = showConfirmDialog(
                self, title, question, translate("common_cancel", QStringLiteral("Annuler")),
                translate("common_delete", QStringLiteral("Supprimer")), true, QStringLiteral("deleteProductDialog"));
            // The tab may be destroyed while the question is open, so self is tested after the
            // wait and before m_guard is used.
            const bool confirmed = co_await std::move(asking);
            if (!confirmed || !self)
                co_return;
            QCoro::Task<bool> deleting = self->m_guard->run([id] { return DatabaseService().deleteProduct(id); });
            co_await std::move(deleting);
        } catch (...) {}
    }(this, productId, translate("boutique_delete_confirm", QStringLiteral("Supprimer le produit ?")), text);
}
