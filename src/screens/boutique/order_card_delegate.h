/*
 * A list delegate that paints nothing and writes nothing back: the editor widget on a row is the
 * row's whole display.
 */
#pragma once

#include <QString>
#include <QStyledItemDelegate>

class OrderListModel;

// Sizes each order row from its number of lines and gives the rows in view an order card.
class OrderCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Pixels left empty under each card.
    static constexpr int kGap = 12;

    OrderCardDelegate(const OrderListModel *model, QObject *parent);

    // A card takes the currency when setEditorData() runs on it, so cards already filled need
    // filling again after a change.
    void setCurrency(const QString &currency) { m_currency = currency; }

    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    // Borrowed, and read each time a card is filled.
    const OrderListModel *m_model;
    QString m_currency = QStringLiteral("MAD");
};
