/*
 * Shows the review reward's state and switches it on or off. Turning it on needs a stored link;
 * without one, switchTo() writes nothing and opens the settings dialog, whose save then enables
 * the reward. In the other cases the changed map is written through the guard.
 */
#include "screens/promotions/google_review_card.h"

#include "screens/promotions/google_review_dialog.h"
#include "screens/promotions/offer_settings.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "services/salon_lists.h"
#include "widgets/write_guard.h"

namespace {

// Only a stored value equal to true counts as enabled.
bool rewardEnabled(const cloud::ValueMap &reward)
{
    return reward.value(QStringLiteral("enabled")) == cloud::Value(true);
}

} // namespace

GoogleReviewCard::GoogleReviewCard(state::Container &container, QWidget *parent)
    : SalonSettingCard(QStringLiteral("googleReviewCard"), QStringLiteral("rate_review"), 0xFFFFFBEB, 0xFFD97706,
                       parent)
{
    followSalon(container);
}

void GoogleReviewCard::configure(const SalonModel &salon)
{
    // With false, saving the settings keeps the reward's stored on or off state.
    GoogleReviewDialog::open(this, salon.id, salon.googleReviewReward, false);
}

void GoogleReviewCard::showSalon(const SalonModel &salon)
{
    const cloud::ValueMap &reward = salon.googleReviewReward;
    setTitle(translate("promotions_google_review_title", QStringLiteral("Récompense Avis Google")));
    // The percentage falls back to 10, the same figure the settings dialog uses, so card and
    // dialog agree when none is stored.
    if (rewardEnabled(reward))
        setSubtitle(QString::number(OfferSettings::wholeNumber(reward, QStringLiteral("discountPercent"), 10))
                    + translate("promo_google_active", QStringLiteral("% de réduction à la validation")));
    else
        setSubtitle(translate("promo_google_inactive", QStringLiteral("Activez pour récompenser vos clients")));
    setConfigureLabel(translate("promotions_google_review_settings", QStringLiteral("Réglages")));
    setOn(rewardEnabled(reward));
}

QCoro::Task<void> GoogleReviewCard::switchTo(bool on)
{
    if (!salon())
        co_return;
    const QString salonId = salon()->id;
    const cloud::ValueMap reward = salon()->googleReviewReward;
    const cloud::Value link = reward.value(QStringLiteral("googleMapsUrl"));
    // The type is checked before the text is read, so a value that is not a string counts as no
    // link, and so does one made only of spaces.
    const bool hasLink = link.type() == cloud::Value::Type::String && !link.toString().trimmed().isEmpty();
    // Turning the reward off skips this branch and needs no link.
    if (on && !hasLink) {
        GoogleReviewDialog::open(this, salonId, reward, true);
        co_return;
    }
    const cloud::ValueMap changed = SalonLists::edited(reward, cloud::ValueMap{{QStringLiteral("enabled"), on}});
    // The body captures copies, so it does not depend on the card or on the salon model while it
    // is suspended.
    const std::function<QCoro::Task<void>()> body = [salonId, changed]() -> QCoro::Task<void> {
        const DatabaseService database;
        co_await database.updateGoogleReviewReward(salonId, changed);
    };
    auto writing = guard()->run(body);
    co_await std::move(writing);
}
