/*
 * Runs the changes to a salon's stored services and packs, from the question to the owner to the
 * refresh afterwards. deleteService() checks the packs, asks through confirmDelete() and hands a
 * removal to write(), which runs the edit under the caller's guard and then invalidates
 * ownerSalonProvider. The functions are coroutines that wait on dialogs and on the database, so
 * the context widget may be gone when they resume; a QPointer is checked before it matters.
 */
#include "screens/services_packs/service_catalog.h"

#include "models/embedded_entry.h"
#include "platform/state/cells.h"
#include "providers/owner_providers.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "services/gallery_images.h"
#include "services/salon_lists.h"
#include "widgets/message_dialogs.h"
#include "widgets/write_guard.h"

#include <QPointer>
#include <QWidget>

namespace {

// The arguments are taken by value because the coroutine keeps using them after it is suspended.
// Pictures are released only once the awaited edit has returned its before and after lists; if it
// throws, none are removed.
QCoro::Task<void> editStored(QString salonId, SalonList list, ListEdit edit)
{
    const DatabaseService database;
    auto editing = list == SalonList::Services ? database.editServices(salonId, std::move(edit))
                                               : database.editPacks(salonId, std::move(edit));
    const ListChange change = co_await std::move(editing);
    if (list == SalonList::Services)
        GalleryImages::remove(GalleryImages::released(change.before, change.after));
}

} // namespace

QCoro::Task<bool> ServiceCatalog::write(QWidget *context, state::Container &container, WriteGuard *guard,
                                        QString salonId, SalonList list, ListEdit edit)
{
    const QPointer<QWidget> alive(context);
    state::Container *const cells = &container;
    // The closure holds copies and passes copies on to editStored(), so the running edit does not
    // depend on the closure's own captures.
    const std::function<QCoro::Task<void>()> body = [salonId, list, edit] { return editStored(salonId, list, edit); };
    auto running = guard->run(body);
    const bool written = co_await std::move(running);
    // The container outlives every page and dialog.
    if (written && alive)
        cells->invalidate(ownerSalonProvider);
    // If context was destroyed during the write, only the refresh is skipped; the result still
    // says whether the write succeeded.
    co_return written;
}

QCoro::Task<bool> ServiceCatalog::confirmDelete(QWidget *context, QString message, QString title)
{
    const QString answer = translate("common_delete", QStringLiteral("Supprimer"));
    auto asking =
        showConfirmDialog(context, title, message, translate("common_cancel", QStringLiteral("Annuler")), answer, true);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

QCoro::Task<bool> ServiceCatalog::deleteService(QWidget *context, state::Container &container, WriteGuard *guard,
                                                SalonModel salon, qsizetype position)
{
    // Position -1, as held by an editor that is adding a service, ends here as well.
    if (guard->isBusy() || position < 0 || position >= salon.services.size())
        co_return false;
    const QPointer<QWidget> alive(context);
    const QString name = EmbeddedEntry(salon.services.at(position)).text(QStringLiteral("name"), QString());
    // Packs refer to services by name, so the name is what is searched for. The first pack that
    // contains it ends the deletion after the alert.
    for (const cloud::ValueMap &pack : std::as_const(salon.servicePacks)) {
        const EmbeddedEntry entry(pack);
        if (!entry.texts(QStringLiteral("services")).contains(name))
            continue;
        const QString message = fillPlaceholders(
            translate("salon_service_delete_pack_error",
                      QStringLiteral("Ce service fait partie du pack \"{pack}\". Supprimez d'abord le pack.")),
            {{QStringLiteral("pack"), entry.text(QStringLiteral("name"), QStringLiteral("Pack"))}});
        const QString title = translate("common_error_short", QStringLiteral("Erreur"));
        auto telling = showMessageDialog(context, title, message, translate("common_ok", QStringLiteral("OK")));
        co_await std::move(telling);
        co_return false;
    }
    const QString message = fillPlaceholders(
        translate("salon_service_delete_message",
                  QStringLiteral("Vous êtes sur le point de supprimer « {name} ». Cette action est définitive.")),
        {{QStringLiteral("name"), name}});
    const QString title = translate("salon_service_delete_title", QStringLiteral("Supprimer ce service ?"));
    const bool confirmed = co_await confirmDelete(context, message, title);
    // The page or dialog may have been closed while the question was open. The guard can be its
    // child, as it is in ServiceEditor, so it must not be used once context is gone.
    if (!confirmed || !alive)
        co_return false;
    const QString salonId = salon.id;
    // This runs on the list as stored, which may differ from salon. If position 2 was shown and
    // entry 0 has since been removed, index 2 holds another service, so the name is checked before
    // anything is removed.
    const ListEdit removal = [position, name](QList<cloud::ValueMap> services) {
        checkEntryAt(services, position, name);
        return SalonLists::removed(std::move(services), position);
    };
    auto deleting = write(context, container, guard, salonId, SalonList::Services, removal);
    const bool deleted = co_await std::move(deleting);
    co_return deleted;
}
