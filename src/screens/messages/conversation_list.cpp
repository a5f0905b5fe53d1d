/*
 * Lists conversations and paints each as a row of fixed height. The model supplies the data and,
 * for accessibility, the client's name; the delegate reads whole conversations from that same
 * model by row number, so it must be used with the model it was given. Painting works out
 * positions from left to right and mirrors each rectangle at the end.
 */
#include "screens/messages/conversation_list.h"

#include "theme/app_fonts.h"
#include "theme/page_colors.h"
#include "utils/name_initial.h"
#include "widgets/text_painting.h"

#include <QPainter>

namespace {

constexpr int kDisc = 40;

} // namespace

ConversationListModel::ConversationListModel(QObject *parent)
    : KeyedListModel<ConversationModel>([](const ConversationModel &conversation) { return conversation.id; }, parent)
{}

QVariant ConversationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return at(index.row()).clientName;
    return {};
}

ConversationDelegate::ConversationDelegate(ConversationListModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{}

QSize ConversationDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {300, kRowHeight};
}

void ConversationDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const ConversationModel &conversation = m_model->at(index.row());
    const QRect row = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    // Mirrors a rectangle within the row for right-to-left layouts. In a row 300 wide starting at
    // 0, the disc's left edge at 16 becomes 244, which leaves the same 16 pixels on the other
    // side.
    const auto place = [&](const QRect &rect) { return QStyle::visualRect(direction, row, rect); };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Selection is tested first, so the selected row keeps its colour under the mouse.
    if (conversation.id == m_selectedId)
        painter->fillRect(row, QColor::fromRgba(PageColors::kPaleGreen));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, QColor::fromRgba(PageColors::kPaleGrey));

    const QRect disc = place(QRect(row.left() + 16, row.center().y() - kDisc / 2, kDisc, kDisc));
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(PageColors::kAvatarGreen));
    painter->drawEllipse(disc);
    painter->setPen(QColor::fromRgba(PageColors::kDarkGreen));
    painter->setFont(AppFonts::text(16, QFont::Bold));
    painter->drawText(disc, Qt::AlignCenter, nameInitial(conversation.clientName));

    const QString time = conversation.lastMessageAt.toDateTime().toLocalTime().toString(QStringLiteral("HH:mm"));
    const QFont timeFont = AppFonts::text(11);
    const int timeWidth = QFontMetrics(timeFont).horizontalAdvance(time) + 2;
    const int textLeft = row.left() + 16 + kDisc + 12;
    // The time takes its width first and the text gets the rest. In a row of 300 with a time 32
    // wide, the text runs from 68 to 243, so 175 remain; qMax stops a narrow row from giving a
    // negative width.
    const int textRight = row.right() - 16 - timeWidth - 8;
    const int textWidth = qMax(0, textRight - textLeft);
    const bool hasLast = !conversation.lastMessage.isEmpty();
    // Without a last message the name, 20 high, is centred in the row instead of leaving space for
    // a second line.
    const int nameTop = hasLast ? row.top() + 14 : row.center().y() - 10;
    const Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;

    QString badge;
    int badgeWidth = 0;
    const QFont badgeFont = AppFonts::text(11, QFont::Bold);
    if (conversation.unreadByOwner > 0) {
        badge = QString::number(conversation.unreadByOwner);
        // The minimum of 20 equals the pill's height, so a short count makes a circle: a digit 6
        // wide would give only 18.
        badgeWidth = qMax(20, QFontMetrics(badgeFont).horizontalAdvance(badge) + 12);
    }
    const QFont nameFont = AppFonts::text(14, QFont::Medium);
    // The badge's width and its gap of 8 are set aside before the name is shortened, so a long
    // name cannot push the badge into the time: 175 - 28 leaves 147.
    const int nameRoom = qMax(0, textWidth - (badgeWidth ? badgeWidth + 8 : 0));
    const QString name = QFontMetrics(nameFont).elidedText(conversation.clientName, Qt::ElideRight, nameRoom);
    const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(name);
    painter->setFont(nameFont);
    painter->setPen(QColor::fromRgba(PageColors::kText));
    drawPlainText(*painter, place(QRect(textLeft, nameTop, nameRoom, 20)), leading, direction, name);
    if (badgeWidth) {
        const QRect pill = place(QRect(textLeft + nameWidth + 8, nameTop, badgeWidth, 20));
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor::fromRgba(PageColors::kAccent));
        painter->drawRoundedRect(pill, 10, 10);
        painter->setPen(Qt::white);
        painter->setFont(badgeFont);
        painter->drawText(pill, Qt::AlignCenter, badge);
    }
    if (hasLast) {
        const QFont small = AppFonts::text(12);
        painter->setFont(small);
        painter->setPen(QColor::fromRgba(PageColors::kGrey));
        // simplified turns line breaks and runs of spaces into single spaces, which keeps the
        // message on one line.
        drawPlainText(*painter, place(QRect(textLeft, nameTop + 22, textWidth, 18)), leading, direction,
                      conversation.lastMessage.simplified());
    }
    painter->setFont(timeFont);
    painter->setPen(QColor::fromRgba(PageColors::kLightGrey));
    painter->drawText(place(QRect(row.right() - 16 - timeWidth, nameTop, timeWidth, 20)),
                      int(QStyle::visualAlignment(direction, Qt::AlignRight)) | Qt::AlignVCenter, time);
    painter->restore();
}
