#pragma once

#include <QList>
#include <QRect>
#include <Qt>

// The columns of the clients table, shared by its header and its rows: a fixed slot for the rank
// disc, then client, phone, visits, favourite service, last visit and total in the widths
// 3:2:1:2:2:1, then a fixed slot for the WhatsApp button; mirrored right to left.
enum class ClientColumn { Rank, Client, Phone, Visits, Favourite, LastVisit, Total, Whatsapp };

inline constexpr int kClientColumnCount = 8;
inline constexpr int kClientFixedSlot = 48;
inline constexpr int kClientRowPadding = 12;

QList<QRect> clientColumns(const QRect &row, Qt::LayoutDirection direction);

inline QRect clientColumn(const QRect &row, Qt::LayoutDirection direction, ClientColumn column)
{
    return clientColumns(row, direction).at(int(column));
}
