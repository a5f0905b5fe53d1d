#pragma once

#include "screens/services_packs/entry_card_delegate.h"
#include "screens/services_packs/entry_list_model.h"

#include <QListView>

// A scrolling list of entry cards of the catalogue: cards only for the rows in view, and a new
// list of entries applied in place, so that the scroll position stays where the owner left it.
class EntryCardList : public QListView
{
    Q_OBJECT
public:
    EntryCardList(const QString &objectName, EntryCardDelegate::CardFactory factory, QWidget *parent = nullptr);

    void setEntries(const QList<PositionedEntry> &entries, const QString &currency);

Q_SIGNALS:
    void editRequested(qsizetype position);
    void deleteRequested(qsizetype position);

private:
    EntryListModel *m_model;
    EntryCardDelegate *m_delegate;
};
