#pragma once

#include "models/promotion_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaType>

Q_DECLARE_METATYPE(PromotionModel)

// The salon's promotions in the order of their live query. A new list changes the rows in
// place (updates, moves, insertions, removals by identifier), so views keep their state.
class PromotionListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int PromotionRole = Qt::UserRole + 1;

    explicit PromotionListModel(QObject *parent = nullptr);

    void setPromotions(const QList<PromotionModel> &promotions);
    const QList<PromotionModel> &promotions() const { return m_promotions; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<PromotionModel> m_promotions;
};
