/*
 * Paints each promotion as a card and turns releases of the left mouse button on its switch or
 * delete button into signals. Painting and clicking take their rectangles from the same two
 * functions, so what is drawn is what reacts. Positions are worked out left to right and mirrored
 * at the end for right-to-left windows. The time and currency come from the setters and must be
 * set before painting, since expiry is judged against that stored time. The model is never changed
 * here: a card shows a new state only once its data has changed.
 */
#include "screens/promotions/promotion_card_delegate.h"

#include "screens/promotions/promotion_list_model.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "utils/fixed_point.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

constexpr int kPadding = 14;
constexpr int kIconBox = 44;
// Width kept free at the card's far end; the switch and the delete button are both centred in it,
// and the text stops 8 pixels before it.
constexpr int kEndColumn = 44;
constexpr QSize kSwitchSize(40, 22);
constexpr int kDeleteSize = 28;

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kMutedTitle = 0xFF94A3B8;
constexpr QRgb kExpired = 0xFFCBD5E1;
constexpr QRgb kExpiredFill = 0xFFF1F5F9;
constexpr QRgb kActive = 0xFF16A34A;
constexpr QRgb kInactive = 0xFF94A3B8;
constexpr QRgb kLiveBorder = 0xFFE4EFE0;
constexpr QRgb kBorder = 0xFFE2E8F0;
constexpr QRgb kRed = 0xFFDC2626;
constexpr QRgb kCodeFill = 0xFFF1F5F9;

struct TypeLook
{
    QString icon;
    QRgb fill;
    QRgb color;
};

// A type outside the three known ones still gets an icon and colours, from the last line.
TypeLook lookOf(const QString &type)
{
    if (type == QLatin1String("percent"))
        return {QStringLiteral("percent"), 0xFFEFF6FF, 0xFF2563EB};
    if (type == QLatin1String("conditional"))
        return {QStringLiteral("tune"), 0xFFFDF4FF, 0xFF9333EA};
    if (type == QLatin1String("code"))
        return {QStringLiteral("confirmation_number"), 0xFFFFF7ED, 0xFFEA580C};
    return {QStringLiteral("local_offer"), 0xFFF3F8F1, 0xFF558148};
}

// The alpha argument replaces the one inside color, so a constant starting with 0xFF still comes
// out translucent at 0.12.
QColor rgba(QRgb color, qreal alpha = 1.0)
{
    QColor result = QColor::fromRgba(color);
    result.setAlphaF(alpha);
    return result;
}

// The margin is taken off each side: a 320 x 140 cell holds a 304 x 124 card, and two neighbours'
// margins add up to the gap between them.
QRect cardRect(const QRect &cell)
{
    return cell.adjusted(PromotionCardDelegate::kCellMargin, PromotionCardDelegate::kCellMargin,
                         -PromotionCardDelegate::kCellMargin, -PromotionCardDelegate::kCellMargin);
}

// r, laid out from the left of card, placed for the reading direction.
QRect placed(const QRect &card, const QRect &r, Qt::LayoutDirection direction)
{
    return QStyle::visualRect(direction, card, r);
}

// One small item of the card's bottom row.
struct Item
{
    QString text;
    QFont font;
    QColor color;
    QColor fill; // invalid: none
    qreal letterSpacing = 0;
};

// A percentage is shown only when the promotion holds one, so 20 reads "-20%". A percent or
// conditional promotion without one falls through to the last label.
QString discountText(const PromotionModel &promotion)
{
    const bool percentType =
        promotion.type == QLatin1String("percent") || promotion.type == QLatin1String("conditional");
    if (percentType && promotion.discountPercent)
        return QStringLiteral("-%1%").arg(fixedHalfAwayFromZero(*promotion.discountPercent, 0));
    if (promotion.type == QLatin1String("code"))
        return translate("promotions_code", QStringLiteral("Code"));
    return translate("promotions_conditional_label", QStringLiteral("Conditionnelle"));
}

// The order is also the priority: paint() stops at the first item that has no room left, so the
// expiry is the first to go on a crowded card.
QList<Item> itemsOf(const PromotionModel &promotion, bool expired, const QString &currency)
{
    QList<Item> items;
    items.append({discountText(promotion), AppFonts::text(13, QFont::Bold), rgba(kText), QColor()});
    if (promotion.promoCode) {
        QFont font = AppFonts::text(12, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        // A valid fill makes paint() draw a box behind the text and pad it; the other items pass
        // an invalid colour to go without.
        items.append({*promotion.promoCode, font, rgba(kText), rgba(kCodeFill)});
    }
    if (promotion.minAmount)
        items.append({QStringLiteral("Min ") + CurrencyHelper::format(*promotion.minAmount, currency),
                      AppFonts::text(12), rgba(kGrey), QColor()});
    // The day is taken after conversion to local time, so a moment late in the UTC evening can
    // show as the next day further east.
    if (promotion.expiresAt) {
        if (expired)
            items.append({translate("status_expired", QStringLiteral("Expirée")), AppFonts::text(12, QFont::DemiBold),
                          rgba(kRed), QColor()});
        else
            items.append({QStringLiteral("Exp. ")
                              + promotion.expiresAt->toDateTime().toLocalTime().toString(QStringLiteral("dd/MM")),
                          AppFonts::text(12), rgba(kGrey), QColor()});
    }
    return items;
}

// Text read in its own direction (a French description stays French in an Arabic window),
// placed by the card's.
void drawText(QPainter &painter, const QRect &box, Qt::Alignment alignment, const QString &text)
{
    painter.save();
    painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // AlignAbsolute stops Qt from swapping left and right for right-to-left text; the caller has
    // already chosen the side from the card's direction.
    painter.drawText(box, int(alignment | Qt::AlignAbsolute), text);
    painter.restore();
}

void drawPill(QPainter &painter, const QRectF &box, const QColor &fill)
{
    QPainterPath path;
    // Half the height as radius makes the ends full half circles, 11 for the 22 high switch.
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(path, fill);
}

} // namespace

PromotionCardDelegate::PromotionCardDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// QRect::right() is the last pixel inside, hence the + 1. For a cell at 0,0 of 320 x 140 the card
// ends at x 311, the end column starts at 254 and the switch at 256, y 22. Mirrored for right to
// left, it starts at x 24.
QRect PromotionCardDelegate::switchRect(const QRect &cell, Qt::LayoutDirection direction)
{
    const QRect card = cardRect(cell);
    const QRect box(card.right() - kPadding - kEndColumn + 1 + (kEndColumn - kSwitchSize.width()) / 2,
                    card.top() + kPadding, kSwitchSize.width(), kSwitchSize.height());
    return placed(card, box, direction);
}

// Measured up from the bottom edge, so it stays in the corner whatever the cell's height. In a 320
// x 140 cell at 0,0 it starts at 262,90 and leaves 14 pixels below.
QRect PromotionCardDelegate::deleteRect(const QRect &cell, Qt::LayoutDirection direction)
{
    const QRect card = cardRect(cell);
    const QRect box(card.right() - kPadding - kEndColumn + 1 + (kEndColumn - kDeleteSize) / 2,
                    card.bottom() - kPadding - kDeleteSize + 1, kDeleteSize, kDeleteSize);
    return placed(card, box, direction);
}

QSize PromotionCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // A card fills its cell of the grid.
    if (const auto *view = qobject_cast<const QListView *>(option.widget))
        return view->gridSize();
    return {320, 140};
}

void PromotionCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto promotion = index.data(PromotionListModel::PromotionRole).value<PromotionModel>();
    const Qt::LayoutDirection direction = option.direction;
    const bool rtl = direction == Qt::RightToLeft;
    const Qt::Alignment leading = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const bool expired = promotion.isExpired(m_now);
    // Expiry outranks the stored flag: a promotion still marked active loses the live border once
    // its time has passed.
    const bool live = promotion.isActive && !expired;
    const QRect card = cardRect(option.rect);

    // The view uses one painter for all cards, so pen, brush and font changes are undone at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset puts the 1 pixel pen on pixel centres, which keeps the border sharp and
    // inside the card.
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter->fillPath(shape, Qt::white);
    painter->setPen(QPen(rgba(live ? kLiveBorder : kBorder), 1));
    painter->drawPath(shape);

    const TypeLook look = lookOf(promotion.type);
    const QRect iconBox =
        placed(card, QRect(card.left() + kPadding, card.top() + kPadding, kIconBox, kIconBox), direction);
    QPainterPath iconShape;
    iconShape.addRoundedRect(QRectF(iconBox), 10, 10);
    painter->fillPath(iconShape, rgba(expired ? kExpiredFill : look.fill));
    MaterialIcon::paint(*painter, QRectF(iconBox).adjusted(11, 11, -11, -11), look.icon,
                        rgba(expired ? kExpired : look.color));

    // These stay left-to-right coordinates even in a right-to-left window, because each box goes
    // through placed() just before drawing. With the card spanning x 8 to 311, text runs from 78
    // to 245, a width of 167. A very narrow card gives 0 instead of a negative width.
    const int textLeft = card.left() + kPadding + kIconBox + 12;
    const int textRight = card.right() - kPadding - kEndColumn - 8;
    const int textWidth = std::max(0, textRight - textLeft);
    int y = card.top() + kPadding - 2;

    // Title and status badge.
    QString badge;
    QRgb badgeColor;
    // Tested first so that an expired promotion never reads as active. Each branch sets both the
    // text and the colour, which has no default.
    if (expired) {
        badge = translate("status_expired", QStringLiteral("Expirée"));
        badgeColor = kExpired;
    } else if (promotion.isActive) {
        badge = translate("common_active", QStringLiteral("Active"));
        badgeColor = kActive;
    } else {
        badge = translate("common_inactive", QStringLiteral("Inactive"));
        badgeColor = kInactive;
    }
    const QFont badgeFont = AppFonts::text(11, QFont::DemiBold);
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(badge) + 14;
    const QFont titleFont = AppFonts::text(15, QFont::Bold);
    const QFontMetrics titleMetrics(titleFont);
    // The title gives way to the badge, not the other way round. With 167 pixels and a 50 pixel
    // badge, the title may use 109 and is cut with an ellipsis beyond that. The badge then follows
    // the title's real width, so it sits close to a short title.
    const QString title =
        titleMetrics.elidedText(promotion.title, Qt::ElideRight, std::max(0, textWidth - badgeWidth - 8));
    const int titleWidth = titleMetrics.horizontalAdvance(title);
    const int lineHeight = titleMetrics.height();
    painter->setFont(titleFont);
    painter->setPen(rgba(expired ? kMutedTitle : kText));
    drawText(*painter, placed(card, QRect(textLeft, y, titleWidth + 1, lineHeight), direction),
             leading | Qt::AlignVCenter, title);
    const QRect badgeBox =
        placed(card, QRect(textLeft + titleWidth + 8, y + (lineHeight - 20) / 2, badgeWidth, 20), direction);
    drawPill(*painter, badgeBox, rgba(badgeColor, 0.12));
    painter->setFont(badgeFont);
    painter->setPen(rgba(badgeColor));
    drawText(*painter, badgeBox, Qt::AlignCenter, badge);
    y += lineHeight + 2;

    // Without a description no space is kept, and the items below move up.
    if (!promotion.description.isEmpty()) {
        const QFont font = AppFonts::text(12);
        const QFontMetrics metrics(font);
        painter->setFont(font);
        painter->setPen(rgba(kGrey));
        // Line breaks and repeated spaces are folded into single spaces, since only one line is
        // drawn.
        const QString line = metrics.elidedText(promotion.description.simplified(), Qt::ElideRight, textWidth);
        drawText(*painter, placed(card, QRect(textLeft, y, textWidth, metrics.height()), direction),
                 leading | Qt::AlignVCenter, line);
        y += metrics.height() + 4;
    }

    // The items wrap onto a second line when they do not fit.
    int x = textLeft;
    y += 2;
    const int itemHeight = 22;
    for (const Item &item : itemsOf(promotion, expired, m_currency)) {
        const QFontMetrics metrics(item.font);
        const int padding = item.fill.isValid() ? 8 : 0;
        // An item wider than the text column is held to the column's width, and its text is
        // shortened when drawn.
        const int width = std::min(textWidth, metrics.horizontalAdvance(item.text) + 2 * padding + 2);
        // An item already at the start of a line is not wrapped again, which would only leave an
        // empty line above it.
        if (x > textLeft && x + width > textLeft + textWidth) {
            x = textLeft;
            y += itemHeight + 4;
        }
        // Items are dropped whole rather than drawn over the card's edge. With the card's bottom
        // at 131, the last line may start at y 105.
        if (y + itemHeight > card.bottom() - 4)
            break;
        const QRect box = placed(card, QRect(x, y, width, itemHeight), direction);
        if (item.fill.isValid()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(box), 6, 6);
            painter->fillPath(path, item.fill);
        }
        painter->setFont(item.font);
        painter->setPen(item.color);
        drawText(*painter, box, Qt::AlignCenter, metrics.elidedText(item.text, Qt::ElideRight, width - 2 * padding));
        x += width + 10;
    }

    // An expired promotion has no switch; editorEvent() makes the same test, so the empty spot
    // does not react.
    if (!expired) {
        const QRect track = switchRect(option.rect, direction);
        const bool on = promotion.isActive;
        drawPill(*painter, track, on ? AppTheme::scheme().primary : rgba(0xFFCBD5E1));
        const int knob = track.height() - 6;
        // On means right in a left-to-right window and left in a mirrored one. A 22 high track has
        // a 16 pixel knob with 3 pixels around it: on a track from x 256 to 295 it starts at 277
        // or 259.
        const bool knobAtEnd = on != rtl;
        const QRect knobBox(knobAtEnd ? track.right() - 2 - knob : track.left() + 3, track.top() + 3, knob, knob);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->drawEllipse(knobBox);
    }
    MaterialIcon::paint(*painter, QRectF(deleteRect(option.rect, direction)).adjusted(3, 3, -3, -3),
                        QStringLiteral("delete_outline"), rgba(kRed));
    painter->restore();
}

// Returning true marks the event as handled; false leaves it to the view, so a click elsewhere on
// the card keeps its usual effect.
bool PromotionCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    // Acting on release gives one signal per click, where press and release together would give
    // two.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint position = mouse->position().toPoint();
    const auto promotion = index.data(PromotionListModel::PromotionRole).value<PromotionModel>();
    if (!promotion.isExpired(m_now) && switchRect(option.rect, option.direction).contains(position)) {
        // The signal carries the wanted state, the opposite of the one now shown.
        Q_EMIT toggleRequested(promotion, !promotion.isActive);
        return true;
    }
    if (deleteRect(option.rect, option.direction).contains(position)) {
        Q_EMIT deleteRequested(promotion);
        return true;
    }
    return false;
}
