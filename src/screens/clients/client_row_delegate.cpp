/*
 * Draws the rows of the clients table and turns mouse releases on them into signals. Painting,
 * clicks and tooltips read the summary by row number through m_model and not through the roles of
 * the index, so the view must show that same model, with no proxy that reorders it. They also
 * share whatsappButton, which keeps the drawn button, its click area and its tooltip in one place.
 * A row holds no widgets: its hover, texts and button are painted from the option's state each
 * time.
 */
#include "screens/clients/client_row_delegate.h"

#include "platform/clock.h"
#include "screens/clients/client_columns.h"
#include "screens/clients/client_table_model.h"
#include "screens/clients/relative_date.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "theme/page_colors.h"
#include "utils/currency_helper.h"
#include "utils/name_initial.h"
#include "widgets/text_painting.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The stars of ranks 1, 2 and 3, in this order; later ranks show the client's initial instead.
constexpr QRgb kGold = 0xFFD97706;
constexpr QRgb kSilver = 0xFF9CA3AF;
constexpr QRgb kBronze = 0xFFB45309;
constexpr int kDisc = 32;

// Keeps 6 pixels free on each side, as the header does for its titles, so a column of 100 leaves
// 88 for the text. The font and pen stay set on the painter until paint restores it.
void drawText(QPainter *painter, const QRect &box, const QString &text, const QFont &font, QRgb color,
              Qt::Alignment alignment, Qt::LayoutDirection direction)
{
    painter->setFont(font);
    painter->setPen(QColor::fromRgba(color));
    drawPlainText(*painter, box.adjusted(6, 0, -6, 0), alignment, direction, text);
}

} // namespace

ClientRowDelegate::ClientRowDelegate(ClientTableModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{}

// The rect and direction must be those of the row's style option, or a click would be tested
// against another spot than the one drawn.
QRect ClientRowDelegate::whatsappButton(const QRect &row, Qt::LayoutDirection direction)
{
    QRect button(0, 0, kButtonSize, kButtonSize);
    button.moveCenter(clientColumn(row, direction, ClientColumn::Whatsapp).center());
    return button;
}

QSize ClientRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The same size for each row, which the view in ClientTable counts on with
    // setUniformItemSizes.
    return {600, kRowHeight};
}

void ClientRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const ClientSummaryModel &summary = m_model->summary(index.row());
    // The rank is the position on show, so it changes with the sort, the tab and the search.
    const int rank = index.row() + 1;
    const Qt::LayoutDirection direction = option.direction;
    const QRect row = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, QColor::fromRgba(PageColors::kPaleGrey));
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgba(PageColors::kDivider));

    const QList<QRect> columns = clientColumns(row, direction);
    QRect disc(0, 0, kDisc, kDisc);
    disc.moveCenter(columns.at(int(ClientColumn::Rank)).center());
    painter->setPen(Qt::NoPen);
    if (rank <= 3) {
        painter->setBrush(QColor::fromRgba(PageColors::kAvatarGreen));
        painter->drawEllipse(disc);
        const QRgb star = rank == 1 ? kGold : rank == 2 ? kSilver : kBronze;
        // The inset of 6 on each side leaves 20 of the disc's 32 pixels for the star.
        MaterialIcon::paint(*painter, QRectF(disc).adjusted(6, 6, -6, -6), QStringLiteral("star"),
                            QColor::fromRgba(star));
    } else {
        painter->setBrush(QColor::fromRgba(PageColors::kDivider));
        painter->drawEllipse(disc);
        painter->setPen(QColor::fromRgba(PageColors::kGrey));
        painter->setFont(AppFonts::text(13, QFont::Bold));
        painter->drawText(disc, Qt::AlignCenter, nameInitial(summary.clientName));
    }

    const QFont body = AppFonts::text(14);
    drawText(painter, columns.at(int(ClientColumn::Client)), summary.clientName, AppFonts::text(14, QFont::DemiBold),
             PageColors::kText, Qt::AlignLeft | Qt::AlignVCenter, direction);
    drawText(painter, columns.at(int(ClientColumn::Phone)),
             summary.clientPhone.isEmpty() ? QStringLiteral("—") : summary.clientPhone, body, PageColors::kGrey,
             Qt::AlignLeft | Qt::AlignVCenter, direction);
    drawText(painter, columns.at(int(ClientColumn::Visits)), QString::number(summary.visitCount), body,
             PageColors::kText, Qt::AlignCenter, direction);
    drawText(painter, columns.at(int(ClientColumn::Favourite)), summary.favoriteService(), body, PageColors::kGrey,
             Qt::AlignLeft | Qt::AlignVCenter, direction);
    drawText(painter, columns.at(int(ClientColumn::LastVisit)), relativeDateText(summary.lastVisit, Clock::now()), body,
             PageColors::kGrey, Qt::AlignLeft | Qt::AlignVCenter, direction);
    drawText(painter, columns.at(int(ClientColumn::Total)), CurrencyHelper::format(summary.totalSpent, m_currency),
             AppFonts::text(14, QFont::DemiBold), PageColors::kText, Qt::AlignRight | Qt::AlignVCenter, direction);

    if (!summary.clientPhone.isEmpty()) {
        const QRect button = whatsappButton(row, direction);
        // State_MouseOver holds anywhere on the row, so the cursor's own position decides whether
        // the veil goes behind the logo. Without a widget in the option the position cannot be
        // mapped, and the veil is left out.
        const bool hovered = (option.state & QStyle::State_MouseOver) && option.widget
            && button.contains(option.widget->mapFromGlobal(QCursor::pos()));
        if (hovered) {
            painter->setPen(Qt::NoPen);
            QColor veil = QColor::fromRgba(PageColors::kWhatsapp);
            veil.setAlpha(28);
            painter->setBrush(veil);
            painter->drawEllipse(button);
        }
        // The size of 20 goes with the offset of 10 below, half of it, which centres the logo on
        // the button.
        const QPixmap logo = MaterialIcon::whatsappPixmap(QColor::fromRgba(PageColors::kWhatsapp), 20);
        painter->drawPixmap(button.center() - QPoint(10, 10), logo);
    }
    painter->restore();
}

bool ClientRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Only the release counts as a click; returning false leaves other events unhandled.
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= m_model->rowCount())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const ClientSummaryModel &summary = m_model->summary(index.row());
    // A client without a phone has no button drawn, so a click on its place counts as a click on
    // the row.
    if (!summary.clientPhone.isEmpty()
        && whatsappButton(option.rect, option.direction).contains(mouse->position().toPoint()))
        Q_EMIT whatsappClicked(index.row());
    else
        Q_EMIT rowClicked(index.row());
    return true;
}

bool ClientRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && index.isValid() && index.row() < m_model->rowCount()
        && !m_model->summary(index.row()).clientPhone.isEmpty()
        && whatsappButton(option.rect, option.direction).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), translate("clients_whatsapp", QStringLiteral("Contacter sur WhatsApp")),
                           view);
        return true;
    }
    // Anywhere else a tooltip left over from the button is taken down, and true marks the event as
    // handled.
    QToolTip::hideText();
    return true;
}
