/*
 * Lays out the shop page and routes its actions. The tab bar and the page stack are separate
 * widgets kept in step by index: a tab change goes through showTab(), which builds the orders page
 * when it is first needed and then switches the stack. Adding and editing a product share
 * showProductForm(), called without a product or with the one the products tab sends. Texts are
 * set in retranslate() alone, so a change of language goes through one place.
 */
#include "screens/boutique/boutique_screen.h"

#include "platform/state/container.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/boutique/orders_tab.h"
#include "screens/boutique/product_form.h"
#include "screens/boutique/products_tab.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "widgets/desktop_dialog.h"
#include "widgets/page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;

} // namespace

BoutiqueScreen::BoutiqueScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_tabs(new QTabBar(this)), m_pages(new QStackedWidget(this)),
      m_productsTab(new ProductsTab(container))
{
    setObjectName(QStringLiteral("boutiqueScreen"));
    PageFrame::paintBackground(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 20);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    m_title = ui::plainLabel(QStringLiteral("boutiqueTitle"), AppFonts::display(24, QFont::Bold), kText, this);
    header->addWidget(m_title, 1);
    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("boutiqueAddProduct"));
    m_addButton->setIcon(MaterialIcon::icon(QStringLiteral("add"), Qt::white, 18));
    header->addWidget(m_addButton);
    column->addLayout(header);

    m_tabs->setObjectName(QStringLiteral("boutiqueTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // Added without text: retranslate() names the tabs by index, 0 for the products and 1 for the
    // orders.
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: transparent; color: #64748B; padding: 10px 18px; border: none; "
                       "border-bottom: 2px solid transparent; font-weight: 600; }"
                       "QTabBar::tab:selected { color: #558148; border-bottom: 2px solid #558148; }"));
    column->addWidget(m_tabs);
    // The products page must be the first in the stack, as its index has to equal that of its tab.
    // The stack also becomes its parent.
    m_pages->addWidget(m_productsTab);
    column->addWidget(m_pages, 1);

    // Connected once the tabs and the first page exist, so the selection made while adding the
    // tabs does not reach showTab().
    connect(m_tabs, &QTabBar::currentChanged, this, &BoutiqueScreen::showTab);
    connect(m_addButton, &QPushButton::clicked, this, [this] { showProductForm(); });
    connect(m_productsTab, &ProductsTab::editRequested, this,
            [this](const ProductModel &product) { showProductForm(product); });
    ui::retranslateWith(this, [this] { retranslate(); });
}

void BoutiqueScreen::showTab(int index)
{
    // The orders are read from the first visit of their tab on, not for a page opened on its
    // products.
    if (index == 1 && !m_ordersTab) {
        m_ordersTab = new OrdersTab(m_container);
        // Lands at index 1, after the products page, which is what setCurrentIndex() below counts
        // on.
        m_pages->addWidget(m_ordersTab);
    }
    m_pages->setCurrentIndex(index);
}

void BoutiqueScreen::retranslate()
{
    m_title->setText(translate("boutique_title", QStringLiteral("Boutique")));
    m_addButton->setText(translate("boutique_add_product", QStringLiteral("Ajouter un produit")));
    m_tabs->setTabText(0, translate("boutique_products", QStringLiteral("Produits")));
    m_tabs->setTabText(1, translate("boutique_orders", QStringLiteral("Commandes")));
}

void BoutiqueScreen::showProductForm(const std::optional<ProductModel> &product)
{
    // Two things can be absent: the provider's value, while it loads or after it failed, and the
    // salon inside that value. The form needs a real salon, so both are checked before it is
    // built.
    const auto salon = m_container.read(ownerSalonProvider);
    if (!salon.hasValue() || !salon.value()->has_value())
        return;
    auto *form = new ProductForm(salon.value()->value(), product);
    // The dialog's body has a margin on each side, so both are added for the form to keep its own
    // width.
    auto *dialog = new DesktopDialog(form->title(), form, ProductForm::kWidth + 2 * DesktopDialog::kBodyMargin);
    dialog->setObjectName(QStringLiteral("productDialog"));
    dialog->titleLabel()->setObjectName(QStringLiteral("productDialogTitle"));
    // The buttons are made by the form, which leaves the dialog without any save logic of its own.
    dialog->addAction(form->cancelButton());
    dialog->addAction(form->saveButton());
    showDesktopDialog(this, dialog);
}
