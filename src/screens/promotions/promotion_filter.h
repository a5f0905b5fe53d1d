#pragma once

#include "models/promotion_model.h"
#include "platform/cloud/timestamp.h"

#include <QList>
#include <QSortFilterProxyModel>

// What the promotions page lists and counts.
struct PromotionCounts
{
    int active = 0; // active and not expired
    int total = 0;
    int shown = 0;
    int hidden = 0;
    int smart = 0; // shown and generated
    int manual = 0; // shown and made by the owner

    static bool isLive(const PromotionModel &promotion, const cloud::Timestamp &now);
    static bool isShown(const PromotionModel &promotion, bool showInactive, const cloud::Timestamp &now);
    static PromotionCounts of(const QList<PromotionModel> &promotions, bool showInactive, const cloud::Timestamp &now);
};

// The promotions of one group (generated or manual) that the page shows.
class PromotionFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    PromotionFilter(bool generated, QObject *parent = nullptr);

    // Applies the flag and the moment that decides what has expired.
    void setView(bool showInactive, const cloud::Timestamp &now);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool m_generated;
    bool m_showInactive = false;
    cloud::Timestamp m_now;
};
