#pragma once

#include "models/salon_model.h"
#include "screens/promotions/setting_card.h"

#include <QCoro/QCoroTask>
#include <optional>

class WriteGuard;

namespace state {
class Container;
}

// A setting card for one offer of the owner's salon: it follows the salon (hidden while there is
// none), shows it again on every emission and language change, and runs its writes one at a time
// through a guard that holds the switch and the settings button.
class SalonSettingCard : public SettingCard
{
    Q_OBJECT
public:
    SalonSettingCard(const QString &objectName, const QString &icon, QRgb tint, QRgb iconColor,
                     QWidget *parent = nullptr);

protected:
    // Called once at the end of the subclass's constructor, when the hooks below are its own.
    void followSalon(state::Container &container);

    virtual void showSalon(const SalonModel &salon) = 0;
    // A click on the switch asks for `on`.
    virtual QCoro::Task<void> switchTo(bool on) = 0;
    virtual void configure(const SalonModel &salon) = 0;

    const std::optional<SalonModel> &salon() const { return m_salon; }
    WriteGuard *guard() const { return m_guard; }

private:
    void refresh();

    std::optional<SalonModel> m_salon;
    WriteGuard *m_guard;
};
