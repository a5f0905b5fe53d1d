/*
 * Sums up the stock of the active products in one card and hides itself when there are none.
 * setProducts filters the incoming list into m_products and sets m_shown, then retranslate does
 * all the drawing from those two. That split lets the owner call retranslate alone after a
 * language change, without supplying the products again. The counts are worked out afresh on each
 * redraw rather than stored.
 */
#include "screens/inventory/boutique_stock_section.h"

#include "platform/ui/card.h"
#include "platform/ui/plain_label.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/stock_level.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kGreen = 0xFF558148;
constexpr QRgb kDarkRed = 0xFFC62828;
constexpr QRgb kDarkOrange = 0xFFE65100;
constexpr QRgb kPaleOrange = 0xFFFFF8E1;
constexpr QRgb kLightRed = 0xFFFFCDD2;
constexpr QRgb kLightOrange = 0xFFFFE0B2;
constexpr QRgb kLightGrey = 0xFFE2E8F0;

} // namespace

BoutiqueStockSection::BoutiqueStockSection(QWidget *parent) : QWidget(parent), m_card(new ui::Card(this))
{
    setObjectName(QStringLiteral("boutiqueStockSection"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    m_card->setRadius(14);
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(14);
    m_icon = new QLabel(m_card);
    m_icon->setObjectName(QStringLiteral("boutiqueStockIcon"));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = ui::plainLabel(QStringLiteral("boutiqueStockTitle"), AppFonts::text(15, QFont::Bold), kText, m_card);
    m_status = ui::plainLabel(QStringLiteral("boutiqueStockStatus"), AppFonts::text(13), kGrey, m_card);
    m_title->setWordWrap(true);
    m_status->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_status);
    // The texts take the spare width and wrap, while the icon and the hint keep to their own size.
    row->addLayout(texts, 1);
    m_hint = ui::plainLabel(QStringLiteral("boutiqueStockHint"), AppFonts::text(13, QFont::DemiBold), kGreen, m_card);
    row->addWidget(m_hint, 0, Qt::AlignVCenter);
    // Starts hidden, and stays so until setProducts receives at least one active product.
    setVisible(false);
}

// The old state is dropped first, so a loading or failed value hides the section, even if it still
// carries an earlier list.
void BoutiqueStockSection::setProducts(const state::AsyncValue<QList<ProductModel>> &products)
{
    m_shown = false;
    m_products.clear();
    if (!products.isLoading() && !products.hasError() && products.hasValue()) {
        for (const ProductModel &product : *products.value()) {
            if (product.isActive)
                m_products.append(product);
        }
        // A list holding only inactive products counts as empty here and leaves the section
        // hidden.
        m_shown = !m_products.isEmpty();
    }
    retranslate();
}

// Returns early when hidden, so the code below can rely on at least one product.
void BoutiqueStockSection::retranslate()
{
    setVisible(m_shown);
    if (!m_shown)
        return;
    qint64 out = 0;
    qint64 low = 0;
    for (const ProductModel &product : std::as_const(m_products)) {
        // Each product has a single level, measured against its own threshold, so it adds to out
        // or to low but never to both.
        const StockLevel level = productStockLevel(product.stock, product.lowStockThreshold);
        out += level == StockLevel::Out ? 1 : 0;
        low += level == StockLevel::Low ? 1 : 0;
    }
    const qsizetype count = m_products.size();
    // The plural starts at 2; the singular is left for exactly 1, since 0 does not get this far.
    m_title->setText(translate("inventory_boutique_stock", QStringLiteral("Stock Boutique")) + QStringLiteral(" — ")
                     + QString::number(count) + QLatin1Char(' ')
                     + (count >= 2 ? translate("inventory_products", QStringLiteral("produits"))
                                   : translate("inventory_product", QStringLiteral("produit"))));

    const bool warn = out > 0 || low > 0;
    if (warn) {
        // Only counts above zero get a part: one product out and two low give "1 en rupture · 2
        // stock bas" in the fallback texts, while two low alone give "2 stock bas" without a
        // separator.
        QStringList parts;
        if (out > 0)
            parts.append(QString::number(out) + QLatin1Char(' ')
                         + translate("inventory_out_of_stock", QStringLiteral("en rupture")));
        if (low > 0)
            parts.append(QString::number(low) + QLatin1Char(' ')
                         + translate("inventory_low_stock", QStringLiteral("stock bas")));
        m_status->setText(parts.join(QStringLiteral(" · ")));
        m_status->setFont(AppFonts::text(13, QFont::DemiBold));
        // Out of stock outranks low: one product out is enough for dark red, however many are low.
        // The border below follows the same order, while the icon and the fill only tell warning
        // from no warning.
        ui::setTextColor(m_status, QColor::fromRgba(out > 0 ? kDarkRed : kDarkOrange));
    } else {
        m_status->setText(translate("inventory_all_ok", QStringLiteral("Tous les stocks sont OK")));
        // The label is reused between updates, so the normal weight and colour have to be put back
        // after a warning.
        m_status->setFont(AppFonts::text(13));
        ui::setTextColor(m_status, QColor::fromRgba(kGrey));
    }
    m_hint->setText(translate("inventory_see_boutique", QStringLiteral("Voir onglet Boutique →")));
    m_icon->setPixmap(
        MaterialIcon::pixmap(QStringLiteral("storefront"), QColor::fromRgba(warn ? kDarkOrange : kGreen), 28));
    m_card->setFillColor(warn ? QColor::fromRgba(kPaleOrange) : QColor(Qt::white));
    m_card->setBorderColor(QColor::fromRgba(out > 0 ? kLightRed : (low > 0 ? kLightOrange : kLightGrey)));
}
