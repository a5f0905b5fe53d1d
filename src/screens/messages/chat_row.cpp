#include "screens/messages/chat_row.h"

ChatRowModel::ChatRowModel(QObject *parent)
    : KeyedListModel<ChatRow>(
        // A message's key is its identifier, never empty; the progress row's is the empty text.
        [](const ChatRow &row) { return row.kind == ChatRow::Kind::Progress ? QString() : row.message.id; }, parent)
{}

QVariant ChatRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ChatRow &row = at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.kind == ChatRow::Kind::Message ? row.message.text : QString();
    return {};
}
