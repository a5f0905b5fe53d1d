/*
 * Shows one order and carries out the actions its status allows. The constructor builds the fixed
 * parts once; setOrder() then fills them, rebuilds the item lines and shows or hides the buttons,
 * so one card can be given an order again and again. Three buttons write a new status through the
 * guard, together with the status the card was showing; if the stored order has moved on
 * meanwhile, the card takes the stored status and says so. The fourth opens the return dialog.
 */
#include "screens/boutique/order_card.h"

#include "platform/ui/divider.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/transient_message.h"
#include "screens/boutique/order_actions.h"
#include "screens/boutique/return_order_dialog.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "services/order_changed_error.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "utils/failure_message.h"
#include "utils/fixed_point.h"
#include "widgets/desktop_dialog.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kRed = 0xFFE53935;
constexpr QRgb kGreen = 0xFF558148;
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kDivider = 0xFFF1F5F9;

// The heights of the card's parts, from top to bottom. The constructor lays the card out with them
// and heightFor() adds them up, so a part added to one must be added to the other.
constexpr int kPadding = 16;
constexpr int kHeadHeight = 40;
constexpr int kHeadGap = 10;
constexpr int kDividerBlock = 17;
constexpr int kDeliveryHeight = 22;
constexpr int kTotalGap = 8;
constexpr int kTotalHeight = 36;

// A row whose height does not depend on its content or font, which is what lets heightFor() work
// without a built card.
QWidget *fixedRow(int height, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setFixedHeight(height);
    return row;
}

QPushButton *actionButton(const QString &objectName, const QString &style, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    button->setFixedHeight(32);
    return button;
}

QString amount(double value)
{
    // The fee in the note: a whole number, halves away from zero, no currency.
    return fixedHalfAwayFromZero(value, 0);
}

} // namespace

OrderCard::OrderCard(QWidget *parent) : QFrame(parent), m_guard(new WriteGuard(this))
{
    setAttribute(Qt::WA_StyledBackground, true);
    // The class selector keeps the border and the rounded corners on the card; without it they
    // would pass to the labels and rows inside.
    setStyleSheet(QStringLiteral("OrderCard { background: white; border: 1px solid #E2E8F0; border-radius: 12px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);

    QWidget *head = fixedRow(kHeadHeight, this);
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    m_clientName = ui::elidedLabel(QStringLiteral("orderClientName"), AppFonts::text(14, QFont::Bold), kText, head);
    m_clientPhone = ui::plainLabel(QStringLiteral("orderClientPhone"), AppFonts::text(12), kGrey, head);
    who->addWidget(m_clientName);
    who->addWidget(m_clientPhone);
    // The names take the spare width and the client's name is elided, so a long one cannot push
    // the status chip out.
    headRow->addLayout(who, 1);
    m_chip = ui::plainLabel(QStringLiteral("orderStatusChip"), AppFonts::text(12, QFont::DemiBold), kText, head);
    m_chip->setContentsMargins(10, 3, 10, 3);
    headRow->addWidget(m_chip, 0, Qt::AlignTop);
    column->addWidget(head);
    column->addSpacing(kHeadGap);

    m_lines = new QVBoxLayout;
    m_lines->setSpacing(0);
    column->addLayout(m_lines);

    // The block's 17 pixels are 8 above, 1 for the divider and 8 below; the last spacing is
    // computed as the rest, so the sum holds for an even height too.
    column->addSpacing(kDividerBlock / 2);
    column->addWidget(ui::divider(this, QColor::fromRgba(kDivider)));
    column->addSpacing(kDividerBlock - kDividerBlock / 2 - 1);

    QWidget *delivery = fixedRow(kDeliveryHeight, this);
    auto *deliveryRow = new QHBoxLayout(delivery);
    deliveryRow->setContentsMargins(0, 0, 0, 0);
    deliveryRow->setSpacing(6);
    m_deliveryIcon = new QLabel(delivery);
    m_deliveryIcon->setObjectName(QStringLiteral("orderDeliveryIcon"));
    m_delivery = ui::elidedLabel(QStringLiteral("orderDelivery"), AppFonts::text(12), kGrey, delivery);
    m_createdAt = ui::plainLabel(QStringLiteral("orderCreatedAt"), AppFonts::text(12), kLightGrey, delivery);
    deliveryRow->addWidget(m_deliveryIcon);
    deliveryRow->addWidget(m_delivery, 1);
    deliveryRow->addWidget(m_createdAt);
    column->addWidget(delivery);
    column->addSpacing(kTotalGap);

    QWidget *total = fixedRow(kTotalHeight, this);
    auto *totalRow = new QHBoxLayout(total);
    totalRow->setContentsMargins(0, 0, 0, 0);
    totalRow->setSpacing(6);
    m_total = ui::plainLabel(QStringLiteral("orderTotal"), AppFonts::text(14, QFont::Bold), kText, total);
    m_feeNote = ui::plainLabel(QStringLiteral("orderFeeNote"), AppFonts::text(12), kLightGrey, total);
    totalRow->addWidget(m_total);
    totalRow->addWidget(m_feeNote);
    // Pushes the buttons to the right edge, whichever of them are shown.
    totalRow->addStretch(1);
    const QString filled = QStringLiteral("QPushButton { background: %1; color: white; padding: 4px 14px; }")
                               .arg(QColor::fromRgba(kGreen).name());
    // One pixel less padding than the filled style on each side makes room for the border, so both
    // kinds of button come out the same size.
    const QString outlined = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; "
                                            "padding: 3px 13px; }");
    m_cancel = actionButton(QStringLiteral("orderCancel"), outlined.arg(QColor::fromRgba(kRed).name()), total);
    m_confirm = actionButton(QStringLiteral("orderConfirm"), filled, total);
    m_handOver = actionButton(QStringLiteral("orderHandOver"), filled, total);
    m_return = actionButton(QStringLiteral("orderReturn"),
                            QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; "
                                           "padding: 3px 10px; font-size: 12px; }")
                                .arg(QColor::fromRgba(kAmber).name()),
                            total);
    m_return->setIcon(MaterialIcon::icon(QStringLiteral("assignment_return"), QColor::fromRgba(kAmber), 16));
    // All four buttons live as long as the card and rebuildActions() only changes their
    // visibility, so they are handed to the guard and connected once.
    for (QPushButton *button : {m_cancel, m_confirm, m_handOver, m_return}) {
        m_guard->addControl(button);
        totalRow->addWidget(button);
    }
    connect(m_cancel, &QPushButton::clicked, this, [this] { changeStatus(QStringLiteral("cancelled")); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { changeStatus(QStringLiteral("confirmed")); });
    connect(m_handOver, &QPushButton::clicked, this, [this] { changeStatus(QStringLiteral("delivered")); });
    connect(m_return, &QPushButton::clicked, this, &OrderCard::openReturn);
    column->addWidget(total);
}

// The height of a card with `lineCount` item lines, known before any card is built: 165 pixels for
// the fixed parts, plus kLineHeight for each line.
int OrderCard::heightFor(qsizetype lineCount)
{
    return 2 * kPadding + kHeadHeight + kHeadGap + int(lineCount) * kLineHeight + kDividerBlock + kDeliveryHeight
        + kTotalGap + kTotalHeight;
}

void OrderCard::setOrder(const OrderModel &order, const QString &currency)
{
    // Stored first, because rebuildLines() and rebuildActions() read the order and the currency
    // from the members.
    m_order = order;
    m_currency = currency;
    // The name follows the order, so it changes when the card is given another one.
    setObjectName(QStringLiteral("order-") + order.id);
    m_clientName->setText(order.clientName);
    m_clientPhone->setText(order.clientPhone);

    const QColor color = order_actions::statusColor(order.status);
    m_chip->setText(order_actions::statusText(order.status));
    // The chip's background is its text colour at an alpha of 26 out of 255, about a tenth.
    m_chip->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2,%3,%4,26); border-radius: 11px;")
                              .arg(color.name())
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));

    rebuildLines();

    m_deliveryIcon->setPixmap(MaterialIcon::pixmap(order_actions::deliveryIcon(order), QColor::fromRgba(kGrey), 16));
    QString delivery = order.deliveryLabel();
    // The address is optional and may also be empty; the separator is added only when there is
    // something after it.
    if (order.clientAddress && !order.clientAddress->isEmpty())
        delivery += QStringLiteral(" · ") + *order.clientAddress;
    m_delivery->setText(delivery);
    m_createdAt->setText(order.createdAt.toDateTime().toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));

    // The amount is isolated so that it reads "270 MAD" after an Arabic label too.
    m_total->setText(translate("boutique_total", QStringLiteral("Total")) + QStringLiteral(": ") + QChar(0x2066)
                     + CurrencyHelper::format(order.totalPrice + order.deliveryFee, currency) + QChar(0x2069));
    // The total above already includes the fee, so the note explains the sum and is hidden when
    // there is no fee.
    const bool withFee = order.deliveryFee > 0;
    m_feeNote->setVisible(withFee);
    if (withFee) {
        const std::optional<QString> note = [] {
            const auto table = AppLocalizations::current();
            return table ? table->tr(QStringLiteral("boutique_delivery_included")) : std::nullopt;
        }();
        // A translated note is shown as it stands. Without a table or an entry the French text is
        // used with the rounded fee: 30 gives "(dont 30 livraison)".
        m_feeNote->setText(
            QStringLiteral("(")
            + note.value_or(QStringLiteral("dont ") + amount(order.deliveryFee) + QStringLiteral(" livraison"))
            + QStringLiteral(")"));
    }
    rebuildActions();
}

void OrderCard::rebuildLines()
{
    // takeAt() hands the item over without its widget, so both are deleted here; otherwise the
    // former order's rows would stay on the card.
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const OrderItem &item : std::as_const(m_order.items)) {
        QWidget *row = fixedRow(kLineHeight, this);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        QLabel *quantity =
            ui::plainLabel(QStringLiteral("orderLineQuantity"), AppFonts::text(13, QFont::Bold), kText, row);
        // The quantity and the price keep their width, while the name between them takes the rest
        // and is elided.
        quantity->setText(QString::number(item.quantity) + QStringLiteral("x "));
        QLabel *name = ui::elidedLabel(QStringLiteral("orderLineName"), AppFonts::text(13), kText, row);
        name->setText(item.name);
        QLabel *price = ui::plainLabel(QStringLiteral("orderLineAmount"), AppFonts::text(13), kGrey, row);
        // The amount of the whole line, not the unit price: 3 at 45 shows 135.
        price->setText(CurrencyHelper::format(item.price * double(item.quantity), m_currency));
        layout->addWidget(quantity);
        layout->addWidget(name, 1);
        layout->addWidget(price);
        m_lines->addWidget(row);
    }
}

// Matches the buttons to what order_actions::offered() allows for the current status. The texts
// are set each time too, since the hand-over text depends on how the order is delivered.
void OrderCard::rebuildActions()
{
    const QList<order_actions::Action> offered = order_actions::offered(m_order);
    m_cancel->setVisible(offered.contains(order_actions::Action::Cancel));
    m_confirm->setVisible(offered.contains(order_actions::Action::Confirm));
    m_handOver->setVisible(offered.contains(order_actions::Action::HandOver));
    m_return->setVisible(offered.contains(order_actions::Action::Return));
    m_cancel->setText(translate("common_cancel", QStringLiteral("Annuler")));
    m_confirm->setText(translate("common_confirm", QStringLiteral("Confirmer")));
    m_handOver->setText(order_actions::handOverText(m_order));
    m_return->setText(translate("boutique_mark_returned_short", QStringLiteral("Retourné")));
}

void OrderCard::changeStatus(const QString &status)
{
    // The write can outlast the card, so the task gets a pointer that turns null when the card is
    // deleted, and not `this`.
    const QPointer<OrderCard> card(this);
    const QString orderId = m_order.id;
    // The status on the card at the click. It goes with the write so that a change made elsewhere
    // in the meantime is noticed rather than overwritten.
    const QString shown = m_order.status;
    m_guard->run([card, orderId, status, shown] { return applyStatus(card, orderId, status, shown); });
}

// Writes `status` for an order last seen as `shown`. The parameters are taken by value because the
// coroutine is suspended during the write, when references to the caller's variables could dangle.
// Only a refusal because the order has changed is handled here; any other exception leaves the
// task for whoever awaits it.
QCoro::Task<void> OrderCard::applyStatus(QPointer<OrderCard> card, QString orderId, QString status, QString shown)
{
    std::optional<QString> stored;
    try {
        QCoro::Task<void> changing = DatabaseService().updateOrderStatus(orderId, status, shown);
        co_await std::move(changing);
    } catch (const OrderChangedError &changed) {
        stored = changed.storedStatus();
    }
    // `stored` is set only by a refusal, so a write that went through ends here, as does one whose
    // card has gone. The pointer is tested after the wait, since the card may be deleted during
    // it.
    if (!stored || !card)
        co_return;
    // The live list brings the whole order soon; the status the action was refused on now.
    OrderModel order = card->m_order;
    order.status = *stored;
    // Going through setOrder() redraws the chip and the buttons together: a stored "cancelled"
    // turns the chip red and leaves no button.
    card->setOrder(order, card->m_currency);
    ui::showTransientMessage(card,
                             errorLine(translate("boutique_order_changed",
                                                 QStringLiteral("Cette commande a été modifiée entre-temps ; elle est "
                                                                "affichée dans son état actuel."))),
                             ui::MessageKind::Error);
}

// Changes no status itself, so it does not go through the guard: the dialog is given the order as
// the card holds it.
void OrderCard::openReturn()
{
    auto *dialog = new ReturnOrderDialog(m_order);
    showDesktopDialog(this, dialog);
}
