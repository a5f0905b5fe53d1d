/*
 * Sizes a list from its row count: the preferred height fits every row, an empty list counting as
 * one, and the minimum stops at three.
 */
#include "screens/finances/charge_list_view.h"

#include "screens/finances/charge_row_delegate.h"

#include <algorithm>
#include <climits>

ChargeListView::ChargeListView(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

int ChargeListView::rowsHeight(int rows) const
{
    // Computed in 64 bits and then capped, so a huge row count cannot overflow; 3 rows give 192
    // plus the frame.
    const qint64 height = qint64(rows) * ChargeRowDelegate::kRowHeight + 2 * frameWidth();
    return int(std::min<qint64>(height, QWIDGETSIZE_MAX));
}

QSize ChargeListView::sizeHint() const
{
    const int rows = model() ? model()->rowCount() : 0;
    return QSize(QListView::sizeHint().width(), rowsHeight(std::max(rows, 1)));
}

QSize ChargeListView::minimumSizeHint() const
{
    const int rows = model() ? model()->rowCount() : 0;
    return QSize(0, rowsHeight(std::clamp(rows, 1, kMinimumRows)));
}
