/*
 * Serves the positioned entries as rows, with the entry's name as display text and the position,
 * written as a decimal string, as the row's key.
 */
#include "screens/services_packs/entry_list_model.h"

#include "models/embedded_entry.h"

EntryListModel::EntryListModel(QObject *parent)
    : RecordRows([](const PositionedEntry &listed) { return QString::number(listed.position); }, parent)
{}

QVariant EntryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return EmbeddedEntry(recordAt(index.row()).entry).text(QStringLiteral("name"), QString());
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex &index) const
{
    // The view opens an editor only on an editable index, and the cards are editors.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
}
