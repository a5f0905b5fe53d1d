/*
 * Holds a flat list of promotions and turns a new list into row changes instead of a reset.
 * setPromotions first drops the rows whose identifier is gone, then walks the new list from the
 * top. After each step of that walk, the rows up to the current one match the new list.
 */
#include "screens/promotions/promotion_list_model.h"

#include <QSet>

PromotionListModel::PromotionListModel(QObject *parent) : QAbstractListModel(parent) {}

int PromotionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_promotions.size());
}

QVariant PromotionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_promotions.size())
        return {};
    const PromotionModel &promotion = m_promotions.at(index.row());
    switch (role) {
    case PromotionRole: return QVariant::fromValue(promotion);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return promotion.title;
    default: return {};
    }
}

// From A, B, C to C, A, D: B is removed, C moves from row 1 to row 0, A is updated in row 1 and D
// is inserted at row 2.
void PromotionListModel::setPromotions(const QList<PromotionModel> &promotions)
{
    QSet<QString> kept;
    for (const PromotionModel &promotion : promotions)
        kept.insert(promotion.id);
    // Goes from the last row up, so a removal doesn't shift the rows still to be checked.
    for (int row = int(m_promotions.size()) - 1; row >= 0; --row) {
        if (kept.contains(m_promotions.at(row).id))
            continue;
        beginRemoveRows({}, row, row);
        m_promotions.removeAt(row);
        endRemoveRows();
    }
    for (int row = 0; row < promotions.size(); ++row) {
        const PromotionModel &promotion = promotions.at(row);
        if (row < m_promotions.size() && m_promotions.at(row).id == promotion.id) {
            m_promotions[row] = promotion;
            Q_EMIT dataChanged(index(row), index(row));
            continue;
        }
        qsizetype from = -1;
        // Rows above this one are already in their final place, so the search starts below it.
        for (qsizetype i = row + 1; i < m_promotions.size(); ++i) {
            if (m_promotions.at(i).id == promotion.id) {
                from = i;
                break;
            }
        }
        if (from >= 0) {
            // Qt takes the destination as the row to insert before. As rows only move up here,
            // that is the final row itself, with no offset of one.
            beginMoveRows({}, int(from), int(from), {}, row);
            m_promotions.move(from, row);
            endMoveRows();
            m_promotions[row] = promotion;
            Q_EMIT dataChanged(index(row), index(row));
        } else {
            beginInsertRows({}, row, row);
            m_promotions.insert(row, promotion);
            endInsertRows();
        }
    }
}
