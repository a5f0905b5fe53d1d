/*
 * Shows the stock items as a grid of cards, with the shop summary below. Three listeners feed the
 * page: the salon supplies the currency, the inventory passes through showItems to placeCards, and
 * the products go straight to the summary section. The items area is a stack that shows one of
 * loading, error, empty or grid at a time. m_cards and m_placedIds remember what the grid holds,
 * so that an update can reuse cards. Writes are made by the cards and the add form, and their
 * results come back through the inventory listener.
 */
#include "screens/inventory/inventory_screen.h"

#include "platform/state/container.h"
#include "platform/ui/centred_page.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/inventory/boutique_stock_section.h"
#include "screens/inventory/inventory_item_card.h"
#include "screens/inventory/inventory_item_form.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "widgets/desktop_dialog.h"
#include "widgets/page_frame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF94A3B8;
constexpr QRgb kRed = 0xFFF44336;
constexpr int kColumns = 3;

// The values serve as indexes into m_itemsArea, so they must keep the order in which the
// constructor adds the pages.
enum ItemsPage { kLoadingPage, kErrorPage, kEmptyPage, kGridPage };

} // namespace

InventoryScreen::InventoryScreen(state::Container &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("inventoryScreen"));
    PageFrame *frame = PageFrame::fill(this, QStringLiteral("inventory"), 20);
    QWidget *page = frame->page();
    QVBoxLayout *column = frame->column();

    auto *header = new QHBoxLayout;
    m_title = ui::plainLabel(QStringLiteral("inventoryTitle"), AppFonts::display(24, QFont::Bold), kText, page);
    header->addWidget(m_title, 1);
    m_addButton = new QPushButton(page);
    m_addButton->setObjectName(QStringLiteral("inventoryAddButton"));
    m_addButton->setIcon(MaterialIcon::icon(QStringLiteral("add"), Qt::white, 18));
    header->addWidget(m_addButton);
    column->addLayout(header);

    m_itemsArea = new QStackedWidget(page);
    m_itemsArea->setObjectName(QStringLiteral("inventoryItemsArea"));
    auto *ring = new ui::ProgressRing;
    ring->setObjectName(QStringLiteral("inventoryLoading"));
    m_itemsArea->addWidget(ui::centredPage({ring}));

    m_errorText = ui::plainLabel(QStringLiteral("inventoryError"), AppFonts::text(14), kRed, nullptr);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_itemsArea->addWidget(m_errorText);

    auto *empty = new QWidget;
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 40, 0, 40);
    auto *emptyIcon = new QLabel(empty);
    emptyIcon->setPixmap(MaterialIcon::pixmap(QStringLiteral("inventory_2"), QColor::fromRgba(kGrey), 64));
    emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyText = ui::plainLabel(QStringLiteral("inventoryEmpty"), AppFonts::text(15), kGrey, empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyIcon);
    emptyLayout->addWidget(m_emptyText);
    m_itemsArea->addWidget(empty);

    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("inventoryGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(12);
    // Equal stretch keeps the three columns equally wide, even when there are only one or two
    // cards.
    for (int c = 0; c < kColumns; ++c)
        m_gridLayout->setColumnStretch(c, 1);
    m_itemsArea->addWidget(m_grid);
    column->addWidget(m_itemsArea);

    m_shopSection = new BoutiqueStockSection(page);
    column->addWidget(m_shopSection);
    column->addStretch(1);

    connect(m_addButton, &QPushButton::clicked, this, &InventoryScreen::showAddItem);

    // The listeners are registered after all widgets exist, because their callbacks use the stack,
    // the grid and the summary section without checking them. This one refills every card by
    // itself: a new currency leaves the items equal, so placeCards would skip them.
    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &salon) {
            state::keepLatest(m_salon, salon);
            for (const QPointer<InventoryItemCard> &card : std::as_const(m_cards)) {
                if (card)
                    card->setItem(card->item(), currency());
            }
        },
        true);
    container.listen(
        ownerInventoryProvider, this,
        [this](const state::AsyncValue<QList<InventoryModel>> &items) { showItems(items); }, true);
    container.listen(
        ownerProductsProvider, this,
        [this](const state::AsyncValue<QList<ProductModel>> &products) { m_shopSection->setProducts(products); }, true);
    // Comes last because retranslate touches the widgets built above, including the summary
    // section.
    ui::retranslateWith(this, [this] { retranslate(); });
}

// Until a salon is known, prices are shown in MAD.
QString InventoryScreen::currency() const
{
    return m_salon ? m_salon->currency : QStringLiteral("MAD");
}

// An error is shown only once loading has ended. During a reload, any value still present keeps
// the cards on screen, and the ring appears only when there is no value at all. The error and
// loading branches leave m_items and the cards untouched, so the next value can reuse them.
void InventoryScreen::showItems(const state::AsyncValue<QList<InventoryModel>> &items)
{
    if (items.hasError() && !items.isLoading()) {
        // The bare message is kept because retranslate has to build the whole line again in the
        // new language.
        m_itemsError = failureMessage(items.error());
        m_errorText->setText(errorLine(m_itemsError));
        m_itemsArea->setCurrentIndex(kErrorPage);
        return;
    }
    if (!items.hasValue()) {
        m_itemsArea->setCurrentIndex(kLoadingPage);
        return;
    }
    m_items = *items.value();
    placeCards();
}

// Moves each surviving card from m_cards to kept, so whatever remains in m_cards belongs to items
// that are gone. If the grid held a, b, c and the list is now a, c, d, then a and c keep their
// cards, d gets a new one and b's is deleted.
void InventoryScreen::placeCards()
{
    // Cards follow their item by identifier. A live update refills only the cards whose item
    // changed, so one stock move repaints one card; the grid is laid out again only when items
    // come, go or change places.
    QStringList order;
    order.reserve(m_items.size());
    for (const InventoryModel &item : std::as_const(m_items))
        order.append(item.id);
    // The order counts as well as the content: the same items sorted differently also need a new
    // layout.
    const bool samePlaces = order == m_placedIds;

    QHash<QString, QPointer<InventoryItemCard>> kept;
    if (!samePlaces) {
        // takeAt hands over the layout item, and deleting that does not delete the card it refers
        // to. The grid is emptied first so that no card keeps an old cell.
        while (m_gridLayout->count() > 0)
            delete m_gridLayout->takeAt(0);
    }
    int position = 0;
    for (const InventoryModel &item : std::as_const(m_items)) {
        // take gives a null pointer for an unknown identifier, which leads to a new card.
        QPointer<InventoryItemCard> card = m_cards.take(item.id);
        if (!card) {
            card = new InventoryItemCard(m_grid);
            card->setObjectName(QStringLiteral("inventoryItem-") + item.id);
            card->setItem(item, currency());
        } else if (!(card->item() == item)) {
            card->setItem(item, currency());
        }
        if (!samePlaces) {
            // Fills row by row: position 4 lands in row 1, column 1, counting from 0.
            m_gridLayout->addWidget(card, position / kColumns, position % kColumns);
            card->show();
        }
        kept.insert(item.id, card);
        ++position;
    }
    // deleteLater waits for the event loop, so a card is not destroyed while one of its own
    // functions may still be running.
    for (const QPointer<InventoryItemCard> &gone : std::as_const(m_cards)) {
        if (gone)
            gone->deleteLater();
    }
    // Replaces the old records only after the leftover cards have been dealt with, as the loop
    // above still reads m_cards.
    m_cards = kept;
    m_placedIds = order;
    // Also leaves the loading or error page once a value has arrived.
    m_itemsArea->setCurrentIndex(m_items.isEmpty() ? kEmptyPage : kGridPage);
}

void InventoryScreen::retranslate()
{
    m_title->setText(translate("inventory_title", QStringLiteral("Stock & Produits")));
    m_addButton->setText(translate("common_add", QStringLiteral("Ajouter")));
    m_emptyText->setText(translate("inventory_no_products", QStringLiteral("Aucun produit en stock")));
    // The error label is rebuilt only while visible; showItems writes it afresh each time it
    // switches to that page.
    if (m_itemsArea->currentIndex() == kErrorPage)
        m_errorText->setText(errorLine(m_itemsError));
    for (const QPointer<InventoryItemCard> &card : std::as_const(m_cards)) {
        if (card)
            card->retranslate();
    }
    m_shopSection->retranslate();
}

// The currency is taken when the dialog opens. The form keeps a reference to the container, which
// must therefore outlive it.
void InventoryScreen::showAddItem()
{
    const QString title = translate("inventory_add_product", QStringLiteral("Ajouter un produit"));
    showDesktopDialog(this, title, new InventoryItemForm(m_container, currency()));
}
