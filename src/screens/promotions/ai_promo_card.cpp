#include "screens/promotions/ai_promo_card.h"

#include "platform/state/cells.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/toggle_switch.h"
#include "providers/owner_providers.h"
#include "screens/promotions/ai_promo_dialog.h"
#include "screens/promotions/offer_settings.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "widgets/confirm_dialog.h"
#include "widgets/write_guard.h"

#include <QPointer>
#include <QPushButton>

AiPromoCard::AiPromoCard(state::Container &container, QWidget *parent)
    : SettingCard(QStringLiteral("aiPromoCard"), QStringLiteral("auto_awesome"), 0xFFF3F8F1, 0xFF558148, parent),
      m_guard(new WriteGuard(this))
{
    m_guard->addControl(switchButton());
    m_guard->addControl(configureButton());
    connect(this, &SettingCard::switchRequested, this, [this](bool on) { switchTo(on); });
    connect(this, &SettingCard::configureRequested, this, [this] {
        if (m_salon)
            AiPromoDialog::open(this, m_salon->id, m_salon->aiPromoConfig);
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

void AiPromoCard::refresh()
{
    setVisible(m_salon.has_value());
    if (!m_salon)
        return;
    const bool on = m_salon->aiPromosEnabled;
    setTitle(translate("promo_ai_title", QStringLiteral("Réductions intelligentes")));
    setSubtitle(on ? translate("promo_ai_subtitle_on", QStringLiteral("Réductions automatiques activées"))
                   : translate("promo_ai_subtitle_off", QStringLiteral("Activez les réductions automatiques")));
    setConfigureLabel(translate("promo_ai_configure_percentages", QStringLiteral("Configurer les pourcentages")));
    setOn(on);
}

QCoro::Task<void> AiPromoCard::switchSmartPromotions(QString salonId, bool on, bool before)
{
    const DatabaseService database;
    co_await database.updateSalonField(salonId, QStringLiteral("aiPromosEnabled"), on);
    std::exception_ptr failure;
    try {
        co_await database.setAiPromotionsActive(salonId, on);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            co_await database.updateSalonField(salonId, QStringLiteral("aiPromosEnabled"), before);
        } catch (...) {
            // The first failure is the one to report.
        }
        std::rethrow_exception(failure);
    }
    if (on)
        co_await OfferSettings::syncSmartPromotions();
}

QCoro::Task<void> AiPromoCard::switchTo(bool on)
{
    const QPointer<AiPromoCard> self(this);
    try {
        if (!m_salon || m_guard->isBusy())
            co_return;
        const QString salonId = m_salon->id;
        const bool before = m_salon->aiPromosEnabled;
        if (on) {
            const QString title = translate("promo_ai_title", QStringLiteral("Réductions intelligentes"));
            const QString body = translate(
                "promo_ai_dialog_body",
                QStringLiteral("Velora crée et envoie automatiquement des réductions personnalisées à vos clients."));
            const QString answer = translate("common_confirm", QStringLiteral("Activer"));
            const bool confirmed = co_await showConfirmDialog(this, title, body, answer, ConfirmStyle::Positive);
            if (!confirmed || !self)
                co_return;
        }
        const std::function<QCoro::Task<void>()> write = [salonId, on, before]() -> QCoro::Task<void> {
            co_await switchSmartPromotions(salonId, on, before);
        };
        co_await m_guard->run(write);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
