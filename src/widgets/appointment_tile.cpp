/*
 * Paints one appointment as a card in a list view, and supplies the status labels and colours that
 * the detail dialog uses as well. For each row, paint reads the model's roles, textsOf turns them
 * into finished strings, and partsOf measures those strings to place a box for each. The boxes are
 * worked out from left to right and mirrored just before drawing, so the layout code needs no case
 * for right-to-left windows. A missing member or payment badge is left out of both steps.
 */
#include "widgets/appointment_tile.h"

#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "utils/currency_helper.h"
#include "widgets/text_painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

namespace {

constexpr QRgb kBorder = 0xFFE2E8F0;
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kChipFill = 0xFFF1F5F9;
constexpr QRgb kPaidText = 0xFF16A34A;
constexpr QRgb kPaidFill = 0xFFDCFCE7;
constexpr QRgb kDepositText = 0xFFB45309;
constexpr QRgb kDepositFill = 0xFFFEF3C7;
const QString kSeparator = QStringLiteral("  •  ");
constexpr int kSideMargin = 14;
constexpr int kTopMargin = 10;
constexpr int kSpacing = 12;
constexpr int kTimeWidth = 60;
constexpr int kLineSpacing = 2;
constexpr int kBadgeSpacing = 3;
constexpr int kMemberHeight = 22;
constexpr int kBadgeHeight = 18;
constexpr int kStatusHeight = 26;
constexpr int kMemberMaxWidth = 120;
// The chip gives up width only after the texts, down to this (a first name, most often).
constexpr int kMemberMinWidth = 64;

// This and the font helpers below serve partsOf for measuring and paint for drawing. Setting a
// different font in only one of the two would make the texts miss their boxes.
QFont timeFont()
{
    return AppFonts::text(14, QFont::DemiBold);
}
QFont clientFont()
{
    return AppFonts::text(14, QFont::DemiBold);
}
QFont detailsFont()
{
    return AppFonts::text(12);
}
QFont memberFont()
{
    return AppFonts::text(11, QFont::Medium);
}
QFont priceFont()
{
    return AppFonts::text(14, QFont::DemiBold);
}
QFont badgeFont()
{
    return AppFonts::text(10, QFont::Bold);
}
QFont statusFont()
{
    return AppFonts::text(12, QFont::DemiBold);
}

int advance(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// A pill of `height` with fully rounded ends has this much room on either side of its text.
int pillWidth(const QFont &font, const QString &text, int height)
{
    // The room per side is the radius of the round end plus 5: a badge of height 18 gets 9 + 5 =
    // 14 on each side, so its text width grows by 28; a status pill of height 26 grows by 36.
    return advance(font, text) + 2 * (height / 2 + 5);
}

// Draws the text centred without shortening it, so the box should come from pillWidth with the
// same font and height.
void drawPill(QPainter *painter, const QRect &box, const QString &text, const QFont &font, const QColor &textColor,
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

AppointmentTile::AppointmentTile(QObject *parent) : QStyledItemDelegate(parent) {}

QString AppointmentTile::statusLabel(const QString &status)
{
    if (status == QLatin1String("upcoming"))
        return translate("status_upcoming", QStringLiteral("À venir"));
    if (status == QLatin1String("completed"))
        return translate("status_completed", QStringLiteral("Terminé"));
    if (status == QLatin1String("cancelled"))
        return translate("status_cancelled", QStringLiteral("Annulé"));
    // An unknown status is shown as it stands rather than hidden; statusColor gives it a neutral
    // grey.
    return status;
}

QColor AppointmentTile::statusColor(const QString &status)
{
    if (status == QLatin1String("upcoming"))
        return QColor::fromRgba(0xFF2196F3);
    if (status == QLatin1String("completed"))
        return QColor::fromRgba(0xFF4CAF50);
    if (status == QLatin1String("cancelled"))
        return QColor::fromRgba(0xFFF44336);
    return QColor::fromRgba(0xFF94A3B8);
}

AppointmentTile::Texts AppointmentTile::textsOf(const AppointmentModel &a, const QString &phone,
                                                const QString &currency)
{
    Texts texts;
    texts.time = a.dateTime.toDateTime().toString(QStringLiteral("HH:mm"));
    texts.client = a.clientName ? *a.clientName : translate("common_client", QStringLiteral("Client"));
    // Without a phone number the separator goes too, so the line does not end in a lone bullet.
    texts.details = phone.isEmpty() ? a.serviceName : a.serviceName + kSeparator + phone;
    texts.member = a.assignedMemberName;
    texts.price = CurrencyHelper::format(a.price, currency);
    // Any other payment status, or none, leaves the badge empty, and partsOf and paint take the
    // empty text as "no badge". A deposit without an amount is shown as zero.
    const QString payment = a.paymentStatus.value_or(QString());
    if (payment == QLatin1String("paid"))
        texts.badge = translate("appt_paid_badge", QStringLiteral("Payé"));
    else if (payment == QLatin1String("deposit_paid"))
        texts.badge = translate("appt_deposit_badge", QStringLiteral("Acompte")) + QLatin1Char(' ')
            + CurrencyHelper::format(a.paymentAmount.value_or(0.0), currency);
    texts.status = statusLabel(a.status);
    return texts;
}

// Places the fixed parts first, time at the left, then status and price from the right, and gives
// what remains to the texts and the member chip. `left` and `right` close in on the free space.
// With a row from 0 to 399, a status 80 wide and a price 70 wide, `left` goes from 14 to 86 and
// `right` from 386 over 294 to 212, which leaves 126.
AppointmentTile::Parts AppointmentTile::partsOf(const Texts &texts, const QRect &row)
{
    Parts parts;
    const QRect inner = row.adjusted(kSideMargin, 0, -kSideMargin, 0);
    const int middle = row.top() + row.height() / 2;
    int left = inner.left();
    // QRect::right() is the last pixel inside the rectangle; adding 1 makes `right` the edge just
    // past it, so that `right - width` is a correct left side.
    int right = inner.right() + 1;

    const int timeHeight = QFontMetrics(timeFont()).height();
    parts.time = QRect(left, middle - timeHeight / 2, kTimeWidth, timeHeight);
    left += kTimeWidth + kSpacing;

    const int statusWidth = pillWidth(statusFont(), texts.status, kStatusHeight);
    parts.status = QRect(right - statusWidth, middle - kStatusHeight / 2, statusWidth, kStatusHeight);
    right -= statusWidth + kSpacing;

    // As wide as its amount and badge: never cut, and no wider.
    const int badgeWidth = texts.badge.isEmpty() ? 0 : pillWidth(badgeFont(), texts.badge, kBadgeHeight);
    const int priceWidth = std::max(advance(priceFont(), texts.price), badgeWidth);
    const int priceHeight = QFontMetrics(priceFont()).height();
    // Price and badge are centred as one block, so the price moves up when there is a badge.
    const int columnHeight = texts.badge.isEmpty() ? priceHeight : priceHeight + kBadgeSpacing + kBadgeHeight;
    const int priceTop = middle - columnHeight / 2;
    parts.price = QRect(right - priceWidth, priceTop, priceWidth, priceHeight);
    if (badgeWidth > 0)
        parts.badge = QRect(right - badgeWidth, priceTop + priceHeight + kBadgeSpacing, badgeWidth, kBadgeHeight);
    right -= priceWidth + kSpacing;

    // On a row too narrow for the fixed parts the difference is negative; the width then stays at
    // 0.
    int textsWidth = std::max(0, right - left);
    if (texts.member) {
        // Short of room, the texts and the chip share it equally; the chip shows whole when
        // half is enough for it, and never goes below its first letters.
        const int wanted = std::min(pillWidth(memberFont(), *texts.member, kMemberHeight), kMemberMaxWidth);
        // Capped by `wanted`, because std::clamp needs its lower bound not to exceed the upper
        // one: a chip that wants 50 has 50 as its least width, not 64.
        const int least = std::min(wanted, kMemberMinWidth);
        const int room = std::max(0, right - left - kSpacing);
        const int textsWanted = std::max(advance(clientFont(), texts.client), advance(detailsFont(), texts.details));
        int chip = wanted;
        // With 114 of room, texts that want 150 and a chip that wants 100, half is 57; the clamp
        // lifts it to 64 and the texts keep 50. With 300 of room the 250 wanted fit, and the chip
        // stays at 100.
        if (room < textsWanted + wanted)
            chip = std::clamp(room / 2, least, wanted);
        parts.member = QRect(right - chip, middle - kMemberHeight / 2, chip, kMemberHeight);
        textsWidth = std::max(0, room - chip);
    }
    const int clientHeight = QFontMetrics(clientFont()).height();
    const int detailsHeight = QFontMetrics(detailsFont()).height();
    // Centres the two lines as a block: heights of 17 and 15 with 2 between them make 34, so the
    // block starts 17 above the middle.
    const int textsTop = middle - (clientHeight + kLineSpacing + detailsHeight) / 2;
    parts.client = QRect(left, textsTop, textsWidth, clientHeight);
    parts.details = QRect(left, textsTop + clientHeight + kLineSpacing, textsWidth, detailsHeight);
    return parts;
}

QSize AppointmentTile::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // As wide as the view, which stretches rows of a single column to its viewport.
    return {0, kHeight + kGap};
}

void AppointmentTile::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // sizeHint adds kGap to each row and this takes it off again, which leaves the space between
    // the cards unpainted.
    const QRect row = option.rect.adjusted(0, 0, 0, -kGap);
    // The view passes the same painter on to other rows, so both ways out of this method have to
    // restore it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset puts the 1 pixel border on pixel centres, which keeps it sharp and
    // inside the row.
    shape.addRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(shape, Qt::white);
    if (option.state & QStyle::State_MouseOver)
        painter->fillPath(shape, QColor(0, 0, 0, 8));
    painter->setPen(QPen(QColor::fromRgba((option.state & QStyle::State_HasFocus) ? kGrey : kBorder), 1));
    painter->drawPath(shape);
    // A row whose appointment is still being read is an empty card.
    const QVariant read = index.data(AppointmentRole);
    if (!read.isValid()) {
        painter->restore();
        return;
    }

    const auto appointment = read.value<AppointmentModel>();
    const Texts texts = textsOf(appointment, index.data(PhoneRole).toString(), index.data(CurrencyRole).toString());
    const Parts parts = partsOf(texts, row);
    const Qt::LayoutDirection direction = option.direction;
    // Mirrors a box within the row for right-to-left: in a row from 0 to 399 the time box at 14 to
    // 73 moves to 326 to 385. Left-to-right leaves it unchanged.
    const auto visual = [&](const QRect &box) { return QStyle::visualRect(direction, row, box); };

    painter->setFont(timeFont());
    painter->setPen(QColor::fromRgba(kText));
    painter->drawText(visual(parts.time), Qt::AlignLeading | Qt::AlignVCenter, texts.time);

    painter->setFont(clientFont());
    // The pen set for the time still applies here, so the client's name has the same dark colour.
    drawPlainText(*painter, visual(parts.client), Qt::AlignLeading | Qt::AlignVCenter, direction, texts.client);
    painter->setFont(detailsFont());
    painter->setPen(QColor::fromRgba(kGrey));
    drawPlainText(*painter, visual(parts.details), Qt::AlignLeading | Qt::AlignVCenter, direction, texts.details);

    if (texts.member) {
        const QRect chip = visual(parts.member);
        // Not drawn with drawPill, because this chip can be narrower than its text.
        QPainterPath pill;
        pill.addRoundedRect(QRectF(chip), chip.height() / 2.0, chip.height() / 2.0);
        painter->fillPath(pill, QColor::fromRgba(kChipFill));
        painter->setFont(memberFont());
        painter->setPen(QColor::fromRgba(kGrey));
        // The pill's room less the 3 of a label's indent, which a text measured whole needs.
        const int side = kMemberHeight / 2 + 2;
        drawPlainText(*painter, chip.adjusted(side, 0, -side, 0), Qt::AlignCenter, direction, *texts.member);
    }

    painter->setFont(priceFont());
    painter->setPen(QColor::fromRgba(kText));
    painter->drawText(visual(parts.price), Qt::AlignTrailing | Qt::AlignVCenter, texts.price);
    if (!texts.badge.isEmpty()) {
        // textsOf sets a badge for just two payment statuses, so one that is not "paid" is a
        // deposit.
        const bool paid = appointment.paymentStatus == QLatin1String("paid");
        drawPill(painter, visual(parts.badge), texts.badge, badgeFont(),
                 QColor::fromRgba(paid ? kPaidText : kDepositText), QColor::fromRgba(paid ? kPaidFill : kDepositFill));
    }

    QColor tint = statusColor(appointment.status);
    // Keeps the opaque colour for the text before the fill is made faint, as the detail dialog
    // does for its status chip.
    const QColor statusText = tint;
    tint.setAlphaF(0.10);
    drawPill(painter, visual(parts.status), texts.status, statusFont(), statusText, tint);
    painter->restore();
}
