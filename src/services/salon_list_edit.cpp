/*
 * Applies a caller's edit to one embedded list of a salon document within a transaction. The
 * coroutine reads the salon and hands the snapshot to the synchronous function, where a caller
 * that already holds one can start. That function parses the list, runs the edit and updates the
 * document only if the result differs. The position check stands apart and means something only on
 * entries as stored, such as those handed to the edit.
 */
#include "services/salon_list_edit.h"

#include "models/embedded_entry.h"
#include "models/record_error.h"
#include "platform/cloud/cloud_error.h"
#include "services/salon_lists.h"

namespace {

QString keyOf(SalonList list)
{
    return list == SalonList::Services ? QStringLiteral("services") : QStringLiteral("servicePacks");
}

} // namespace

ListChange editReadList(cloud::Transaction &transaction, const cloud::DocumentReference &salon,
                        const cloud::DocumentSnapshot &stored, SalonList list, const ListEdit &edit)
{
    if (!stored.exists())
        throw cloud::CloudError(cloud::ErrorCode::NotFound, QStringLiteral("No salon at %1").arg(salon.path()));
    ListChange change;
    // Only the parsing is inside the try, so an exception thrown by the edit itself reaches the
    // caller unconverted.
    try {
        change.before = SalonLists::entriesOf(salon.path(), stored.data(), keyOf(list));
    } catch (const RecordError &error) {
        // A list this editor cannot read is left as it is.
        throw cloud::CloudError(cloud::ErrorCode::FailedPrecondition, QString::fromUtf8(error.what()));
    }
    // The edit gets its own copy, so `before` stays intact for the comparison below.
    change.after = edit(change.before);
    if (change.after == change.before)
        return change;
    transaction.update(salon,
                       list == SalonList::Services ? SalonLists::servicesUpdate(change.after)
                                                   : SalonLists::packsUpdate(change.after));
    return change;
}

QCoro::Task<ListChange> editStoredList(cloud::Transaction &transaction, cloud::DocumentReference salon, SalonList list,
                                       ListEdit edit)
{
    const cloud::DocumentSnapshot stored = co_await transaction.get(salon);
    co_return editReadList(transaction, salon, stored, list, edit);
}

void checkEntryAt(const QList<cloud::ValueMap> &entries, qsizetype position, const QString &name)
{
    // The bounds come first, since at() must not be called with a position outside the list.
    const bool same = position >= 0 && position < entries.size()
        && EmbeddedEntry(entries.at(position)).text(QStringLiteral("name"), QString()) == name;
    if (!same)
        throw cloud::CloudError(cloud::ErrorCode::FailedPrecondition,
                                QStringLiteral("%1 changed meanwhile; try again").arg(cloud::quoted(name)));
}
