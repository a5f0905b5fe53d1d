/*
 * Turns list rows into live card widgets. The painted row stays empty: sizeHint fills one hidden
 * card to learn a row's height, and createEditor builds the card that is really seen over the row.
 * Both read the entry from the model by row and use the currency set beforehand. A card's edit and
 * delete requests leave through the delegate's own signals and carry the entry's position in the
 * salon's list, not the row.
 */
#include "screens/services_packs/entry_card_delegate.h"

#include "screens/services_packs/entry_card.h"
#include "screens/services_packs/entry_list_model.h"

#include <QAbstractItemView>

EntryCardDelegate::EntryCardDelegate(const EntryListModel *model, QAbstractItemView *view, CardFactory factory)
    : QStyledItemDelegate(view), m_model(model), m_view(view), m_factory(std::move(factory))
{}

// Defined here, where EntryCard is a complete type, because the unique_ptr to the measuring card
// must be able to delete it.
EntryCardDelegate::~EntryCardDelegate() = default;

int EntryCardDelegate::cardWidth() const
{
    return std::max(m_view->viewport()->width(), 1);
}

void EntryCardDelegate::forgetHeights()
{
    m_heights.clear();
}

QSize EntryCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.row() >= m_model->rowCount())
        return {};
    const int width = cardWidth();
    const PositionedEntry &listed = m_model->recordAt(index.row());
    const std::pair<qsizetype, int> key{listed.position, width};
    auto known = m_heights.constFind(key);
    // The key holds the width, so a resized view measures anew. An entry changed at the same
    // position keeps its old height until forgetHeights.
    if (known == m_heights.cend()) {
        if (!m_measure) {
            m_measure.reset(m_factory(nullptr));
            // Shown, so that its layout counts the parts it shows, but never on screen.
            m_measure->setAttribute(Qt::WA_DontShowOnScreen);
            // A shown widget without a parent counts as a window; without this it would keep the
            // application running after the last visible window closed.
            m_measure->setAttribute(Qt::WA_QuitOnClose, false);
            m_measure->show();
        }
        m_measure->setEntry(listed.entry, listed.position, m_currency);
        known = m_heights.insert(key, m_measure->heightForWidth(width));
    }
    // updateEditorGeometry takes the gap off again: a card 120 high gets a row of 124 and is laid
    // out at 120.
    return {width, *known + kGap};
}

QWidget *EntryCardDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    EntryCard *card = m_factory(parent);
    connect(card, &EntryCard::editRequested, this, &EntryCardDelegate::editRequested);
    connect(card, &EntryCard::deleteRequested, this, &EntryCardDelegate::deleteRequested);
    setEditorData(card, index);
    return card;
}

void EntryCardDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.row() >= m_model->rowCount())
        return;
    const PositionedEntry &listed = m_model->recordAt(index.row());
    static_cast<EntryCard *>(editor)->setEntry(listed.entry, listed.position, m_currency);
}

void EntryCardDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    editor->setGeometry(option.rect.adjusted(0, 0, 0, -kGap));
}
