/*
 * Turns the list of open setup steps into the rows of a collapsible card. A listener stores each
 * delivered list and rebuilds all the rows from it; a language change rebuilds them from the
 * stored list, because the texts are resolved while a row is built. A row's action writes a page
 * index to desktopNavProvider, and its close button starts a coroutine that requests the
 * dismissal. That coroutine leaves the stored list alone, so a dismissed step stays visible until
 * the provider delivers again.
 */
#include "screens/dashboard/owner_setup_card.h"

#include "platform/state/cells.h"
#include "platform/ui/retranslation.h"
#include "providers/desktop_nav_provider.h"
#include "providers/owner_providers.h"
#include "providers/setup_tasks_provider.h"
#include "services/app_localizations.h"
#include "theme/material_icon.h"

#include <QPointer>
#include <QToolButton>

namespace {

// Look of one row. The colours are QRgb values in 0xAARRGGBB form, so a leading FF means opaque,
// and the texts are stored already translated.
struct TileMeta
{
    QString icon;
    QRgb color;
    QRgb background;
    QString title;
    QString subtitle;
};

// The texts go through translate() on each call, so a result holds the language of that moment and
// must be fetched anew after a language change.
TileMeta metaOf(SetupTaskKey key)
{
    // Without a default case, a compiler that checks enum switches can point out a step added
    // later that has no entry here.
    switch (key) {
    case SetupTaskKey::googleReview:
        return {QStringLiteral("star_border"), 0xFFCA8A04, 0xFFFEF9C3,
                translate("owner_setup_google_title", QStringLiteral("Activer les récompenses avis Google")),
                translate("owner_setup_google_sub", QStringLiteral("Obtenez plus d'avis en offrant une réduction"))};
    case SetupTaskKey::firstPromo:
        return {QStringLiteral("local_offer"), 0xFFDB2777, 0xFFFCE7F3,
                translate("owner_setup_promo_title", QStringLiteral("Créer votre première promo")),
                translate("owner_setup_promo_sub", QStringLiteral("Attirez de nouveaux clients avec une offre"))};
    case SetupTaskKey::firstProduct:
        return {QStringLiteral("shopping_bag"), 0xFF16A34A, 0xFFDCFCE7,
                translate("owner_setup_product_title", QStringLiteral("Ajouter vos premiers produits")),
                translate("owner_setup_product_sub", QStringLiteral("Vendez via votre boutique"))};
    case SetupTaskKey::firstPack:
        return {QStringLiteral("inventory_2"), 0xFF0D9488, 0xFFCCFBF1,
                translate("owner_setup_pack_title", QStringLiteral("Créer votre premier pack")),
                translate("owner_setup_pack_sub", QStringLiteral("Regroupez des prestations à prix réduit"))};
    case SetupTaskKey::salonImages:
        return {QStringLiteral("photo_library"), 0xFF7C3AED, 0xFFEDE9FE,
                translate("owner_setup_images_title", QStringLiteral("Ajouter des photos de votre salon")),
                translate("owner_setup_images_sub", QStringLiteral("Au moins 3 photos recommandées"))};
    case SetupTaskKey::team:
        return {QStringLiteral("group"), 0xFF0891B2, 0xFFCFFAFE,
                translate("owner_setup_team_title", QStringLiteral("Ajouter des membres à votre équipe")),
                translate("owner_setup_team_sub", QStringLiteral("Permettez à vos collaborateurs d'accéder à l'app"))};
    case SetupTaskKey::loyalty:
        return {QStringLiteral("card_giftcard"), 0xFFEA580C, 0xFFFFEDD5,
                translate("owner_setup_loyalty_title", QStringLiteral("Activer la fidélité")),
                translate("owner_setup_loyalty_sub", QStringLiteral("Fidélisez vos clients avec des points"))};
    case SetupTaskKey::smartPromotions:
        return {QStringLiteral("auto_awesome"), 0xFF6366F1, 0xFFE0E7FF,
                translate("owner_setup_smart_title", QStringLiteral("Activer les Réductions intelligentes")),
                translate("owner_setup_smart_sub", QStringLiteral("L'IA crée des promos ciblées automatiquement"))};
    case SetupTaskKey::classifyEmployees:
        return {QStringLiteral("leaderboard"), 0xFF0EA5E9, 0xFFE0F2FE,
                translate("owner_setup_classify_title", QStringLiteral("Classez vos employés par prestation")),
                translate("owner_setup_classify_sub",
                          QStringLiteral("Définissez l'ordre de priorité pour l'attribution auto"))};
    }
    // Reached only by a value outside the cases above; it yields empty strings and colours of 0,
    // which is fully transparent.
    return {};
}

} // namespace

OwnerSetupCard::OwnerSetupCard(state::Container &container, std::shared_ptr<settings::Preferences> preferences,
                               QWidget *parent)
    : CollapsibleCard(
        {QStringLiteral("ownerSetup"), QStringLiteral("rocket_launch"), 0xFF2563EB, 0xFFDBEAFE, 0xFF2563EB},
        QStringLiteral("setupRow"), kCollapsedPreference, std::move(preferences), parent),
      m_container(container)
{
    setObjectName(QStringLiteral("ownerSetupCard"));

    ui::retranslateWith(this, [this] {
        setTitle(translate("owner_setup_title", QStringLiteral("Configurer votre salon")));
        rebuildRows();
    });
    m_container.listen(
        setupTasksProvider, this,
        [this](const QList<SetupTask> &tasks) {
            // Kept as well as shown, because a language change rebuilds the rows without a new
            // delivery.
            m_tasks = tasks;
            rebuildRows();
        },
        true);
    refresh();
}

// Steps may share a page: firstPromo and loyalty both give 9, while team alone gives 5. The result
// is written to desktopNavProvider as a bare number, so these values must stay in step with the
// page numbering used there.
int OwnerSetupCard::pageIndexOf(SetupTaskKey key)
{
    switch (key) {
    case SetupTaskKey::googleReview:
    case SetupTaskKey::firstPromo:
    case SetupTaskKey::loyalty:
    case SetupTaskKey::smartPromotions: return 9;
    case SetupTaskKey::firstProduct: return 10;
    case SetupTaskKey::firstPack:
    case SetupTaskKey::classifyEmployees: return 4;
    case SetupTaskKey::salonImages: return 3;
    case SetupTaskKey::team: return 5;
    }
    return 0;
}

void OwnerSetupCard::rebuildRows()
{
    QList<Row> rows;
    for (const SetupTask &task : std::as_const(m_tasks)) {
        const TileMeta meta = metaOf(task.key);
        // The callbacks below run after this loop has ended, when m_tasks may have been replaced,
        // so they capture the key and the page by value and not the task reference.
        const SetupTaskKey key = task.key;
        const int page = pageIndexOf(key);
        rows.append({valueName(key), meta.icon, meta.color, meta.background, meta.title, meta.subtitle,
                     [this, page] { m_container.set(desktopNavProvider, page); },
                     [this, key](QWidget *row) -> QWidget * {
                         // The row is the button's Qt parent, so the button is deleted along with
                         // it.
                         auto *dismissButton = new QToolButton(row);
                         dismissButton->setObjectName(QStringLiteral("setupDismiss_") + valueName(key));
                         dismissButton->setAutoRaise(true);
                         dismissButton->setCursor(Qt::PointingHandCursor);
                         dismissButton->setIcon(
                             MaterialIcon::icon(QStringLiteral("close"), QColor::fromRgba(0xFF94A3B8), 16));
                         dismissButton->setIconSize(QSize(16, 16));
                         // The button shows only an icon, so this text is both its tooltip and its
                         // name for screen readers.
                         ui::retranslateWith(dismissButton, [dismissButton] {
                             const QString hide = translate("owner_setup_dismiss", QStringLiteral("Masquer"));
                             dismissButton->setToolTip(hide);
                             dismissButton->setAccessibleName(hide);
                         });
                         // With the card as context object the connection ends when the card does.
                         // The returned task is dropped, and the coroutine carries on without it.
                         connect(dismissButton, &QToolButton::clicked, this, [this, key] { dismiss(key); });
                         return dismissButton;
                     }});
    }
    setRows(rows);
}

// Nobody awaits this coroutine, so failures end in its own catch block. The key is taken by value
// to live in the coroutine frame across the suspension. Nothing after the co_await touches the
// card, which may be gone by then; keep it that way when adding steps.
QCoro::Task<> OwnerSetupCard::dismiss(SetupTaskKey key)
{
    try {
        // The outer optional is empty when the provider has no value, the inner one when that
        // value holds no salon. The outer must be tested first, as the second test dereferences
        // it; either way the click does nothing.
        const std::optional<std::optional<SalonModel>> salon = m_container.read(ownerSalonProvider).value();
        if (!salon || !*salon)
            co_return;
        const QString salonId = (*salon)->id;
        // The row leaves when the salon's live query brings the changed list back.
        co_await dismissSetupTask(salonId, key);
    } catch (...) {
        // Not reported: the step simply stays in the list.
    }
}
