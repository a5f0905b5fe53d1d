#pragma once

#include "screens/promotions/salon_setting_card.h"

#include <QCoro/QCoroTask>

namespace state {
class Container;
}

// The smart promotions offer: switching it on (after a confirmation) or off sets the salon's
// flag and every generated promotion with it; its dialog sets the percentages.
class AiPromoCard : public SalonSettingCard
{
    Q_OBJECT
public:
    explicit AiPromoCard(state::Container &container, QWidget *parent = nullptr);

    // The flag and the generated promotions, together: when the promotions cannot be switched,
    // the flag goes back to what it was and the failure is raised.
    static QCoro::Task<void> switchSmartPromotions(QString salonId, bool on, bool before);

private:
    void showSalon(const SalonModel &salon) override;
    QCoro::Task<void> switchTo(bool on) override;
    void configure(const SalonModel &salon) override;
};
