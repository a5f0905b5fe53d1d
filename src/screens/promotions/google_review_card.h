#pragma once

#include "models/salon_model.h"
#include "screens/promotions/setting_card.h"

#include <QCoro/QCoroTask>
#include <optional>

class WriteGuard;

namespace state {
class Container;
}

// The reward for clients who leave a review: on or off (on only with a review link) and its
// settings dialog.
class GoogleReviewCard : public SettingCard
{
    Q_OBJECT
public:
    explicit GoogleReviewCard(state::Container &container, QWidget *parent = nullptr);

private:
    void refresh();
    QCoro::Task<void> switchTo(bool on);

    std::optional<SalonModel> m_salon;
    WriteGuard *m_guard;
};
