/*
 * Paints one appointment as a rounded card inside a row that also holds the gap below it. The card
 * is filled from both ends: the time at the leading edge, then the status, price and member from
 * the trailing edge inward. Two cursors, left and right, close in as each piece is placed, and the
 * client and service lines get what remains between them, so the order of the drawing steps
 * decides the layout.
 */
#include "screens/appointments/appointment_row_delegate.h"

#include "screens/appointments/appointments_list_model.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "utils/currency_helper.h"
#include "widgets/appointment_tile.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr QRgb kBorder = 0xFFE2E8F0;
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kChipFill = 0xFFF1F5F9;
constexpr QRgb kPaidText = 0xFF16A34A;
constexpr QRgb kPaidFill = 0xFFDCFCE7;
constexpr QRgb kDepositText = 0xFFB45309;
constexpr QRgb kDepositFill = 0xFFFEF3C7;
constexpr int kPadding = 14;
constexpr int kSpacing = 12;
constexpr int kTimeWidth = 60;
constexpr int kPriceWidth = 90;
const QString kSeparator = QStringLiteral("  •  ");

// A pill of `height` whose text is padded like the tile's chips; returns its width.
int chipWidth(const QFont &font, const QString &text, int height)
{
    // The rounded ends have a radius of height / 2, so each side is padded by that plus 2: a
    // height of 26 adds 2 * 15 = 30 pixels to the text.
    return QFontMetrics(font).horizontalAdvance(text) + 2 * (height / 2 + 2);
}

// Leaves its own font and pen set on the painter, so text drawn after a chip has to set both
// again.
void drawChip(QPainter *painter, const QRect &box, const QString &text, const QFont &font, const QColor &textColor,
              const QColor &fill)
{
    QPainterPath pill;
    pill.addRoundedRect(QRectF(box), box.height() / 2.0, box.height() / 2.0);
    painter->fillPath(pill, fill);
    painter->setFont(font);
    painter->setPen(textColor);
    painter->drawText(box, Qt::AlignCenter, text);
}

} // namespace

AppointmentRowDelegate::AppointmentRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize AppointmentRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // As wide as the view, which stretches rows of a single column to its viewport.
    return {0, kRowHeight + kGap};
}

void AppointmentRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QVariant appointment = index.data(AppointmentsListModel::AppointmentRole);
    // An invalid variant gives a default-constructed model, so the variant's validity, tested
    // below, is what marks a row as not yet read.
    const AppointmentModel a = appointment.value<AppointmentModel>();
    const QString phone = index.data(AppointmentsListModel::PhoneRole).toString();
    const QString currency = index.data(AppointmentsListModel::CurrencyRole).toString();
    const Qt::LayoutDirection direction = option.direction;
    const QRect card = option.rect.adjusted(0, 0, 0, -kGap);
    // Boxes are laid out left to right, then mirrored for a right-to-left page.
    const auto visual = [&](const QRect &box) { return QStyle::visualRect(direction, card, box); };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1-pixel outline on the card's outermost pixels, so it is
    // not drawn partly outside the card.
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(shape, Qt::white);
    if (option.state & QStyle::State_MouseOver)
        painter->fillPath(shape, QColor(0, 0, 0, 8));
    painter->setPen(QPen(QColor::fromRgba((option.state & QStyle::State_HasFocus) ? kGrey : kBorder), 1));
    painter->drawPath(shape);
    // A row still being read is an empty card.
    if (!appointment.isValid()) {
        // Both ways out must restore the painter, because the view goes on to paint other rows
        // with it.
        painter->restore();
        return;
    }

    const QRect inner = card.adjusted(kPadding, 0, -kPadding, 0);
    int left = inner.left();
    // QRect::right() is the last pixel inside the box, so adding 1 gives an exclusive edge: a box
    // of width w that ends there starts at right - w.
    int right = inner.right() + 1;
    const int middle = card.center().y();

    const QFont timeFont = AppFonts::text(14, QFont::DemiBold);
    painter->setFont(timeFont);
    painter->setPen(QColor::fromRgba(kText));
    painter->drawText(visual(QRect(left, card.top(), kTimeWidth, card.height())), Qt::AlignLeading | Qt::AlignVCenter,
                      a.dateTime.toDateTime().toString(QStringLiteral("HH:mm")));
    left += kTimeWidth + kSpacing;

    // From the trailing end: the status, the price column, the member.
    const QFont statusFont = AppFonts::text(12, QFont::DemiBold);
    const QString status = AppointmentTile::statusLabel(a.status);
    const int statusWidth = chipWidth(statusFont, status, 26);
    QColor tint = AppointmentTile::statusColor(a.status);
    // The solid colour is copied for the text before the tint drops to 10% opacity for the fill.
    const QColor statusText = tint;
    tint.setAlphaF(0.10);
    drawChip(painter, visual(QRect(right - statusWidth, middle - 13, statusWidth, 26)), status, statusFont, statusText,
             tint);
    right -= statusWidth + kSpacing;

    const QFont priceFont = AppFonts::text(14, QFont::DemiBold);
    const QFont badgeFont = AppFonts::text(10, QFont::Bold);
    // An absent payment status, or one not handled below, leaves the badge empty, which also
    // centres the price alone.
    const QString payment = a.paymentStatus.value_or(QString());
    QString badge;
    QColor badgeText;
    QColor badgeFill;
    if (payment == QLatin1String("paid")) {
        badge = translate("appt_paid_badge", QStringLiteral("Payé"));
        badgeText = QColor::fromRgba(kPaidText);
        badgeFill = QColor::fromRgba(kPaidFill);
    } else if (payment == QLatin1String("deposit_paid")) {
        badge = translate("appt_deposit_badge", QStringLiteral("Acompte")) + QLatin1Char(' ')
            + CurrencyHelper::format(a.paymentAmount.value_or(0.0), currency);
        badgeText = QColor::fromRgba(kDepositText);
        badgeFill = QColor::fromRgba(kDepositFill);
    }
    const int priceHeight = QFontMetrics(priceFont).height();
    // With a badge, the price line, a gap of 3 and the 18-pixel badge are centred as one block: a
    // price 17 high starts (17 + 3 + 18) / 2 = 19 pixels above the middle.
    const int priceTop = badge.isEmpty() ? middle - priceHeight / 2 : middle - (priceHeight + 3 + 18) / 2;
    painter->setFont(priceFont);
    painter->setPen(QColor::fromRgba(kText));
    painter->drawText(visual(QRect(right - kPriceWidth, priceTop, kPriceWidth, priceHeight)),
                      Qt::AlignTrailing | Qt::AlignVCenter, CurrencyHelper::format(a.price, currency));
    if (!badge.isEmpty()) {
        // The cap is 90 + 12 = 102 pixels, the same distance the cursor moves below, so a wide
        // badge may fill the spacing beside the price column but stops where the member's chip
        // begins.
        const int width = std::min(chipWidth(badgeFont, badge, 18), kPriceWidth + kSpacing);
        drawChip(painter, visual(QRect(right - width, priceTop + priceHeight + 3, width, 18)), badge, badgeFont,
                 badgeText, badgeFill);
    }
    right -= kPriceWidth + kSpacing;

    if (a.assignedMemberName) {
        const QFont memberFont = AppFonts::text(11, QFont::Medium);
        // Eliding at 140 pixels bounds the chip at 140 + 2 * 13 = 166, so a long name cannot take
        // all the room of the client's text.
        const QString member = QFontMetrics(memberFont).elidedText(*a.assignedMemberName, Qt::ElideRight, 140);
        const int width = chipWidth(memberFont, member, 22);
        drawChip(painter, visual(QRect(right - width, middle - 11, width, 22)), member, memberFont,
                 QColor::fromRgba(kGrey), QColor::fromRgba(kChipFill));
        right -= width + kSpacing;
    }

    // The floor keeps the width positive for eliding when the chips leave little or no room on a
    // narrow card.
    const int textWidth = std::max(40, right - left);
    const QFont clientFont = AppFonts::text(14, QFont::DemiBold);
    const QFont detailFont = AppFonts::text(12);
    const QFontMetrics clientMetrics(clientFont);
    const QFontMetrics detailMetrics(detailFont);
    const int textTop = middle - (clientMetrics.height() + 2 + detailMetrics.height()) / 2;
    // The translated word stands in only for an absent name; a name that is present but empty is
    // drawn as it is.
    const QString client = a.clientName ? *a.clientName : translate("common_client", QStringLiteral("Client"));
    painter->setFont(clientFont);
    painter->setPen(QColor::fromRgba(kText));
    painter->drawText(visual(QRect(left, textTop, textWidth, clientMetrics.height())),
                      Qt::AlignLeading | Qt::AlignVCenter, clientMetrics.elidedText(client, Qt::ElideRight, textWidth));
    // Without a phone the separator is dropped too, so the line does not end in a bullet.
    const QString details = phone.isEmpty() ? a.serviceName : a.serviceName + kSeparator + phone;
    painter->setFont(detailFont);
    painter->setPen(QColor::fromRgba(kGrey));
    painter->drawText(visual(QRect(left, textTop + clientMetrics.height() + 2, textWidth, detailMetrics.height())),
                      Qt::AlignLeading | Qt::AlignVCenter,
                      detailMetrics.elidedText(details, Qt::ElideRight, textWidth));
    painter->restore();
}
