#pragma once

#include "platform/cloud/document_reference.h"
#include "platform/cloud/transaction.h"
#include "platform/cloud/value.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>

// The one way to change the salon's embedded `services` list: the edit is made on the list as
// stored, inside a transaction, so that entries another page or device changed since the caller
// last received the salon are written back as they are now, not as the caller saw them.
using ServicesEdit = std::function<QList<cloud::ValueMap>(QList<cloud::ValueMap> services)>;

// The stored list before and after a committed edit.
struct ServicesChange
{
    QList<cloud::ValueMap> before;
    QList<cloud::ValueMap> after;
};

// Reads the salon in `transaction` and writes back edit(its services), an absent list counting
// as empty, together with the categories derived from the new list. Throws not-found when the
// salon does not exist, failed-precondition when the stored list holds something else than
// entries;
// edit may throw to write nothing.
QCoro::Task<ServicesChange> editStoredServices(cloud::Transaction &transaction, cloud::DocumentReference salon,
                                               ServicesEdit edit);

// Throws failed-precondition unless the entry at `position` of `services` is still the service
// `name`: the list changed since the caller read it, and an edit by position would hit another
// entry.
void checkServiceAt(const QList<cloud::ValueMap> &services, qsizetype position, const QString &name);
