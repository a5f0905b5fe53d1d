#pragma once

#include "models/salon_model.h"
#include "screens/promotions/setting_card.h"

#include <QCoro/QCoroTask>
#include <optional>

class WriteGuard;

namespace state {
class Container;
}

// The smart promotions offer: switching it on (after a confirmation) or off sets the salon's
// flag and every generated promotion with it; its dialog sets the percentages.
class AiPromoCard : public SettingCard
{
    Q_OBJECT
public:
    explicit AiPromoCard(state::Container &container, QWidget *parent = nullptr);

    // The flag and the generated promotions, together: when the promotions cannot be switched,
    // the flag goes back to what it was and the failure is raised.
    static QCoro::Task<void> switchSmartPromotions(QString salonId, bool on, bool before);

private:
    void refresh();
    QCoro::Task<void> switchTo(bool on);

    std::optional<SalonModel> m_salon;
    WriteGuard *m_guard;
};
