/*
 * A QLayout that fills equal columns row by row. Measuring and placing share arrange():
 * heightForWidth() runs it without touching the items, setGeometry() runs it again and applies the
 * rectangles, so the announced height matches the result.
 */
#include "screens/team/member_grid_layout.h"

#include <QWidget>

MemberGridLayout::MemberGridLayout(int columns, int spacing, QWidget *parent)
    : QLayout(parent), m_columns(qMax(1, columns)), m_gap(spacing)
{}

MemberGridLayout::~MemberGridLayout()
{
    // A layout owns its items; the widgets inside them belong to their parent widget.
    qDeleteAll(m_items);
}

void MemberGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *MemberGridLayout::itemAt(int index) const
{
    // Gives null beyond the end, which is how Qt's iteration over a layout stops.
    return m_items.value(index);
}

QLayoutItem *MemberGridLayout::takeAt(int index)
{
    // Ownership of the item passes to the caller.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int MemberGridLayout::count() const
{
    return int(m_items.size());
}

int MemberGridLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize MemberGridLayout::sizeHint() const
{
    return {600, heightForWidth(600)};
}

QSize MemberGridLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    return {m_columns * 80 + (m_columns - 1) * m_gap + margins.left() + margins.right(), 0};
}

void MemberGridLayout::setGeometry(const QRect &rect)
{
    // The base class records the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Returns the height used, margins included; the height of `rect` plays no part.
int MemberGridLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int columnWidth = qMax(1, (area.width() - (m_columns - 1) * m_gap) / m_columns);
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int y = area.top();
    int rowHeight = 0;
    int column = 0;
    for (QLayoutItem *item : m_items) {
        // Hidden widgets take no cell, and the following items move up.
        if (item->isEmpty())
            continue;
        // Asked of the widget itself: a widget item would ask the widget's own layout instead.
        const QWidget *widget = item->widget();
        const int height =
            widget && widget->hasHeightForWidth() ? widget->heightForWidth(columnWidth) : item->sizeHint().height();
        if (apply) {
            int x = area.left() + column * (columnWidth + m_gap);
            // The + 1 is there because QRect::right() is left + width - 1. For an area of 632 from
            // 0, columns of 200 and a gap of 16, column 0 starts at 432 and column 1 at 216.
            if (rtl)
                x = area.right() + 1 - (column + 1) * columnWidth - column * m_gap;
            item->setGeometry(QRect(x, y, columnWidth, height));
        }
        rowHeight = qMax(rowHeight, height);
        if (++column == m_columns) {
            column = 0;
            y += rowHeight + m_gap;
            rowHeight = 0;
        }
    }
    // A full last row has already added a gap that nothing follows; a partial row has yet to add
    // its height. With 3 columns, a gap of 16 and items 90 high, 5 items and 6 items both end at
    // 196.
    if (column == 0 && y > area.top())
        y -= m_gap;
    else
        y += rowHeight;
    const QMargins margins = contentsMargins();
    return y - rect.top() + margins.bottom();
}
