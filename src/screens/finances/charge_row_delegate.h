#pragma once

#include <QStyledItemDelegate>

// One charge: a round badge (repeat for a fixed charge, receipt otherwise), the type over the
// category and label, then the amount and a delete button at the trailing edge.
class ChargeRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 64;

    explicit ChargeRowDelegate(QObject *parent = nullptr);

    // The delete button of the row drawn in `row`, on the trailing edge of `direction`.
    static QRect deleteButtonRect(const QRect &row, Qt::LayoutDirection direction);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void deleteRequested(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
