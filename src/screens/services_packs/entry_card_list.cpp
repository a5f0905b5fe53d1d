/*
 * A list view that wires the entry model, the card delegate and the helper that deals with the
 * editors of visible rows. Entries come in through setEntries, and the cards' requests go out
 * through the list's two signals.
 */
#include "screens/services_packs/entry_card_list.h"

#include "widgets/visible_row_editors.h"

EntryCardList::EntryCardList(const QString &objectName, EntryCardDelegate::CardFactory factory, QWidget *parent)
    : QListView(parent), m_model(new EntryListModel(this)),
      m_delegate(new EntryCardDelegate(m_model, this, std::move(factory)))
{
    setObjectName(objectName);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The cards are the rows' editors, so clicks and keys on the view itself must not open one.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A new width lays the rows out again, which asks the delegate for heights at that width.
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    new VisibleRowEditors(this, 0);
    connect(m_delegate, &EntryCardDelegate::editRequested, this, &EntryCardList::editRequested);
    connect(m_delegate, &EntryCardDelegate::deleteRequested, this, &EntryCardList::deleteRequested);
}

void EntryCardList::setEntries(const QList<PositionedEntry> &entries, const QString &currency)
{
    // Currency and heights come before the records, because replacing those can already make the
    // view ask for sizes and cards.
    m_delegate->setCurrency(currency);
    m_delegate->forgetHeights();
    m_model->replaceRecords(entries);
    // A changed entry may need another height: the rows are laid out again, the scroll
    // position kept.
    if (!entries.isEmpty())
        Q_EMIT m_delegate->sizeHintChanged(m_model->index(0));
}
