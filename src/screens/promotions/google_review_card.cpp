#include "screens/promotions/google_review_card.h"

#include "platform/state/cells.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/toggle_switch.h"
#include "providers/owner_providers.h"
#include "screens/promotions/google_review_dialog.h"
#include "screens/promotions/offer_settings.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "services/salon_lists.h"
#include "widgets/write_guard.h"

#include <QPushButton>

namespace {

bool rewardEnabled(const cloud::ValueMap &reward)
{
    return reward.value(QStringLiteral("enabled")) == cloud::Value(true);
}

} // namespace

GoogleReviewCard::GoogleReviewCard(state::Container &container, QWidget *parent)
    : SettingCard(QStringLiteral("googleReviewCard"), QStringLiteral("rate_review"), 0xFFFFFBEB, 0xFFD97706, parent),
      m_guard(new WriteGuard(this))
{
    m_guard->addControl(switchButton());
    m_guard->addControl(configureButton());
    connect(this, &SettingCard::switchRequested, this, [this](bool on) { switchTo(on); });
    connect(this, &SettingCard::configureRequested, this, [this] {
        if (m_salon)
            GoogleReviewDialog::open(this, m_salon->id, m_salon->googleReviewReward, false);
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

void GoogleReviewCard::refresh()
{
    setVisible(m_salon.has_value());
    if (!m_salon)
        return;
    const cloud::ValueMap &reward = m_salon->googleReviewReward;
    setTitle(translate("promotions_google_review_title", QStringLiteral("Récompense Avis Google")));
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
    if (!m_salon)
        co_return;
    const QString salonId = m_salon->id;
    const cloud::ValueMap reward = m_salon->googleReviewReward;
    const cloud::Value link = reward.value(QStringLiteral("googleMapsUrl"));
    const bool hasLink = link.type() == cloud::Value::Type::String && !link.toString().trimmed().isEmpty();
    if (on && !hasLink) {
        GoogleReviewDialog::open(this, salonId, reward, true);
        co_return;
    }
    const cloud::ValueMap changed = SalonLists::edited(reward, cloud::ValueMap{{QStringLiteral("enabled"), on}});
    const std::function<QCoro::Task<void>()> body = [salonId, changed]() -> QCoro::Task<void> {
        const DatabaseService database;
        co_await database.updateGoogleReviewReward(salonId, changed);
    };
    co_await m_guard->run(body);
}
