#pragma once

#include "platform/cloud/value.h"
#include "platform/ui/card.h"

// A card of one of the catalogue's lists: it shows the entry at one position of a list of the
// salon document and asks, by that position, for the entry's edit or deletion.
class EntryCard : public ui::Card
{
    Q_OBJECT
public:
    using ui::Card::Card;

    virtual void setEntry(const cloud::ValueMap &entry, qsizetype position, const QString &currency) = 0;
    qsizetype position() const { return m_position; }

Q_SIGNALS:
    void editRequested(qsizetype position);
    void deleteRequested(qsizetype position);

protected:
    qsizetype m_position = -1;
};
