/*
 * Declares a widget that holds copies of the salon and of its promotions beside the widgets built
 * around them. Two groups, one for generated promotions and one for manual ones, each have a
 * section and a filter, while the model and the delegate are single. The container is kept by
 * reference, so it has to outlive the screen.
 */
#pragma once

#include "models/promotion_model.h"
#include "models/salon_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>
#include <optional>

class PromoGroupSection;
class PromotionCardDelegate;
class PromotionFilter;
class PromotionListModel;
class QLabel;
class QPushButton;
class StatPill;
class WriteGuard;

namespace state {
class Container;
}

// Page 9: the salon's promotions with their counters, in a group of smart promotions and one of
// manual promotions, the creation of manual ones, and the settings of the three offers.
class PromotionsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PromotionsScreen(state::Container &container, QWidget *parent = nullptr);

private:
    void refresh();
    void toggleGroup(const QString &key);
    PromoGroupSection *addGroup(const QString &key, const QString &icon, QRgb tint, QRgb color, bool generated,
                                PromotionFilter **filter);
    // The promotion comes by value: the coroutine frame owns its copy, which stays valid across a
    // suspension even when m_promotions is replaced meanwhile.
    QCoro::Task<void> setActive(PromotionModel promotion, bool active);
    QCoro::Task<void> remove(PromotionModel promotion);

    state::Container &m_container;
    std::optional<SalonModel> m_salon;
    QList<PromotionModel> m_promotions;
    bool m_loaded = false;
    QString m_error;
    bool m_showInactive = false;
    QSet<QString> m_collapsed;
    WriteGuard *m_guard;

    PromotionListModel *m_model;
    PromotionCardDelegate *m_delegate;
    // Null from the start, unlike the pointers without an initialiser, which hold no usable value
    // until they are assigned.
    PromotionFilter *m_smartFilter = nullptr;
    PromotionFilter *m_manualFilter = nullptr;

    QLabel *m_title;
    QPushButton *m_create;
    QWidget *m_loading;
    QLabel *m_errorLine;
    QWidget *m_content;
    StatPill *m_activePill;
    StatPill *m_totalPill;
    QLabel *m_myPromotions;
    QPushButton *m_inactiveLink;
    QWidget *m_empty;
    QLabel *m_emptyText;
    PromoGroupSection *m_smartGroup;
    PromoGroupSection *m_manualGroup;
    QLabel *m_settingsHeading;
};
