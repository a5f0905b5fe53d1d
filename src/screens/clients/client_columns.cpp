/*
 * Computes the rectangles of the clients table from a row's width. Two fixed slots and the padding
 * come off first, widths shares the rest by weight without going below the minimums, and a
 * right-to-left row is mirrored at the end.
 */
#include "screens/clients/client_columns.h"

#include <array>

namespace {

constexpr std::array<int, 6> kWeights{3, 2, 1, 2, 2, 1};
// Below these widths a phone, a count, a date or an amount would be cut: the wider columns give
// way first.
constexpr std::array<int, 6> kMinimums{90, 124, 56, 70, 108, 104};

std::array<int, 6> widths(int flexible)
{
    std::array<int, 6> result{};
    std::array<bool, 6> atMinimum{};
    // Each round pins the columns that fall short and shares the rest again. With 680 the last
    // column gets 62 and is pinned at 104; then the second gets 116 and is pinned at 124; the
    // third round gives 169, 124, 57, 113, 113 and 104, again 680.
    for (int round = 0; round < 6; ++round) {
        int free = flexible;
        int weights = 0;
        for (std::size_t i = 0; i < kWeights.size(); ++i) {
            if (atMinimum[i])
                free -= kMinimums[i];
            else
                weights += kWeights[i];
        }
        bool changed = false;
        int given = 0;
        int weightSoFar = 0;
        for (std::size_t i = 0; i < kWeights.size(); ++i) {
            if (atMinimum[i]) {
                result[i] = kMinimums[i];
                continue;
            }
            weightSoFar += kWeights[i];
            // Cumulative rounding: the widths add up to the free space.
            const int end = weights ? qMax(0, free) * weightSoFar / weights : 0;
            result[i] = end - given;
            given = end;
            if (result[i] < kMinimums[i]) {
                atMinimum[i] = true;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    return result;
}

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
    for (const int width : widths(flexible)) {
        columns.append(QRect(x, row.top(), width, row.height()));
        x += width;
    }
    columns.append(QRect(x, row.top(), kClientFixedSlot, row.height()));
    if (direction == Qt::RightToLeft) {
        // Only positions are mirrored, so list indexes still match ClientColumn. In a row from 0
        // to 799 the rank slot moves from 12 to 740.
        for (QRect &column : columns)
            column.moveLeft(row.left() + row.right() - column.right());
    }
    return columns;
}
