/*
 * Serves the shop's products to a table view as text, fonts, colours and alignment, with two roles
 * of its own for the active flag and the product id. The records and their row numbers come from
 * the RecordRows base; this class adds the currency, which affects the price text alone. A change
 * of currency or language keeps the records and signals just the cells whose text depends on it.
 */
#include "screens/boutique/product_table_model.h"

#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "utils/currency_helper.h"
#include "utils/stock_level.h"

#include <QColor>

namespace {

constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kGreen = 0xFF558148;
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF475569;

} // namespace

// The function gives the base the key of a record, the same id that ProductIdRole hands out.
ProductTableModel::ProductTableModel(QObject *parent)
    : RecordRows([](const ProductModel &product) { return product.id; }, parent)
{}

void ProductTableModel::setCurrency(const QString &currency)
{
    if (currency == m_currency)
        return;
    // Stored before the signal, because a view that answers it reads the new price text through
    // data(). Without rows there is no last cell to name, hence the check that follows.
    m_currency = currency;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, PriceColumn), index(rowCount() - 1, PriceColumn));
}

// A valid parent is a cell, and cells have no children in a flat table.
int ProductTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QColor ProductTableModel::stockColor(qint64 stock, qint64 lowStockThreshold)
{
    switch (productStockLevel(stock, lowStockThreshold)) {
    case StockLevel::Out: return QColor::fromRgba(kRed);
    case StockLevel::Low: return QColor::fromRgba(kOrange);
    case StockLevel::Ok: break;
    }
    // Reached for a stock level of Ok, and for a value outside the cases.
    return QColor::fromRgba(kGreen);
}

QVariant ProductTableModel::data(const QModelIndex &index, int role) const
{
    // Must come before recordAt(), which is then called with an existing row.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ProductModel &product = recordAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn: return product.name;
        case CategoryColumn: return product.category;
        case PriceColumn: return CurrencyHelper::format(product.price, m_currency);
        case StockColumn: return QString::number(product.stock);
        case StatusColumn:
            return product.isActive ? translate("common_active", QStringLiteral("Actif"))
                                    : translate("common_inactive", QStringLiteral("Inactif"));
        // The actions column ends here: it has no text, as its cell is filled by the delegate's
        // buttons.
        default: return {};
        }
    case Qt::FontRole:
        if (index.column() == NameColumn || index.column() == StockColumn)
            return AppFonts::text(14, QFont::DemiBold);
        return AppFonts::text(14);
    case Qt::ForegroundRole:
        if (index.column() == StockColumn)
            return stockColor(product.stock, product.lowStockThreshold);
        return QColor::fromRgba(index.column() == NameColumn ? kText : kGrey);
    // Leading and trailing, unlike fixed left and right, swap sides in a right-to-left layout.
    // headerData() uses the same split, which keeps titles above their values.
    case Qt::TextAlignmentRole:
        if (index.column() == PriceColumn || index.column() == StockColumn)
            return int(Qt::AlignTrailing | Qt::AlignVCenter);
        return int(Qt::AlignLeading | Qt::AlignVCenter);
    case ActiveRole: return product.isActive;
    case ProductIdRole: return product.id;
    default: return {};
    }
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((section == PriceColumn || section == StockColumn ? Qt::AlignTrailing : Qt::AlignLeading)
                   | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn: return translate("boutique_product", QStringLiteral("Produit"));
    case CategoryColumn: return translate("common_category", QStringLiteral("Catégorie"));
    case PriceColumn: return translate("common_price", QStringLiteral("Prix"));
    case StockColumn: return translate("boutique_stock", QStringLiteral("Stock"));
    case StatusColumn: return translate("common_status", QStringLiteral("Statut"));
    case ActionsColumn: return translate("common_actions", QStringLiteral("Actions"));
    default: return {};
    }
}

Qt::ItemFlags ProductTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are enabled but not selectable, and the actions column alone is editable, as its
    // buttons are an item editor.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (index.column() == ActionsColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Status is the one column whose cell text comes from the translations; names, categories, prices
// and stock do not pass through translate().
void ProductTableModel::retranslate()
{
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, StatusColumn), index(rowCount() - 1, StatusColumn));
}
