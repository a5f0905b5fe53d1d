/*
 * Shows one stock item and sends changes of one unit to the database. setItem stores the item and
 * the currency, and retranslate redraws everything from that stored pair. A press goes through
 * move and the write guard to moveQuantity, which writes an increment. The card does not alter its
 * own number: the new quantity appears when the owner calls setItem again with the updated item.
 */
#include "screens/inventory/inventory_item_card.h"

#include "platform/cloud/field_value.h"
#include "platform/ui/card.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "utils/stock_level.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kGreen = 0xFF558148;
constexpr QRgb kLowBorder = 0xFFFFCDD2;
constexpr QRgb kBorder = 0xFFE2E8F0;

QToolButton *roundButton(const QString &objectName, const QString &icon, QRgb color, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(MaterialIcon::icon(icon, QColor::fromRgba(color), 24));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The identifier is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could outlive the caller's string once the write is suspended. The database object is
// likewise a local of the frame and lasts until the write ends.
QCoro::Task<void> moveQuantity(QString itemId, int by)
{
    // Only the quantity is sent, as a difference. If the store already holds 5 while the card
    // still shows 7, a press on minus leads to 4, not 6.
    const cloud::ValueMap fields{{QStringLiteral("quantity"), cloud::FieldValue::increment(by)}};
    const DatabaseService database;
    co_await database.updateInventoryItem(itemId, fields);
}

} // namespace

InventoryItemCard::InventoryItemCard(QWidget *parent)
    : QWidget(parent), m_card(new ui::Card(this)), m_guard(new WriteGuard(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    m_card->setRadius(12);

    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(14, 12, 8, 12);
    row->setSpacing(12);
    m_badge = new QLabel(m_card);
    m_badge->setObjectName(QStringLiteral("inventoryItemBadge"));
    m_badge->setFixedSize(40, 40);
    m_badge->setAlignment(Qt::AlignCenter);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = ui::plainLabel(QStringLiteral("inventoryItemName"), AppFonts::text(14, QFont::DemiBold), kText, m_card);
    m_name->setWordWrap(true);
    m_quantity = ui::plainLabel(QStringLiteral("inventoryItemQuantity"), AppFonts::text(13), kGrey, m_card);
    // Wraps rather than widening the card: three cards side by side fit the narrow window in
    // every language.
    m_quantity->setWordWrap(true);
    m_price = ui::plainLabel(QStringLiteral("inventoryItemPrice"), AppFonts::text(11), kLightGrey, m_card);
    texts->addWidget(m_name);
    texts->addWidget(m_quantity);
    texts->addWidget(m_price);
    // The texts take the width left between the badge and the buttons.
    row->addLayout(texts, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    m_plus = roundButton(QStringLiteral("inventoryPlus"), QStringLiteral("add_circle_outline"), kGreen, m_card);
    m_minus = roundButton(QStringLiteral("inventoryMinus"), QStringLiteral("remove_circle_outline"), kRed, m_card);
    buttons->addWidget(m_plus);
    buttons->addWidget(m_minus);
    row->addLayout(buttons);
    // Both buttons belong to the same guard, which also runs the writes of both, so plus and minus
    // are controlled together.
    m_guard->addControl(m_plus);
    m_guard->addControl(m_minus);

    connect(m_plus, &QToolButton::clicked, this, [this] { move(1); });
    connect(m_minus, &QToolButton::clicked, this, [this] { move(-1); });
}

// The item may be a reference to the card's own m_item, as when InventoryScreen refills the cards
// for a new currency, so this assignment must stand being made onto itself.
void InventoryItemCard::setItem(const InventoryModel &item, const QString &currency)
{
    m_item = item;
    m_currency = currency;
    retranslate();
}

// Every property that depends on the low state is set in both cases, because the same card is
// redrawn as its item moves in and out of low stock.
void InventoryItemCard::retranslate()
{
    const bool low = isInventoryLow(m_item.quantity, m_item.minQuantity);
    m_name->setText(m_item.name);
    m_quantity->setText(translate("inventory_qty", QStringLiteral("Qté")) + QStringLiteral(": ")
                        + QString::number(m_item.quantity) + QStringLiteral(" (")
                        + translate("inventory_min", QStringLiteral("min")) + QStringLiteral(": ")
                        + QString::number(m_item.minQuantity) + QStringLiteral(")"));
    m_quantity->setFont(AppFonts::text(13, low ? QFont::DemiBold : QFont::Normal));
    ui::setTextColor(m_quantity, QColor::fromRgba(low ? kRed : kGrey));
    // The price line shows only for a price above zero; a missing price and a price of 0 both hide
    // it. The presence test must come first, since reading an empty optional is undefined.
    const bool priced = m_item.price && *m_item.price > 0;
    m_price->setVisible(priced);
    if (priced)
        m_price->setText(CurrencyHelper::format(*m_item.price, m_currency));

    QColor disc = QColor::fromRgba(low ? kRed : kGreen);
    disc.setAlphaF(low ? 0.08 : 0.12);
    // A radius of 20 is half of the 40-pixel badge, which turns the square into a disc.
    ui::showRoundedFill(m_badge, disc, 20);
    m_badge->setPixmap(MaterialIcon::pixmap(low ? QStringLiteral("warning") : QStringLiteral("inventory_2"),
                                            QColor::fromRgba(low ? kRed : kGreen), 22));
    m_badge->setProperty("low", low);
    m_card->setBorderColor(QColor::fromRgba(low ? kLowBorder : kBorder));
    m_plus->setToolTip(QStringLiteral("+1"));
    m_minus->setToolTip(QStringLiteral("-1"));
    // The tooltips are the same on every card, so the accessible names add the item's name to tell
    // the buttons apart.
    m_plus->setAccessibleName(m_item.name + QStringLiteral(" +1"));
    m_minus->setAccessibleName(m_item.name + QStringLiteral(" -1"));
}

// Minus does nothing when the quantity last given to the card is 0 or less; plus is not limited.
void InventoryItemCard::move(int by)
{
    // The move is an increment, so presses made here and elsewhere all count.
    if (by < 0 && m_item.quantity <= 0)
        return;
    // The lambda holds a copy of the identifier instead of the card, so the write does not depend
    // on the card, which may be removed by a list update meanwhile.
    const QString itemId = m_item.id;
    m_guard->run([itemId, by] { return moveQuantity(itemId, by); });
}
