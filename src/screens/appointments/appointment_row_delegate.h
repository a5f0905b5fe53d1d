#pragma once

#include <QStyledItemDelegate>

// Paints one appointment of the list as the shared appointment tile looks: time, client,
// service and phone, member, price with its payment badge, status; rows 8 apart.
class AppointmentRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;
    static constexpr int kGap = 8;

    explicit AppointmentRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
