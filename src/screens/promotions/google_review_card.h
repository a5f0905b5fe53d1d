#pragma once

#include "screens/promotions/salon_setting_card.h"

#include <QCoro/QCoroTask>

namespace state {
class Container;
}

// The reward for clients who leave a review: on or off (on only with a review link) and its
// settings dialog.
class GoogleReviewCard : public SalonSettingCard
{
    Q_OBJECT
public:
    explicit GoogleReviewCard(state::Container &container, QWidget *parent = nullptr);

private:
    void showSalon(const SalonModel &salon) override;
    QCoro::Task<void> switchTo(bool on) override;
    void configure(const SalonModel &salon) override;
};
