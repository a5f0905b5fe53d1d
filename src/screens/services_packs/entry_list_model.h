#pragma once

#include "platform/cloud/value.h"
#include "widgets/record_rows.h"

#include <QAbstractListModel>

// One listed entry of a list of the salon document, with its position in that list.
struct PositionedEntry
{
    qsizetype position = -1;
    cloud::ValueMap entry;
};

// The entries a catalogue list shows, one row each, keyed by their position in the salon's list.
class EntryListModel : public RecordRows<PositionedEntry, QAbstractListModel>
{
public:
    explicit EntryListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};
