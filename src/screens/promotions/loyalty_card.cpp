#include "screens/promotions/loyalty_card.h"

#include "platform/state/cells.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/toggle_switch.h"
#include "providers/owner_providers.h"
#include "screens/promotions/loyalty_dialog.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "widgets/write_guard.h"

#include <QPushButton>

LoyaltyCard::LoyaltyCard(state::Container &container, QWidget *parent)
    : SettingCard(QStringLiteral("loyaltyCard"), QStringLiteral("stars"), 0xFFF0FDF4, 0xFF16A34A, parent),
      m_guard(new WriteGuard(this))
{
    m_guard->addControl(switchButton());
    m_guard->addControl(configureButton());
    connect(this, &SettingCard::switchRequested, this, [this](bool on) { switchTo(on); });
    connect(this, &SettingCard::configureRequested, this, [this] {
        if (m_salon)
            LoyaltyDialog::open(this, m_salon->id, m_salon->loyaltyConfig);
    });
    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &value) {
            if (value.hasValue())
                m_salon = *value.value();
            refresh();
        },
        true);
    ui::retranslateWith(this, [this] { refresh(); });
}

void LoyaltyCard::refresh()
{
    setVisible(m_salon.has_value());
    if (!m_salon)
        return;
    const bool on = m_salon->rewardPointsEnabled;
    setTitle(translate("promo_loyalty_title", QStringLiteral("Points de fidélité")));
    setSubtitle(on ? translate("promo_loyalty_active", QStringLiteral("Vos clients gagnent des points"))
                   : translate("promo_loyalty_inactive", QStringLiteral("Activez pour récompenser la fidélité")));
    setConfigureLabel(translate("promo_loyalty_configure", QStringLiteral("Configurer")));
    setOn(on);
}

QCoro::Task<void> LoyaltyCard::switchTo(bool on)
{
    if (!m_salon)
        co_return;
    const QString salonId = m_salon->id;
    const std::function<QCoro::Task<void>()> body = [salonId, on]() -> QCoro::Task<void> {
        const DatabaseService database;
        co_await database.updateSalonField(salonId, QStringLiteral("rewardPointsEnabled"), on);
    };
    co_await m_guard->run(body);
}
