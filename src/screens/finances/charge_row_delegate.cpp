/*
 * Paints a charge row by hand and turns a click on its painted delete button into a signal.
 * paint() and editorEvent() both take the button's place from deleteButtonRect(), so the area
 * drawn and the area clicked stay the same. Positions are worked out left to right and mirrored
 * within the row for right-to-left layouts. The texts come from the roles of ChargeListModel; the
 * amount is measured first, and the title and subtitle are elided into the width left over.
 */
#include "screens/finances/charge_row_delegate.h"

#include "screens/finances/charge_list_model.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "widgets/text_painting.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

constexpr QRgb kBlue = 0xFF2196F3;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kRed = 0xFFE53935;
constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kDivider = 0xFFF1F5F9;
constexpr int kPadding = 16;
constexpr int kBadge = 40;
constexpr int kButton = 32;
constexpr int kGap = 12;

} // namespace

ChargeRowDelegate::ChargeRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// QRect::right() is left + width - 1, hence the + 1. In a row 400 wide starting at 0, right() is
// 399 and the button covers 352 to 383, leaving the 16 of padding; mirrored, it covers 16 to 47.
QRect ChargeRowDelegate::deleteButtonRect(const QRect &row, Qt::LayoutDirection direction)
{
    const QRect leftToRight(row.right() - kPadding - kButton + 1, row.center().y() - kButton / 2, kButton, kButton);
    return QStyle::visualRect(direction, row, leftToRight);
}

QSize ChargeRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The height must stay kRowHeight, since ChargeListView multiplies that constant by the row
    // count.
    return QSize(200, kRowHeight);
}

void ChargeRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    auto visual = [&](const QRect &leftToRight) { return QStyle::visualRect(direction, row, leftToRight); };

    // The divider is drawn at the top of a row, so the first row goes without.
    if (index.row() > 0) {
        painter->setPen(QColor::fromRgba(kDivider));
        painter->drawLine(row.left() + kPadding, row.top(), row.right() - kPadding, row.top());
    }

    const bool fixed = index.data(ChargeListModel::FixedRole).toBool();
    const QColor badgeColor = QColor::fromRgba(fixed ? kBlue : kOrange);
    const QRect badge = visual(QRect(row.left() + kPadding, row.center().y() - kBadge / 2, kBadge, kBadge));
    QColor disc = badgeColor;
    disc.setAlphaF(0.10);
    painter->setPen(Qt::NoPen);
    painter->setBrush(disc);
    painter->drawEllipse(badge);
    MaterialIcon::paint(*painter, QRectF(badge).adjusted(10, 10, -10, -10),
                        fixed ? QStringLiteral("repeat") : QStringLiteral("receipt"), badgeColor);

    const QRect button = deleteButtonRect(row, direction);
    MaterialIcon::paint(*painter, QRectF(button).adjusted(6, 6, -6, -6), QStringLiteral("delete"),
                        QColor::fromRgba(kRed));

    const QFont amountFont = AppFonts::text(14, QFont::Bold);
    const QString amount = index.data(ChargeListModel::AmountRole).toString();
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
    // In the same row 400 wide, the amount ends at 345, which leaves 6 pixels before the button.
    const int amountRight = row.right() - kPadding - kButton - kGap / 2;
    const QRect amountBox = visual(QRect(amountRight - amountWidth + 1, row.top(), amountWidth, row.height()));
    painter->setFont(amountFont);
    painter->setPen(QColor::fromRgba(kText));
    // An amount reads left to right ("600 MAD") in an Arabic row too, as on the figure cards.
    drawPlainText(*painter, amountBox, Qt::AlignVCenter | Qt::AlignHCenter, direction, amount, 0);

    const int textLeft = row.left() + kPadding + kBadge + kGap;
    // An amount 80 wide leaves 345 - 80 - 12 - 68 = 185 for the text. A very long amount would
    // make this negative, hence the floor of 0.
    const int textWidth = std::max(0, amountRight - amountWidth - kGap - textLeft);
    // The painter follows the view's direction: a plain AlignLeft is the leading edge.
    const Qt::Alignment leading = Qt::AlignVCenter | Qt::AlignLeft;
    const QFont titleFont = AppFonts::text(14, QFont::DemiBold);
    const QFont subtitleFont = AppFonts::text(12);
    const QRect titleBox = visual(QRect(textLeft, row.top() + 12, textWidth, 20));
    const QRect subtitleBox = visual(QRect(textLeft, row.top() + 33, textWidth, 18));
    painter->setFont(titleFont);
    painter->drawText(titleBox, leading,
                      QFontMetrics(titleFont).elidedText(index.data(ChargeListModel::TitleRole).toString(),
                                                         Qt::ElideRight, textWidth));
    painter->setFont(subtitleFont);
    painter->setPen(QColor::fromRgba(kGrey));
    painter->drawText(subtitleBox, leading,
                      QFontMetrics(subtitleFont)
                          .elidedText(index.data(ChargeListModel::SubtitleRole).toString(), Qt::ElideRight, textWidth));
    painter->restore();
}

bool ChargeRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Only the release of the left button over the delete area is consumed here; other events go
    // on to the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && deleteButtonRect(option.rect, option.direction).contains(mouse->position().toPoint())) {
            // A plain index holds only until the model changes, so a receiver has to read what it
            // needs from it at once.
            Q_EMIT deleteRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
