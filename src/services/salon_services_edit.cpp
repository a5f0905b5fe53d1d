/*
 * Runs a caller's edit on the stored `services` list of a salon within a transaction. The list is
 * read through the transaction, passed to the edit, and written back with its derived categories
 * in a single update. A missing salon or an unreadable list throws before the edit runs, so
 * nothing is written then.
 */
#include "services/salon_services_edit.h"

#include "models/embedded_entry.h"
#include "models/record_error.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/snapshot.h"
#include "services/salon_lists.h"

QCoro::Task<ServicesChange> editStoredServices(cloud::Transaction &transaction, cloud::DocumentReference salon,
                                               ServicesEdit edit)
{
    const cloud::DocumentSnapshot stored = co_await transaction.get(salon);
    if (!stored.exists())
        throw cloud::CloudError(cloud::ErrorCode::NotFound, QStringLiteral("No salon at %1").arg(salon.path()));
    ServicesChange change;
    try {
        change.before = SalonLists::entriesOf(salon.path(), stored.data(), QStringLiteral("services"));
    } catch (const RecordError &error) {
        // A list this editor cannot read is left as it is.
        throw cloud::CloudError(cloud::ErrorCode::FailedPrecondition, QString::fromUtf8(error.what()));
    }
    // Outside the try, so what the edit throws passes through unchanged and skips the update
    // below.
    change.after = edit(change.before);
    // Sent even when the edit returns the list as it was.
    transaction.update(salon, SalonLists::servicesUpdate(change.after));
    co_return change;
}

void checkServiceAt(const QList<cloud::ValueMap> &services, qsizetype position, const QString &name)
{
    // The range test guards at(); a negative position or one equal to the size counts as changed.
    const bool same = position >= 0 && position < services.size()
        && EmbeddedEntry(services.at(position)).text(QStringLiteral("name"), QString()) == name;
    if (!same)
        throw cloud::CloudError(cloud::ErrorCode::FailedPrecondition,
                                QStringLiteral("The service %1 changed meanwhile; try again").arg(cloud::quoted(name)));
}
