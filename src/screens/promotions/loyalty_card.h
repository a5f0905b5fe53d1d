#pragma once

#include "screens/promotions/salon_setting_card.h"

#include <QCoro/QCoroTask>

namespace state {
class Container;
}

// The loyalty points offer: on or off, and its settings dialog.
class LoyaltyCard : public SalonSettingCard
{
    Q_OBJECT
public:
    explicit LoyaltyCard(state::Container &container, QWidget *parent = nullptr);

private:
    void showSalon(const SalonModel &salon) override;
    QCoro::Task<void> switchTo(bool on) override;
    void configure(const SalonModel &salon) override;
};
