/*
 * Shows whether the salon's smart promotions are on and carries out the switch. switchTo() asks
 * for confirmation when turning on, then has the guard run switchSmartPromotions(), which writes
 * the flag first and the promotions second. If the second write fails, the flag is put back and
 * the failure travels on.
 */
#include "screens/promotions/ai_promo_card.h"

#include "screens/promotions/ai_promo_dialog.h"
#include "screens/promotions/offer_settings.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "widgets/message_dialogs.h"
#include "widgets/write_guard.h"

#include <QPointer>

AiPromoCard::AiPromoCard(state::Container &container, QWidget *parent)
    : SalonSettingCard(QStringLiteral("aiPromoCard"), QStringLiteral("auto_awesome"), 0xFFF3F8F1, 0xFF558148, parent)
{
    followSalon(container);
}

void AiPromoCard::configure(const SalonModel &salon)
{
    AiPromoDialog::open(this, salon.id, salon.aiPromoConfig);
}

void AiPromoCard::showSalon(const SalonModel &salon)
{
    const bool on = salon.aiPromosEnabled;
    setTitle(translate("promo_ai_title", QStringLiteral("Réductions intelligentes")));
    setSubtitle(on ? translate("promo_ai_subtitle_on", QStringLiteral("Réductions automatiques activées"))
                   : translate("promo_ai_subtitle_off", QStringLiteral("Activez les réductions automatiques")));
    setConfigureLabel(translate("promo_ai_configure_percentages", QStringLiteral("Configurer les pourcentages")));
    setOn(on);
}

QCoro::Task<void> AiPromoCard::switchSmartPromotions(QString salonId, bool on, bool before)
{
    const DatabaseService database;
    // Outside the try block: if this first write fails there is nothing to undo, and the exception
    // goes straight to the caller.
    co_await database.updateSalonField(salonId, QStringLiteral("aiPromosEnabled"), on);
    std::exception_ptr failure;
    try {
        co_await database.setAiPromotionsActive(salonId, on);
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the exception is kept here and the
        // flag is restored after the handler has ended.
        failure = std::current_exception();
    }
    if (failure) {
        try {
            // Restores the earlier value, not the opposite of the new one: with the flag already
            // true and on also true, it stays true.
            co_await database.updateSalonField(salonId, QStringLiteral("aiPromosEnabled"), before);
        } catch (...) {
            // The first failure is the one to report.
        }
        std::rethrow_exception(failure);
    }
    // Reached only when both writes succeeded. A failure here also goes to the caller, but the
    // flag and promotions stay as written.
    if (on)
        co_await OfferSettings::syncSmartPromotions();
}

QCoro::Task<void> AiPromoCard::switchTo(bool on)
{
    // The card can be destroyed while the coroutine is suspended, so self is tested before the
    // card is used after the dialog or in the handler.
    const QPointer<AiPromoCard> self(this);
    try {
        if (!salon() || guard()->isBusy())
            co_return;
        // Id and flag are copied before the first suspension, so the write and its undo concern
        // the salon shown when the switch was used.
        const QString salonId = salon()->id;
        const bool before = salon()->aiPromosEnabled;
        if (on) {
            const QString title = translate("promo_ai_title", QStringLiteral("Réductions intelligentes"));
            const QString body = translate(
                "promo_ai_dialog_body",
                QStringLiteral("Velora crée et envoie automatiquement des réductions personnalisées à vos clients."));
            const QString answer = translate("common_confirm", QStringLiteral("Activer"));
            auto asking = showConfirmDialog(this, title, body, translate("common_cancel", QStringLiteral("Annuler")),
                                            answer, false);
            const bool confirmed = co_await std::move(asking);
            if (!confirmed || !self)
                co_return;
        }
        // A lambda coroutine reads its captures from the closure object, so the closure is kept in
        // a local that lives until the write has been awaited.
        const std::function<QCoro::Task<void>()> write = [salonId, on, before]() -> QCoro::Task<void> {
            co_await switchSmartPromotions(salonId, on, before);
        };
        auto writing = guard()->run(write);
        co_await std::move(writing);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
