/*
 * Places the cards by hand, without a QLayout, so that a card can be missing until its cell is
 * scrolled into view. setMembers() reconciles the existing cards with the new list, then
 * placeCards() computes the cells and creates what is needed. The height reported to the scroll
 * area is computed from the number of members, not from the cards made.
 */
#include "screens/team/member_grid.h"

#include "screens/team/member_card.h"

#include <QEvent>

namespace {

// Under the last row, so that it does not touch the page's end.
constexpr int kBottomMargin = 24;
// Enters the minimum width alone: 3 columns with a gap of 16 need 3 * 80 + 2 * 16 = 272.
constexpr int kLeastColumnWidth = 80;

} // namespace

// At least one column, because the width and index calculations divide by m_columns.
MemberGrid::MemberGrid(int columns, int gap, QWidget *parent) : QWidget(parent), m_columns(qMax(1, columns)), m_gap(gap)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A scroll area that resizes its widget asks its height for the width it gives.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MemberGrid::setMembers(const QList<TeamMemberModel> &members)
{
    QHash<QString, MemberCard *> kept;
    for (const TeamMemberModel &member : members) {
        // take() empties m_cards of the members that remain, so what is left after the loop
        // belongs to members who are gone.
        MemberCard *card = m_cards.take(member.id);
        if (!card)
            continue;
        card->setMember(member);
        kept.insert(member.id, card);
    }
    qDeleteAll(m_cards);
    m_cards = kept;
    m_members = members;
    // The number of rows may have changed, and with it the height the scroll area must give.
    updateGeometry();
    placeCards();
}

int MemberGrid::cardHeight(int width) const
{
    // For a width of 680, 3 columns and a gap of 16: (680 - 32) / 3 = 216, hence a height of 216 /
    // 2.2, rounded to 98.
    const int columnWidth = qMax(1, (width - (m_columns - 1) * m_gap) / m_columns);
    return qRound(columnWidth / MemberCard::kAspectRatio);
}

int MemberGrid::heightForWidth(int width) const
{
    // Rounds up: 7 members in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = int((m_members.size() + m_columns - 1) / m_columns);
    if (rows == 0)
        return kBottomMargin;
    return rows * cardHeight(width) + (rows - 1) * m_gap + kBottomMargin;
}

QSize MemberGrid::sizeHint() const
{
    return {600, heightForWidth(600)};
}

QSize MemberGrid::minimumSizeHint() const
{
    return {m_columns * kLeastColumnWidth + (m_columns - 1) * m_gap, 0};
}

// The column width must be computed as in cardHeight(), or cards and rows would drift apart. At
// width 680, index 3 of 3 columns falls in row 1, column 0: x is 0, or 464 when mirrored, and y is
// 98 + 16 = 114.
QRect MemberGrid::cell(int index) const
{
    const int columnWidth = qMax(1, (width() - (m_columns - 1) * m_gap) / m_columns);
    const int column = index % m_columns;
    const int row = index / m_columns;
    const int height = cardHeight(width());
    int x = column * (columnWidth + m_gap);
    if (layoutDirection() == Qt::RightToLeft)
        x = width() - x - columnWidth;
    return {x, row * (height + m_gap), columnWidth, height};
}

void MemberGrid::placeCards()
{
    // What the scrolling view shows of the grid; nothing while it is not on screen.
    QRect inView;
    // The parent's rectangle in the grid's coordinates: scrolled down by 300, its top is at y =
    // 300. Left empty, it intersects no cell and no card is made.
    if (isVisible() && parentWidget())
        inView = QRect(mapFromParent(QPoint(0, 0)), parentWidget()->size()) & rect();
    for (int i = 0; i < m_members.size(); ++i) {
        const TeamMemberModel &member = m_members.at(i);
        const QRect place = cell(i);
        MemberCard *card = m_cards.value(member.id);
        if (!card) {
            if (!place.intersects(inView))
                continue;
            card = new MemberCard(member, this);
            // The member is read at the click, so a card updated by setMember() reports its
            // current data.
            connect(card, &QAbstractButton::clicked, this, [this, card] { Q_EMIT memberClicked(card->member()); });
            m_cards.insert(member.id, card);
            // A child added to a parent already visible stays hidden until shown.
            card->show();
        }
        card->setGeometry(place);
    }
}

bool MemberGrid::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    // Scrolling moves the grid inside its parent, so this is where newly revealed cells get their
    // cards.
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::LayoutDirectionChange: placeCards(); break;
    default: break;
    }
    return QWidget::event(event);
}
