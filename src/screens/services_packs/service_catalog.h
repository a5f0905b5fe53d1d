#pragma once

#include "models/salon_model.h"
#include "platform/cloud/value.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class QWidget;
class WriteGuard;

namespace state {
class Container;
}

// The writes of the services and packs page and of its dialogs. Each starts from the salon value
// its caller was drawn with and writes the whole list back (the last writer wins). After a
// successful write the salon is read again.
class ServiceCatalog
{
public:
    // Writes the services and their categories in one update; once it has succeeded, deletes the
    // gallery pictures that the salon's services named and no entry of the new list names.
    static QCoro::Task<void> saveServices(SalonModel salon, QList<cloud::ValueMap> services);
    static QCoro::Task<void> savePacks(SalonModel salon, QList<cloud::ValueMap> packs);

    // Runs one of the writes above through guard, then reads the salon again while context
    // lives. Completes with whether the write succeeded; a failure shows through the guard.
    static QCoro::Task<bool> write(QWidget *context, state::Container &container, WriteGuard *guard,
                                   std::function<QCoro::Task<void>()> body);

    // "Supprimer" or not: true only when the owner chose to delete.
    static QCoro::Task<bool> confirmDelete(QWidget *context, QString message, QString title);

    // The deletion of the service at position: refused with an alert while a pack names it, else
    // asked, then written. Completes with true once the service is deleted.
    static QCoro::Task<bool> deleteService(QWidget *context, state::Container &container, WriteGuard *guard,
                                           SalonModel salon, qsizetype position);
};
