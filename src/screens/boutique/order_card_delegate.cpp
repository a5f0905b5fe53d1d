/*
 * Turns rows of the order list into order card widgets: a row's height follows from the model's
 * line count, and the card is an editor filled from the record at that row.
 */
#include "screens/boutique/order_card_delegate.h"

#include "screens/boutique/order_card.h"
#include "screens/boutique/order_list_model.h"

OrderCardDelegate::OrderCardDelegate(const OrderListModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{}

QSize OrderCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int lines = index.data(OrderListModel::LineCountRole).toInt();
    // The gap belongs to the row, not the card; updateEditorGeometry() takes it off again.
    return {option.rect.width(), OrderCard::heightFor(lines) + kGap};
}

QWidget *OrderCardDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *card = new OrderCard(parent);
    setEditorData(card, index);
    return card;
}

void OrderCardDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The cast holds because createEditor() makes nothing but order cards.
    auto *card = static_cast<OrderCard *>(editor);
    // A row past the model's end leaves the card as it was.
    if (index.row() < m_model->rowCount())
        card->setOrder(m_model->recordAt(index.row()), m_currency);
}

void OrderCardDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    editor->setGeometry(option.rect.adjusted(0, 0, 0, -kGap));
}
