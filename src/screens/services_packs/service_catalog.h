#pragma once

#include "models/salon_model.h"
#include "platform/cloud/value.h"
#include "services/salon_list_edit.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class QWidget;
class WriteGuard;

namespace state {
class Container;
}

// The writes of the services and packs page and of its dialogs. Services and packs are edited on
// the list as stored (an edit by position first checks that the entry is still the one the page
// showed). After a successful write the salon is read again.
class ServiceCatalog
{
public:
    // Edits the stored list (the services with their categories) in one transaction through
    // guard, then reads the salon again while context lives. Once services are edited, deletes
    // the gallery pictures that the stored services named and no entry of the new list names.
    // Completes with whether the write succeeded; a failure shows through the guard.
    static QCoro::Task<bool> write(QWidget *context, state::Container &container, WriteGuard *guard, QString salonId,
                                   SalonList list, ListEdit edit);

    // "Supprimer" or not: true only when the owner chose to delete.
    static QCoro::Task<bool> confirmDelete(QWidget *context, QString message, QString title);

    // The deletion of the service at position: refused with an alert while a pack names it, else
    // asked, then written. Completes with true once the service is deleted.
    static QCoro::Task<bool> deleteService(QWidget *context, state::Container &container, WriteGuard *guard,
                                           SalonModel salon, qsizetype position);
};
