/*
 * Shows whether loyalty points are enabled and writes that flag when the switch is used. The
 * switch touches only rewardPointsEnabled; the percentages and validity live in loyaltyConfig,
 * which the settings dialog edits.
 */
#include "screens/promotions/loyalty_card.h"

#include "screens/promotions/loyalty_dialog.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "widgets/write_guard.h"

LoyaltyCard::LoyaltyCard(state::Container &container, QWidget *parent)
    : SalonSettingCard(QStringLiteral("loyaltyCard"), QStringLiteral("stars"), 0xFFF0FDF4, 0xFF16A34A, parent)
{
    followSalon(container);
}

void LoyaltyCard::configure(const SalonModel &salon)
{
    LoyaltyDialog::open(this, salon.id, salon.loyaltyConfig);
}

void LoyaltyCard::showSalon(const SalonModel &salon)
{
    const bool on = salon.rewardPointsEnabled;
    setTitle(translate("promo_loyalty_title", QStringLiteral("Points de fidélité")));
    setSubtitle(on ? translate("promo_loyalty_active", QStringLiteral("Vos clients gagnent des points"))
                   : translate("promo_loyalty_inactive", QStringLiteral("Activez pour récompenser la fidélité")));
    setConfigureLabel(translate("promo_loyalty_configure", QStringLiteral("Configurer")));
    setOn(on);
}

// Does nothing while no salon is loaded. The id is copied before the write starts, so the write
// stays with the salon shown when the switch was used.
QCoro::Task<void> LoyaltyCard::switchTo(bool on)
{
    if (!salon())
        co_return;
    const QString salonId = salon()->id;
    // Kept in a local because the lambda coroutine reads salonId and on from this closure until
    // the write has been awaited.
    const std::function<QCoro::Task<void>()> body = [salonId, on]() -> QCoro::Task<void> {
        const DatabaseService database;
        co_await database.updateSalonField(salonId, QStringLiteral("rewardPointsEnabled"), on);
    };
    auto writing = guard()->run(body);
    co_await std::move(writing);
}
