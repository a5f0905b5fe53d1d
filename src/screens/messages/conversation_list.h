#pragma once

#include "models/conversation_model.h"
#include "widgets/keyed_list_model.h"

#include <QStyledItemDelegate>

// The salon's conversations in the order of the live list, latest first.
class ConversationListModel : public KeyedListModel<ConversationModel>
{
public:
    explicit ConversationListModel(QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// One conversation as a row: the client's initial, name and unread count, the last message and
// its time; the selected conversation's row on a pale green background.
class ConversationDelegate : public QStyledItemDelegate
{
public:
    static constexpr int kRowHeight = 68;

    explicit ConversationDelegate(ConversationListModel *model, QObject *parent = nullptr);

    void setSelectedId(const QString &id) { m_selectedId = id; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ConversationListModel *m_model;
    QString m_selectedId;
};
