#pragma once

#include "platform/cloud/document_reference.h"
#include "platform/cloud/snapshot.h"
#include "platform/cloud/transaction.h"
#include "platform/cloud/value.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>

// The one way to change the salon's embedded lists, `services` and `servicePacks`: the edit is
// made on the list as stored, inside a transaction, so that entries another page or device
// changed since the caller last received the salon are written back as they are now, not as the
// caller saw them.
enum class SalonList {
    Services,
    Packs,
};

using ListEdit = std::function<QList<cloud::ValueMap>(QList<cloud::ValueMap> entries)>;

// The stored list before and after a committed edit.
struct ListChange
{
    QList<cloud::ValueMap> before;
    QList<cloud::ValueMap> after;
};

// Reads the salon in `transaction` and writes back edit(its list), an absent list counting as
// empty; the services go together with the categories derived from the new list. An edit that
// changes nothing writes nothing. Throws not-found when the salon does not exist,
// failed-precondition when the stored list holds something else than entries; edit may throw to
// write nothing.
QCoro::Task<ListChange> editStoredList(cloud::Transaction &transaction, cloud::DocumentReference salon, SalonList list,
                                       ListEdit edit);
// The same on a salon `transaction` has already read.
ListChange editReadList(cloud::Transaction &transaction, const cloud::DocumentReference &salon,
                        const cloud::DocumentSnapshot &stored, SalonList list, const ListEdit &edit);

// Throws failed-precondition unless the entry at `position` of `entries` is still the one named
// `name`: the list changed since the caller read it, and an edit by position would hit another
// entry.
void checkEntryAt(const QList<cloud::ValueMap> &entries, qsizetype position, const QString &name);
