#include "screens/clients/client_columns.h"

#include <array>

namespace {

constexpr std::array<int, 6> kWeights{3, 2, 1, 2, 2, 1};
constexpr int kWeightSum = 11;

} // namespace

QList<QRect> clientColumns(const QRect &row, Qt::LayoutDirection direction)
{
    const QRect inner = row.adjusted(kClientRowPadding, 0, -kClientRowPadding, 0);
    const int flexible = qMax(0, inner.width() - 2 * kClientFixedSlot);
    QList<QRect> columns;
    columns.reserve(kClientColumnCount);
    int x = inner.left();
    columns.append(QRect(x, row.top(), kClientFixedSlot, row.height()));
    x += kClientFixedSlot;
    int used = 0;
    int weightSoFar = 0;
    for (const int weight : kWeights) {
        weightSoFar += weight;
        // Cumulative rounding: the widths always add up to the flexible space.
        const int end = flexible * weightSoFar / kWeightSum;
        columns.append(QRect(x + used, row.top(), end - used, row.height()));
        used = end;
    }
    columns.append(QRect(x + flexible, row.top(), kClientFixedSlot, row.height()));
    if (direction == Qt::RightToLeft) {
        for (QRect &column : columns)
            column.moveLeft(row.left() + row.right() - column.right());
    }
    return columns;
}
