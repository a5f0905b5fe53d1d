/*
 * Places items left to right and starts a new row when the next one does not fit. arrange() does
 * this both for measuring and for placing, so heightForWidth() and setGeometry() break rows at the
 * same items. Empty items, such as those of hidden widgets, take no room and no spacing.
 */
#include "platform/ui/flow_layout.h"

#include <QStyle>
#include <QWidget>

namespace ui {

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_horizontalSpacing(horizontalSpacing), m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items but not the widgets in them, which belong to their parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // value() gives null outside the range, which is how callers that walk a QLayout find its end.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::count() const
{
    return m_items.size();
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // An item wider than a line gets the line's width (a chip then cuts its text with an
    // ellipsis): one long name must not widen the dialog or page that holds the flow.
    QSize size;
    // The largest single item counts, not the sum: items with minimum widths 300 and 80 give 120,
    // the cap, before margins.
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize().boundedTo(QSize(kNarrowestLine, QWIDGETSIZE_MAX)));
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row of everything: what the layout would like with unlimited width.
    int width = 0;
    int height = 0;
    bool first = true;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (first ? 0 : m_horizontalSpacing);
        height = qMax(height, hint.height());
        first = false;
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    // Example: width 200, no margins, three items of 90 by 30, spacing 8. The second ends at 188
    // and fits; the third would end at 286, so it moves to y 38 and the height is 68.
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    bool rowEmpty = true;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is narrowed to it, and qMax keeps the bound from going
        // negative when the margins exceed the width.
        const QSize hint = item->sizeHint().boundedTo(QSize(qMax(area.width(), 0), QWIDGETSIZE_MAX));
        // The first item of a row is never wrapped, so no row stays blank. QRect::right() is the
        // last pixel inside, hence the + 1.
        if (!rowEmpty && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + m_verticalSpacing;
            rowHeight = 0;
            rowEmpty = true;
        }
        if (apply) {
            const QRect logical(QPoint(x, y), hint);
            // Positions are computed left to right and mirrored within the area only here, so the
            // row breaks do not depend on direction.
            item->setGeometry(QStyle::visualRect(direction, area, logical));
        }
        x += hint.width() + m_horizontalSpacing;
        rowHeight = qMax(rowHeight, hint.height());
        rowEmpty = false;
    }
    const QMargins margins = contentsMargins();
    return y + rowHeight - area.y() + margins.top() + margins.bottom();
}

} // namespace ui
