#pragma once

#include "models/salon_model.h"
#include "screens/promotions/setting_card.h"

#include <QCoro/QCoroTask>
#include <optional>

class WriteGuard;

namespace state {
class Container;
}

// The loyalty points offer: on or off, and its settings dialog.
class LoyaltyCard : public SettingCard
{
    Q_OBJECT
public:
    explicit LoyaltyCard(state::Container &container, QWidget *parent = nullptr);

private:
    void refresh();
    QCoro::Task<void> switchTo(bool on);

    std::optional<SalonModel> m_salon;
    WriteGuard *m_guard;
};
