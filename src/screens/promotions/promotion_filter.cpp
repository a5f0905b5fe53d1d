/*
 * Decides which promotions are live and which are shown, and applies that one rule both to the
 * page's numbers and to its rows. PromotionFilter asks PromotionCounts::isShown for its rows, so a
 * group's count and its cards agree as long as both get the same flag and the same moment.
 */
#include "screens/promotions/promotion_filter.h"

#include "screens/promotions/promotion_list_model.h"

bool PromotionCounts::isLive(const PromotionModel &promotion, const cloud::Timestamp &now)
{
    return promotion.isActive && !promotion.isExpired(now);
}

bool PromotionCounts::isShown(const PromotionModel &promotion, bool showInactive, const cloud::Timestamp &now)
{
    return showInactive || isLive(promotion, now);
}

// Active promotions are counted before the skip. With 5 promotions, 2 of them live, and inactive
// ones not shown, active is 2, total 5, shown 2 and hidden 3; with the flag set, shown is 5 and
// hidden 0.
PromotionCounts PromotionCounts::of(const QList<PromotionModel> &promotions, bool showInactive,
                                    const cloud::Timestamp &now)
{
    PromotionCounts counts;
    counts.total = int(promotions.size());
    for (const PromotionModel &promotion : promotions) {
        if (isLive(promotion, now))
            ++counts.active;
        if (!isShown(promotion, showInactive, now))
            continue;
        ++counts.shown;
        ++(promotion.isAiGenerated ? counts.smart : counts.manual);
    }
    counts.hidden = counts.total - counts.shown;
    return counts;
}

PromotionFilter::PromotionFilter(bool generated, QObject *parent)
    : QSortFilterProxyModel(parent), m_generated(generated)
{
    // Rows are filtered again when the source model reports changed data, not just when rows come
    // or go.
    setDynamicSortFilter(true);
}

void PromotionFilter::setView(bool showInactive, const cloud::Timestamp &now)
{
    m_showInactive = showInactive;
    m_now = now;
    // The flag and the moment live outside the source model, so the proxy can't notice that they
    // changed and has to be told to test its rows again.
    invalidateFilter();
}

bool PromotionFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const auto promotion = index.data(PromotionListModel::PromotionRole).value<PromotionModel>();
    return promotion.isAiGenerated == m_generated && PromotionCounts::isShown(promotion, m_showInactive, m_now);
}
