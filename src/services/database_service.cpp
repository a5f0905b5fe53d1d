/*
 * Reads and writes a salon's records in the cloud database: the salon itself, its team,
 * appointments, shop, stock, expenses, offers and clients. Live data leaves as streams whose
 * snapshots are mapped to models, while single reads and writes are coroutines. Changes that
 * depend on what is stored, such as list edits, member removal and order status, run as
 * transaction bodies from the first anonymous namespace, which finish their reads before they
 * write. The coroutines take their arguments by value and use the database member, or copy it,
 * before they first suspend, so they do not need the service object afterwards.
 */
#include "services/database_service.h"
#include "services/newest_first.h"

#include "services/document_id.h"
#include "services/order_changed_error.h"
#include "services/order_stock_moves.h"
#include "services/private_contact_merge.h"
#include "services/salon_list_edit.h"
#include "services/salon_lists.h"
#include "services/user_profile_cache.h"

#include "models/document_reader.h"
#include "models/record_error.h"
#include "platform/cloud/field_value.h"
#include "platform/stream_in_background.h"

#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <vector>

using cloud::CloudError;
using cloud::DocumentReference;
using cloud::DocumentSnapshot;
using cloud::ErrorCode;
using cloud::FilterOp;
using cloud::QuerySnapshot;
using cloud::Timestamp;
using cloud::Transaction;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Named before it is awaited: g++ 12 destroys a temporary of a co_await expression twice
// when the expression suspends.
using TransactionBody = std::function<QCoro::Task<void>(Transaction &)>;

// Builds the one-entry map that an update takes, so that the write touches this field alone.
ValueMap singleField(const QString &field, const Value &value)
{
    ValueMap fields;
    fields.insert(field, value);
    return fields;
}

Value toTimestamp(const QDateTime &instant)
{
    return Timestamp::fromDateTime(instant);
}

// The start of the day in the computer's time zone, unlike the UTC day that
// getSalonAppointmentsForDate builds.
QDateTime localMidnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
}

// [first day of the month, first day of the next month) at midnight on the computer's calendar.
std::pair<Value, Value> monthBounds(int year, int month)
{
    // Checked before a date is built from it: month 0 or 13 would give an invalid QDate and bounds
    // without meaning.
    if (month < 1 || month > 12)
        throw CloudError(ErrorCode::InvalidArgument, QStringLiteral("Not a month: %1").arg(month));
    // The end is the first instant outside the month, so callers compare it with Less. For 2024
    // and 12 the bounds are 1 December 2024 and 1 January 2025, as addMonths carries over the
    // year.
    const QDate first(year, month, 1);
    return {toTimestamp(localMidnight(first)), toTimestamp(localMidnight(first.addMonths(1)))};
}

// Makes one record for each document, in the order of the result. An error thrown by fromDocument
// for one document leaves the whole list unmade.
template<typename Record>
QList<Record> records(const QuerySnapshot &result)
{
    QList<Record> list;
    list.reserve(result.size());
    for (const DocumentSnapshot &document : result.docs())
        list.append(Record::fromDocument(document));
    return list;
}

// Sorts a copy by createdAt, latest first. The comparison has its sides swapped to get the
// descending order, and the stable sort leaves records of the same instant in the order they came
// in.
template<typename Record>
QList<Record> newestFirst(QList<Record> list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const Record &a, const Record &b) { return b.createdAt < a.createdAt; });
    return list;
}

// Sorts by the plain order of QString, which compares character codes: "Zoe" comes before "anna".
// Equal names keep the order they came in.
template<typename Record>
QList<Record> byName(QList<Record> list)
{
    std::stable_sort(list.begin(), list.end(), [](const Record &a, const Record &b) { return a.name < b.name; });
    return list;
}

// Sorts again for every snapshot, so the query itself needs no order. Used for the records that
// have a createdAt.
template<typename Record>
Stream<QList<Record>> newestFirstStream(const cloud::Query &query)
{
    return query.snapshots().map([](const QuerySnapshot &result) { return newestFirst(records<Record>(result)); });
}

// The only keys saveSalon can write. A change that an edit makes to another part of the model is
// not stored, so a new field the owner may edit has to be added here as well as to the model's
// map.
const QStringList savedSalonKeys{
    QStringLiteral("ownerId"),
    QStringLiteral("name"),
    QStringLiteral("address"),
    QStringLiteral("city"),
    QStringLiteral("description"),
    QStringLiteral("category"),
    QStringLiteral("images"),
    QStringLiteral("logoUrl"),
    QStringLiteral("workingHours"),
    QStringLiteral("closedDates"),
    QStringLiteral("services"),
    QStringLiteral("serviceCategories"),
    QStringLiteral("latitude"),
    QStringLiteral("longitude"),
    QStringLiteral("createdAt"),
    QStringLiteral("socialLinks"),
    QStringLiteral("rewardPointsEnabled"),
    QStringLiteral("loyaltyConfig"),
    QStringLiteral("aiPromosEnabled"),
    QStringLiteral("aiPromoConfig"),
    QStringLiteral("googleReviewReward"),
    QStringLiteral("salonType"),
    QStringLiteral("timezone"),
};

// The keys the owner edits, with the categories taken from the services alone; the
// server's rating and the keys of other pages are left to the merge.
ValueMap savedSalonDocument(const SalonModel &salon)
{
    // Each category once, in the order in which the services first name it: services in Hair,
    // Nails, Hair give the list Hair, Nails.
    QStringList categories;
    for (qsizetype i = 0; i < salon.services.size(); ++i) {
        // A service without a text category stops the save, and the error names the salon and the
        // position of the service.
        const Value *category = salon.services.at(i).find(QStringLiteral("category"));
        if (!category || category->type() != Value::Type::String)
            throw RecordError(
                QStringLiteral("salons/%1: services[%2]: \"category\" must be a text").arg(salon.id).arg(i));
        if (!categories.contains(category->toString()))
            categories.append(category->toString());
    }
    const ValueMap full = salon.toMap();
    ValueMap document;
    // Going through the fixed keys gives both the stored and the edited salon the same set of
    // keys, which lets saveEditedSalon compare them one by one.
    for (const QString &key : savedSalonKeys) {
        if (key == QLatin1String("serviceCategories"))
            document.insert(key, toValueList(categories));
        else
            document.insert(key, full.value(key));
    }
    return document;
}

// The edit applied to the salon as stored now; only the keys it changed are written, so that
// what another writer stored since the page read the salon stays.
QCoro::Task<SalonModel> saveEditedSalon(Transaction &transaction, DocumentReference salonRef, SalonEdit edit)
{
    // Read inside the transaction, so that the edit starts from the stored salon and not from the
    // copy a page holds.
    auto reading = transaction.get(salonRef);
    const DocumentSnapshot stored = co_await std::move(reading);
    if (!stored.exists())
        throw CloudError(ErrorCode::NotFound, QStringLiteral("No salon to save: %1").arg(salonRef.path()));
    const SalonModel before = SalonModel::fromDocument(stored);
    // The edit works on a second copy, as the first is still needed to find out what changed.
    SalonModel after = before;
    edit(after);
    const ValueMap old = savedSalonDocument(before);
    const ValueMap edited = savedSalonDocument(after);
    ValueMap changed;
    // Values are compared whole. A change to one service therefore writes the complete services
    // list, while an untouched address is not written at all. The categories are derived on both
    // sides, so they are written only when the edit changes the derived list.
    for (const auto &[key, value] : edited) {
        if (!(old.value(key) == value))
            changed.insert(key, value);
    }
    // An edit that changes nothing writes nothing.
    if (!changed.isEmpty())
        transaction.update(salonRef, changed);
    // This is the edited model and not a second read of the document.
    co_return after;
}

// The list without every element equal to one of values; nothing when it holds none.
std::optional<ValueList> without(const ValueList &list, const ValueList &values)
{
    // Every match goes, duplicates included: a, b, a without a leaves b.
    ValueList kept;
    for (const Value &element : list) {
        if (!values.contains(element))
            kept.append(element);
    }
    // Elements are only ever dropped, so an equal size means that nothing matched. The caller then
    // leaves the stored list as it is instead of inserting an equal one.
    if (kept.size() == list.size())
        return std::nullopt;
    return kept;
}

// The services without the member: the edit of the stored list that removes its traces.
ListEdit withoutMember(const QString &salonPath, const QString &memberId, const QString &memberName)
{
    // Some pages keep the priority by identifier and others by name.
    ValueList priorityKeys{Value(memberId)};
    // Stays empty for a member without a name, so that empty texts in the lists are not taken for
    // that member.
    ValueList nameKeys;
    if (!memberName.isEmpty()) {
        priorityKeys.append(memberName);
        nameKeys.append(memberName);
    }
    // Everything is captured by value because the edit runs after this function has returned. It
    // changes its own copy of the services and hands that copy back.
    return [salonPath, priorityKeys, nameKeys](QList<ValueMap> services) {
        for (qsizetype i = 0; i < services.size(); ++i) {
            ValueMap &entry = services[i];
            // The path goes into the reader's errors, for example "salons/abc, services[2]", and
            // so points at the broken entry.
            const DocumentReader reader(QStringLiteral("%1, services[%2]").arg(salonPath).arg(i), entry);
            // Drops the given values from one list of the service. A key for which the reader
            // finds no value is not created, and a value that is not a list goes to failType.
            const auto removeFrom = [&](const QString &key, const ValueList &values) {
                const Value *list = reader.present(key);
                if (!list)
                    return;
                if (list->type() != Value::Type::Array)
                    reader.failType(key, DocumentReader::describe(Value::Type::Array), *list);
                if (const auto kept = without(list->toList(), values))
                    entry.insert(key, *kept);
            };
            // The assigned members are matched by name alone, the priority by identifier or name.
            removeFrom(QStringLiteral("assignedMembers"), nameKeys);
            removeFrom(QStringLiteral("memberPriority"), priorityKeys);
        }
        return services;
    };
}

// Deletes the member and, in the same transaction, the member's traces in the salon's services.
// Both documents are read before the first write. The parameters other than the transaction are
// values, since the coroutine may suspend after its caller has let go of them.
QCoro::Task<void> removeMember(Transaction &transaction, cloud::Database database, QString salonId, QString memberId)
{
    const DocumentReference memberRef =
        database.doc(documentPath(QStringLiteral("salons/%1/teamMembers").arg(salonId), memberId));
    const DocumentSnapshot member = co_await transaction.get(memberRef);
    // Nothing is left to do when the member is already gone, so a repeated removal ends quietly.
    // Without the document the name is unknown too, and the services stay untouched.
    if (!member.exists())
        co_return;
    // Taken from the stored member and not from the caller, since the services may refer to the
    // member by this name.
    const QString name = DocumentReader(member.path(), member.data()).string(QStringLiteral("name")).trimmed();
    const DocumentReference salonRef = database.doc(documentPath(QStringLiteral("salons"), salonId));
    const DocumentSnapshot salon = co_await transaction.get(salonRef);
    // A member of a salon that is gone leaves no trace to remove.
    if (salon.exists())
        editReadList(transaction, salonRef, salon, SalonList::Services, withoutMember(salon.path(), memberId, name));
    // Reached when the salon is gone as well, so that the member's own document does not stay
    // behind.
    transaction.remove(memberRef);
}

// One pending change to a product's stock, worked out while reading and written later by
// applyStockMoves.
struct StockMove
{
    // The delta is added to the stock: negative takes goods out, positive puts them back.
    DocumentReference product;
    qint64 delta;
};

// Reads every named product in the transaction. A product that no longer exists is skipped,
// and so is one of another salon: an order is written by a client and may name any product.
QCoro::Task<QList<StockMove>> readStockMoves(Transaction &transaction, cloud::Database database, QString salonId,
                                             QList<std::pair<QString, qint64>> quantities, int sign)
{
    // The moves are only collected here. The caller writes them once every product has been read.
    QList<StockMove> moves;
    // The quantities come with the product's identifier, and the sign gives the direction: a
    // quantity of 3 with sign -1 becomes a delta of -3.
    for (const auto &[productId, quantity] : quantities) {
        const DocumentReference product = database.doc(QStringLiteral("products/") + productId);
        auto reading = transaction.get(product);
        const DocumentSnapshot snapshot = co_await std::move(reading);
        if (!snapshot.exists())
            continue;
        // The product's owner is looked at as a raw value, so a missing or badly typed salonId
        // skips this product instead of failing the whole order.
        const Value *owner = snapshot.data().find(QStringLiteral("salonId"));
        // An order without a salon moves no stock. Without the check for empty, it would match a
        // product whose own salonId is an empty text.
        if (salonId.isEmpty() || !owner || owner->type() != Value::Type::String || owner->toString() != salonId)
            continue;
        moves.append(StockMove{product, sign * quantity});
    }
    co_return moves;
}

// Queues one increment for each move. The delta is sent instead of a new total, so the moves need
// not carry the stock that was read. An empty list queues nothing.
void applyStockMoves(Transaction &transaction, const QList<StockMove> &moves)
{
    for (const StockMove &move : moves)
        transaction.update(move.product,
                           singleField(QStringLiteral("stock"), cloud::FieldValue::increment(move.delta)));
}

// The status as a card shows it.
QString shownStatus(const DocumentSnapshot &order)
{
    // An order stored without a status counts as pending.
    return DocumentReader(order.path(), order.data()).string(QStringLiteral("status"), QStringLiteral("pending"));
}

QString orderSalon(const DocumentSnapshot &order)
{
    return DocumentReader(order.path(), order.data()).string(QStringLiteral("salonId"));
}

// Moves an order to another status and adjusts the stock when the two statuses differ in whether
// they hold goods. The order and its products are read first; the increments and the new status
// then belong to one transaction, so neither is stored without the other.
QCoro::Task<void> changeOrderStatus(Transaction &transaction, cloud::Database database, QString orderId, QString status,
                                    QString fromStatus)
{
    const DocumentReference orderRef = database.doc(documentPath(QStringLiteral("orders"), orderId));
    auto reading = transaction.get(orderRef);
    const DocumentSnapshot order = co_await std::move(reading);
    // An order deleted in the meantime is ignored, unlike in returnOrder, which reports it.
    if (!order.exists())
        co_return;
    // Read without the pending default that shownStatus applies.
    const QString oldStatus = DocumentReader(order.path(), order.data()).string(QStringLiteral("status"));
    // Comes before the comparison with the card: when another writer has already set the wanted
    // status, the call ends without an error and without moving the stock a second time.
    if (oldStatus == status)
        co_return;
    // The owner chose the action for the status the card showed; another writer may have
    // moved the order since.
    if (shownStatus(order) != fromStatus)
        throw OrderChangedError(orderId, shownStatus(order));
    // Only the change between holding and not holding matters. Between two statuses that both hold
    // stock, or both do not, the list of moves stays empty.
    const bool held = OrderStockMoves::holdsStock(oldStatus);
    const bool holds = OrderStockMoves::holdsStock(status);
    QList<StockMove> moves;
    if (held != holds) {
        // The order takes goods when it starts to hold them, so 2 pieces give -2. When it stops
        // holding them the same 2 pieces give +2.
        auto movesRead = readStockMoves(transaction, database, orderSalon(order),
                                        OrderStockMoves::quantities(order.path(), order.data()), holds ? -1 : 1);
        moves = co_await std::move(movesRead);
    }
    // All reads are done at this point, and from here on the body only writes.
    applyStockMoves(transaction, moves);
    transaction.update(orderRef, singleField(QStringLiteral("status"), status));
}

// A return is stored as a cancelled order. The time and the list of returned products are what
// tells it apart from a plain cancellation. The time is set by the server and does not depend on
// this computer's clock.
ValueMap returnedOrderFields(const QStringList &returnedProductIds)
{
    return ValueMap{
        {QStringLiteral("status"), QStringLiteral("cancelled")},
        {QStringLiteral("returnedAt"), cloud::FieldValue::serverTimestamp()},
        {QStringLiteral("returnedItemIds"), toValueList(returnedProductIds)},
    };
}

// Takes back products of a delivered order: their quantities go back to the stock and the order is
// closed in the same transaction.
QCoro::Task<void> returnOrder(Transaction &transaction, cloud::Database database, QString orderId,
                              QStringList returnedProductIds)
{
    const DocumentReference orderRef = database.doc(documentPath(QStringLiteral("orders"), orderId));
    const DocumentSnapshot order = co_await transaction.get(orderRef);
    // Here a missing order is an error, so that the caller does not take the return as recorded.
    if (!order.exists())
        throw CloudError(ErrorCode::FailedPrecondition, QStringLiteral("Order %1 no longer exists").arg(orderId));
    // Only a delivered order can be returned. The first return sets the status to cancelled, so a
    // second one for the same order stops here and cannot add the stock twice.
    const QString status = DocumentReader(order.path(), order.data()).string(QStringLiteral("status"));
    if (status != QLatin1String("delivered"))
        throw CloudError(ErrorCode::FailedPrecondition,
                         QStringLiteral("Order %1 is not delivered (status \"%2\")").arg(orderId, status));
    // The returned identifiers are passed along to pick the quantities, and the sign is always 1
    // because a return only puts goods back.
    auto movesRead = readStockMoves(transaction, database, orderSalon(order),
                                    OrderStockMoves::quantities(order.path(), order.data(), returnedProductIds), 1);
    const QList<StockMove> moves = co_await std::move(movesRead);
    applyStockMoves(transaction, moves);
    transaction.update(orderRef, returnedOrderFields(returnedProductIds));
}

} // namespace

// Works on the shared database instance; the other constructor takes the database to use from its
// caller.
DatabaseService::DatabaseService() : m_database(cloud::Database::instance()) {}

DatabaseService::DatabaseService(cloud::Database database) : m_database(std::move(database)) {}

// ---- Salon and team ----

Stream<std::optional<SalonModel>> DatabaseService::getOwnerSalon(const QString &ownerId) const
{
    // At most one salon is delivered. The query sets no order, so it does not say which one comes
    // for an owner with several. An owner without a salon gets an empty value, not an error.
    return m_database.collection(QStringLiteral("salons"))
        .where(QStringLiteral("ownerId"), FilterOp::Equal, ownerId)
        .limit(1)
        .snapshots()
        .map([](const QuerySnapshot &result) -> std::optional<SalonModel> {
            if (result.isEmpty())
                return std::nullopt;
            return SalonModel::fromDocument(result.docs().first());
        });
}

// Not a coroutine itself: it passes on the task of updateSalonFields.
QCoro::Task<void> DatabaseService::updateSalonField(QString salonId, QString field, Value value) const
{
    return updateSalonFields(std::move(salonId), singleField(field, value));
}

// Writes the given fields as they are, without reading the salon first. For a change that depends
// on the stored value, editServices, editPacks and saveSalon do the reading and writing in one
// transaction.
QCoro::Task<void> DatabaseService::updateSalonFields(QString salonId, ValueMap fields) const
{
    const cloud::Database database = m_database;
    co_await database.doc(documentPath(QStringLiteral("salons"), salonId)).update(fields);
}

QCoro::Task<ListChange> DatabaseService::editServices(QString salonId, ListEdit edit) const
{
    return editList(std::move(salonId), SalonList::Services, std::move(edit));
}

QCoro::Task<ListChange> DatabaseService::editPacks(QString salonId, ListEdit edit) const
{
    return editList(std::move(salonId), SalonList::Packs, std::move(edit));
}

// Shared by services and packs. The edit receives the list read in the transaction, so two pages
// that edit the same salon do not work from their own older copies.
QCoro::Task<ListChange> DatabaseService::editList(QString salonId, SalonList list, ListEdit edit) const
{
    const cloud::Database database = m_database;
    const DocumentReference salon = database.doc(documentPath(QStringLiteral("salons"), salonId));
    // Named with its full type, and it holds copies of the reference and the edit for as long as
    // the transaction needs them.
    const std::function<QCoro::Task<ListChange>(Transaction &)> body = [salon, list, edit](Transaction &transaction) {
        return editStoredList(transaction, salon, list, edit);
    };
    const ListChange change = co_await database.runTransaction<ListChange>(body);
    co_return change;
}

// Applies the edit to the stored salon and returns the result, so the page can go on with a model
// that includes what others stored before.
QCoro::Task<SalonModel> DatabaseService::saveSalon(QString salonId, SalonEdit edit) const
{
    const cloud::Database database = m_database;
    const DocumentReference salon = database.doc(documentPath(QStringLiteral("salons"), salonId));
    const std::function<QCoro::Task<SalonModel>(Transaction &)> body = [salon, edit](Transaction &transaction) {
        return saveEditedSalon(transaction, salon, edit);
    };
    auto saving = database.runTransaction<SalonModel>(body);
    SalonModel saved = co_await std::move(saving);
    co_return saved;
}

// Finds the service by its position and passes the expected name along, because the list may have
// changed since the page showed it.
QCoro::Task<void> DatabaseService::setServiceMemberPriority(QString salonId, qsizetype serviceIndex,
                                                            QString serviceName, QStringList priority) const
{
    const ListEdit edit = [serviceIndex, serviceName, priority](QList<ValueMap> services) {
        // Has to come before the list is indexed, as the position was taken from an earlier
        // reading.
        checkEntryAt(services, serviceIndex, serviceName);
        services[serviceIndex].insert(QStringLiteral("memberPriority"), toValueList(priority));
        return services;
    };
    auto editing = editServices(salonId, edit);
    const ListChange change = co_await std::move(editing);
    // The caller only needs to know that the edit is done, so the reported change is dropped.
    Q_UNUSED(change);
}

Stream<QList<TeamMemberModel>> DatabaseService::getTeamMembers(const QString &salonId) const
{
    QString path;
    // documentPath may throw for an identifier it does not accept. The error is turned into a
    // failed stream, so a listener receives it in the same way as an error of the database.
    try {
        path = documentPath(QStringLiteral("salons"), salonId) + QStringLiteral("/teamMembers");
    } catch (...) {
        return failedStream<QList<TeamMemberModel>>(std::current_exception());
    }
    return m_database.collection(path).snapshots().map(
        [](const QuerySnapshot &result) { return byName(records<TeamMemberModel>(result)); });
}

// Reads the whole team once and keeps the active members. The list stays in the order of the
// result, without the sorting by name that getTeamMembers does.
QCoro::Task<QList<TeamMemberModel>> DatabaseService::getActiveTeamMembers(QString salonId) const
{
    const cloud::Database database = m_database;
    const QString members = documentPath(QStringLiteral("salons"), salonId) + QStringLiteral("/teamMembers");
    // Filtered on the record, not in the query: a member stored without the flag is active, as
    // everywhere else.
    const QuerySnapshot result = co_await database.collection(members).get();
    QList<TeamMemberModel> active = records<TeamMemberModel>(result);
    active.removeIf([](const TeamMemberModel &member) { return !member.isActive; });
    co_return active;
}

// The database chooses the identifier, so the member's id on entry does not decide where it is
// stored. The returned copy carries the new id, which later updates and deletion need.
QCoro::Task<TeamMemberModel> DatabaseService::addTeamMember(TeamMemberModel member) const
{
    const cloud::Database database = m_database;
    const QString collection = documentPath(QStringLiteral("salons"), member.salonId) + QStringLiteral("/teamMembers");
    const DocumentReference added = co_await database.collection(collection).add(member.toMap());
    member.id = added.id();
    co_return member;
}

QCoro::Task<void> DatabaseService::updateTeamMember(QString salonId, QString memberId, ValueMap fields) const
{
    const cloud::Database database = m_database;
    const QString members = documentPath(QStringLiteral("salons"), salonId) + QStringLiteral("/teamMembers");
    // documentPath is applied to each identifier in turn, first the salon's and then the member's.
    co_await database.doc(documentPath(members, memberId)).update(fields);
}

QCoro::Task<void> DatabaseService::deleteTeamMember(QString salonId, QString memberId) const
{
    const cloud::Database database = m_database;
    // Both identifiers are checked for their own sake, before a transaction is started; the
    // results are not used.
    checkedDocumentId(salonId);
    checkedDocumentId(memberId);
    const TransactionBody body = [database, salonId, memberId](Transaction &transaction) {
        return removeMember(transaction, database, salonId, memberId);
    };
    co_await database.runTransaction<void>(body);
}

QCoro::Task<QList<ValueMap>> DatabaseService::getServicePacks(QString salonId) const
{
    const cloud::Database database = m_database;
    const DocumentSnapshot salon = co_await database.doc(documentPath(QStringLiteral("salons"), salonId)).get();
    // Stays empty for a missing salon, a missing field and a stored null alike. A value of the
    // wrong type is an error instead, so damaged data is not shown as a salon without packs.
    QList<ValueMap> packs;
    const Value *stored = salon.exists() ? salon.data().find(QStringLiteral("servicePacks")) : nullptr;
    if (!stored || stored->isNull())
        co_return packs;
    if (stored->type() != Value::Type::Array)
        throw RecordError(QStringLiteral("salons/%1: field \"servicePacks\": expected a list").arg(salonId));
    for (const Value &pack : stored->toList()) {
        // One entry that is not a map fails the whole read rather than being left out.
        if (pack.type() != Value::Type::Map)
            throw RecordError(QStringLiteral("salons/%1: field \"servicePacks\": expected maps").arg(salonId));
        packs.append(pack.toMap());
    }
    co_return packs;
}

// ---- Appointments ----

namespace {
// The start belongs to the range and the end does not, so ranges that follow each other do not
// count an appointment twice. An empty status means all statuses.
cloud::Query appointmentsIn(const cloud::Database &database, const QString &salonId, const QDateTime &start,
                            const QDateTime &end, const QString &status)
{
    cloud::Query query =
        database.collection(QStringLiteral("appointments")).where(QStringLiteral("salonId"), FilterOp::Equal, salonId);
    if (!status.isEmpty())
        query = query.where(QStringLiteral("status"), FilterOp::Equal, status);
    return query.where(QStringLiteral("dateTime"), FilterOp::GreaterOrEqual, toTimestamp(start))
        .where(QStringLiteral("dateTime"), FilterOp::Less, toTimestamp(end));
}
} // namespace

Stream<QList<AppointmentModel>> DatabaseService::streamSalonAppointmentsForRange(const QString &salonId,
                                                                                 const QDateTime &start,
                                                                                 const QDateTime &end,
                                                                                 const QString &status) const
{
    // Each snapshot goes through the merge with the private contacts, and the sorting is passed
    // along to be applied to the merged list.
    const auto results = appointmentsIn(m_database, salonId, start, end, status).snapshots();
    return PrivateContactMerge(m_database).enrichEach(results, &sortNewestFirst);
}

Stream<cloud::QuerySnapshot> DatabaseService::streamSalonBookingsAround(const QString &salonId,
                                                                        const QDateTime &now) const
{
    // The window reaches this many days to each side. For noon on 10 May it runs from noon on 9
    // May up to, but without, noon on 11 May. It is fixed when the stream is opened and does not
    // move with the clock.
    constexpr int kClockSkewDays = 1;
    // Selects by the time of booking, createdAt, not by the time of the appointment, and delivers
    // the raw snapshots without contacts.
    return m_database.collection(QStringLiteral("appointments"))
        .where(QStringLiteral("salonId"), FilterOp::Equal, salonId)
        .where(QStringLiteral("createdAt"), FilterOp::GreaterOrEqual, toTimestamp(now.addDays(-kClockSkewDays)))
        .where(QStringLiteral("createdAt"), FilterOp::Less, toTimestamp(now.addDays(kClockSkewDays)))
        .snapshots();
}

QCoro::Task<QList<AppointmentModel>>
DatabaseService::getSalonAppointmentsForRange(QString salonId, QDateTime start, QDateTime end,
                                              PrivateContactMerge::Contacts contacts) const
{
    const cloud::Database database = m_database;
    // The empty status takes in cancelled appointments too; callers that do not want them have to
    // filter.
    const cloud::Query query = appointmentsIn(database, salonId, start, end, QString());
    auto reading = query.get();
    const QuerySnapshot result = co_await std::move(reading);
    // The contacts argument is handed to the merge as the caller gave it. Sorting comes last, on
    // the finished records.
    auto enriching = PrivateContactMerge(database).enrich(result.docs(), contacts);
    QList<AppointmentModel> list = co_await std::move(enriching);
    sortNewestFirst(list);
    co_return list;
}

QCoro::Task<qint64> DatabaseService::countSalonAppointments(QString salonId, QDateTime start, QDateTime end,
                                                            QString status) const
{
    // The query is built before the first suspension, so the member can be used here without a
    // local copy.
    const cloud::Query query = appointmentsIn(m_database, salonId, start, end, status);
    const qint64 count = co_await query.count();
    co_return count;
}

QCoro::Task<std::optional<AppointmentModel>> DatabaseService::getAppointment(QString appointmentId) const
{
    const cloud::Database database = m_database;
    auto reading = database.doc(documentPath(QStringLiteral("appointments"), appointmentId)).get();
    const DocumentSnapshot document = co_await std::move(reading);
    if (!document.exists())
        co_return std::nullopt;
    // The merge works on lists, so the single document goes in as a list of one. Taking the first
    // record relies on getting one back for it.
    auto enriching = PrivateContactMerge(database).enrich({document});
    const QList<AppointmentModel> records = co_await std::move(enriching);
    co_return records.first();
}

QCoro::Task<QList<AppointmentModel>> DatabaseService::getSalonAppointmentsForDate(QString salonId, QDate date) const
{
    const cloud::Database database = m_database;
    // Stored times are wall-clock fields in UTC: so is the day.
    const QDateTime dayStart(date, QTime(0, 0), QTimeZone::utc());
    const QuerySnapshot result =
        co_await database.collection(QStringLiteral("appointments"))
            .where(QStringLiteral("salonId"), FilterOp::Equal, salonId)
            .where(QStringLiteral("dateTime"), FilterOp::GreaterOrEqual, toTimestamp(dayStart))
            .where(QStringLiteral("dateTime"), FilterOp::Less, toTimestamp(dayStart.addMSecs(qint64(24) * 3600 * 1000)))
            .get();
    // These records are made from the public documents alone, without the merge that the range
    // methods use.
    QList<AppointmentModel> day = records<AppointmentModel>(result);
    // Cancelled appointments are dropped after reading, so the query needs no condition on the
    // status.
    day.removeIf([](const AppointmentModel &appointment) { return appointment.status == QLatin1String("cancelled"); });
    co_return day;
}

// Only makes an identifier and writes nothing. createAppointments stores each appointment under
// the id it carries, so a new appointment has to be given one first.
QString DatabaseService::newAppointmentId() const
{
    return m_database.collection(QStringLiteral("appointments")).doc().id();
}

QCoro::Task<void> DatabaseService::createAppointment(AppointmentModel appointment) const
{
    return createAppointments({std::move(appointment)});
}

// Stores all appointments in a single batch, so either all of them appear or none does. The
// contact goes into a document of its own below the public one.
QCoro::Task<void> DatabaseService::createAppointments(QList<AppointmentModel> appointments) const
{
    const cloud::Database database = m_database;
    cloud::WriteBatch batch = database.batch();
    for (const AppointmentModel &appointment : std::as_const(appointments)) {
        // The appointment's own id becomes part of the path.
        const DocumentReference publicRef = database.doc(documentPath(QStringLiteral("appointments"), appointment.id));
        batch.set(publicRef, appointment.toPublicMap());
        // An appointment without contact data gets no private document. With contact data it takes
        // two writes, so 3 such appointments put 6 writes into the batch.
        const ValueMap contact = appointment.toPrivateMap();
        if (!contact.isEmpty())
            batch.set(database.doc(publicRef.path() + QStringLiteral("/private/contact")), contact);
    }
    // A batch beyond its limit is refused whole.
    auto committing = batch.commit();
    co_await std::move(committing);
}

// Sets the status directly, without comparing it with the stored one: the last writer wins. Orders
// go through a transaction instead, because their status moves stock.
QCoro::Task<void> DatabaseService::updateAppointmentStatus(QString appointmentId, QString status) const
{
    const cloud::Database database = m_database;
    co_await database.doc(documentPath(QStringLiteral("appointments"), appointmentId))
        .update(singleField(QStringLiteral("status"), status));
}

namespace {
// Identifier and name belong together and are written in one update, so a reader does not see the
// name of one member with the identifier of another.
ValueMap assignmentFields(const QString &memberId, const QString &memberName)
{
    return ValueMap{{QStringLiteral("assignedMemberId"), memberId}, {QStringLiteral("assignedMemberName"), memberName}};
}
} // namespace

QCoro::Task<void> DatabaseService::assignAppointment(QString appointmentId, QString memberId, QString memberName) const
{
    const cloud::Database database = m_database;
    co_await database.doc(documentPath(QStringLiteral("appointments"), appointmentId))
        .update(assignmentFields(memberId, memberName));
}

namespace {
// The same half-open month as in getMonthlyRevenue, so count and revenue cover the same
// appointments. A month outside 1 to 12 throws before a query is made.
cloud::Query completedInMonth(const cloud::Database &database, const QString &salonId, int year, int month)
{
    const auto [start, end] = monthBounds(year, month);
    return database.collection(QStringLiteral("appointments"))
        .where(QStringLiteral("salonId"), FilterOp::Equal, salonId)
        .where(QStringLiteral("status"), FilterOp::Equal, QStringLiteral("completed"))
        .where(QStringLiteral("dateTime"), FilterOp::GreaterOrEqual, start)
        .where(QStringLiteral("dateTime"), FilterOp::Less, end);
}
} // namespace

// Asks the query for its count instead of turning the appointments into records.
QCoro::Task<qint64> DatabaseService::getMonthlyCompletedCount(QString salonId, int year, int month) const
{
    const cloud::Database database = m_database;
    const cloud::Query query = completedInMonth(database, salonId, year, month);
    const qint64 count = co_await query.count();
    co_return count;
}

// A week at a time: a large salon's month of documents is never read in one turn.
QCoro::Task<double> DatabaseService::getMonthlyRevenue(QString salonId, int year, int month) const
{
    const cloud::Database database = m_database;
    const auto [start, end] = monthBounds(year, month);
    // The bounds come back as dates so that the loop can step through them.
    const QDateTime last = end.toTimestamp().toDateTime();
    // A QCoro task starts running when it is created, so all weeks are under way before the first
    // one is awaited.
    std::vector<QCoro::Task<QuerySnapshot>> weeks;
    // January gives five reads, starting on days 1, 8, 15, 22 and 29.
    for (QDateTime from = start.toTimestamp().toDateTime(); from < last;) {
        // The last week is cut at the end of the month: from 29 January, seven days would reach
        // into February.
        const QDateTime to = std::min(last, from.addDays(7));
        weeks.push_back(database.collection(QStringLiteral("appointments"))
                            .where(QStringLiteral("salonId"), FilterOp::Equal, salonId)
                            .where(QStringLiteral("status"), FilterOp::Equal, QStringLiteral("completed"))
                            .where(QStringLiteral("dateTime"), FilterOp::GreaterOrEqual, toTimestamp(from))
                            .where(QStringLiteral("dateTime"), FilterOp::Less, toTimestamp(to))
                            .get());
        // The end of one week is the start of the next. As the end is left out of each query, no
        // appointment is counted twice and none falls between two weeks.
        from = to;
    }
    double revenue = 0.0;
    // The first error is kept until every week has been awaited, so no read is still running when
    // the function fails.
    std::exception_ptr failure;
    for (QCoro::Task<QuerySnapshot> &week : weeks) {
        try {
            const QuerySnapshot result = co_await std::move(week);
            // A completed appointment without a price adds 0.
            for (const DocumentSnapshot &document : result.docs())
                revenue += DocumentReader(document.path(), document.data()).real(QStringLiteral("price"), 0.0);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // A sum that lacks a week is not returned as if it were the month's revenue.
    if (failure)
        std::rethrow_exception(failure);
    co_return revenue;
}

namespace {
// The WhatsApp number first, as the salon reaches its clients there.
const QStringList phoneKeys{QStringLiteral("whatsapp"), QStringLiteral("phone")};
} // namespace

QCoro::Task<std::optional<QString>> DatabaseService::getClientPhone(QString clientId) const
{
    const cloud::Database database = m_database;
    // A slash would turn the identifier into a path to some other document, so such a client
    // simply has no phone.
    if (clientId.contains(QLatin1Char('/')))
        co_return std::nullopt;
    // Goes through the profile cache, which clearUserCache empties.
    const std::optional<ValueMap> profile = co_await UserProfileCache::fetch(database, clientId);
    if (!profile)
        co_return std::nullopt;
    const DocumentReader reader(QStringLiteral("users/") + clientId, *profile);
    // The first number that is not blank wins: with blanks under whatsapp and " 555 " under phone
    // the result is "555".
    for (const QString &key : phoneKeys) {
        const QString phone = reader.string(key).trimmed();
        if (!phone.isEmpty())
            co_return phone;
    }
    co_return std::nullopt;
}

// Empties the cached profiles and the cached private contacts together, so that neither outlives
// the other.
void DatabaseService::clearUserCache()
{
    UserProfileCache::clear();
    PrivateContactMerge::clearCache();
}

// ---- Shop ----

Stream<QList<ProductModel>> DatabaseService::getProducts(const QString &salonId) const
{
    return newestFirstStream<ProductModel>(
        m_database.collection(QStringLiteral("products")).where(QStringLiteral("salonId"), FilterOp::Equal, salonId));
}

// Returns the identifier under which the database stored the product, as later updates and
// deletion need it.
QCoro::Task<QString> DatabaseService::addProduct(ProductModel product) const
{
    const cloud::Database database = m_database;
    const DocumentReference added = co_await database.collection(QStringLiteral("products")).add(product.toMap());
    co_return added.id();
}

QCoro::Task<void> DatabaseService::updateProduct(QString productId, ValueMap fields) const
{
    const cloud::Database database = m_database;
    co_await database.doc(documentPath(QStringLiteral("products"), productId)).update(fields);
}

// Orders that name the product are left as they are; readStockMoves skips a product that no longer
// exists.
QCoro::Task<void> DatabaseService::deleteProduct(QString productId) const
{
    const cloud::Database database = m_database;
    co_await database.doc(documentPath(QStringLiteral("products"), productId)).remove();
}

Stream<QList<OrderModel>> DatabaseService::getSalonOrders(const QString &salonId,
                                                          const std::optional<QDateTime> &since) const
{
    cloud::Query query =
        m_database.collection(QStringLiteral("orders")).where(QStringLiteral("salonId"), FilterOp::Equal, salonId);
    // Orders created exactly at the given time are included. Without a time the stream covers all
    // orders of the salon.
    if (since)
        query = query.where(QStringLiteral("createdAt"), FilterOp::GreaterOrEqual, toTimestamp(*since));
    return newestFirstStream<OrderModel>(query);
}

// The last argument is the status the user saw when choosing the action. If the stored order shows
// another one by now, awaiting the task throws OrderChangedError and nothing is changed.
QCoro::Task<void> DatabaseService::updateOrderStatus(QString orderId, QString status, QString fromStatus) const
{
    const cloud::Database database = m_database;
    const TransactionBody body = [database, orderId, status, fromStatus](Transaction &transaction) {
        return changeOrderStatus(transaction, database, orderId, status, fromStatus);
    };
    co_await database.runTransaction<void>(body);
}

// The identifiers name the products that came back. The order as a whole is closed, whichever of
// its products they are.
QCoro::Task<void> DatabaseService::markOrderReturned(QString orderId, QStringList returnedProductIds) const
{
    const cloud::Database database = m_database;
    const TransactionBody body = [database, orderId, returnedProductIds](Transaction &transaction) {
        return returnOrder(transaction, database, orderId, returnedProductIds);
    };
    co_await database.runTransaction<void>(body);
}

// ---- Stock and expenses ----

Stream<QList<InventoryModel>> DatabaseService::getInventory(const QString &salonId) const
{
    // Sorted by name for each snapshot, where the other salon-wide lists of this kind show the
    // newest first.
    return m_database.collection(QStringLiteral("inventory"))
        .where(QStringLiteral("salonId"), FilterOp::Equal, salonId)
        .snapshots()
        .map([](const QuerySnapshot &result) { return byName(records<InventoryModel>(result)); });
}

QCoro::Task<void> DatabaseService::addInventoryItem(InventoryModel item) const
{
    const cloud::Database database = m_database;
    co_await database.collection(QStringLiteral("inventory")).add(item.toMap());
}

QCoro::Task<void> DatabaseService::updateInventoryItem(QString itemId, ValueMap fields) const
{
    const cloud::Database database = m_database;
    co_await database.doc(documentPath(QStringLiteral("inventory"), itemId)).update(fields);
}

// Month and year are compared with numbers stored in the charge, not with a date range. The month
// comes before the year here, the reverse of the monthly appointment methods; both are plain
// integers, so the compiler does not notice a swap.
Stream<QList<ChargeModel>> DatabaseService::getCharges(const QString &salonId, int month, int year) const
{
    return newestFirstStream<ChargeModel>(m_database.collection(QStringLiteral("charges"))
                                              .where(QStringLiteral("salonId"), FilterOp::Equal, salonId)
                                              .where(QStringLiteral("month"), FilterOp::Equal, month)
                                              .where(QStringLiteral("year"), FilterOp::Equal, year));
}

QCoro::Task<void> DatabaseService::addCharge(ChargeModel charge) const
{
    const cloud::Database database = m_database;
    co_await database.collection(QStringLiteral("charges")).add(charge.toMap());
}

QCoro::Task<void> DatabaseService::deleteCharge(QString chargeId) const
{
    const cloud::Database database = m_database;
    co_await database.doc(documentPath(QStringLiteral("charges"), chargeId)).remove();
}

// ---- Offers ----

QCoro::Task<void> DatabaseService::addPromotion(PromotionModel promotion) const
{
    const cloud::Database database = m_database;
    co_await database.collection(QStringLiteral("promotions")).add(promotion.toMap());
}

Stream<QList<PromotionModel>> DatabaseService::getPromotions(const QString &salonId) const
{
    return newestFirstStream<PromotionModel>(
        m_database.collection(QStringLiteral("promotions")).where(QStringLiteral("salonId"), FilterOp::Equal, salonId));
}

// Changes one promotion whatever its origin; setAiPromotionsActive switches the generated ones of
// a salon together.
QCoro::Task<void> DatabaseService::togglePromotionActive(QString promotionId, bool isActive) const
{
    const cloud::Database database = m_database;
    co_await database.doc(documentPath(QStringLiteral("promotions"), promotionId))
        .update(singleField(QStringLiteral("isActive"), isActive));
}

QCoro::Task<void> DatabaseService::deletePromotion(QString promotionId) const
{
    const cloud::Database database = m_database;
    co_await database.doc(documentPath(QStringLiteral("promotions"), promotionId)).remove();
}

QCoro::Task<void> DatabaseService::setAiPromotionsActive(QString salonId, bool isActive) const
{
    const cloud::Database database = m_database;
    // Read once at the start: a promotion generated after this read keeps the state it was created
    // with.
    const QuerySnapshot generated = co_await database.collection(QStringLiteral("promotions"))
                                        .where(QStringLiteral("salonId"), FilterOp::Equal, salonId)
                                        .where(QStringLiteral("isAiGenerated"), FilterOp::Equal, true)
                                        .get();
    const ValueMap fields = singleField(QStringLiteral("isActive"), isActive);
    // A batch holds at most MaxWrites writes: a large salon's switch takes several.
    for (qsizetype first = 0; first < generated.size(); first += cloud::WriteBatch::kMaxWrites) {
        cloud::WriteBatch batch = database.batch();
        // The last batch ends at the size of the result, which keeps the index inside the list.
        const qsizetype last = std::min<qsizetype>(generated.size(), first + cloud::WriteBatch::kMaxWrites);
        for (qsizetype i = first; i < last; ++i)
            batch.update(database.doc(generated.docs().at(i).path()), fields);
        // Each batch is complete in itself, but the batches together are not. If one fails, the
        // earlier ones stay stored and the later ones are not sent; calling again with the same
        // value writes the same state and finishes the rest.
        co_await batch.commit();
    }
}

// The reward is written as one value under its field, so the caller passes the complete map.
QCoro::Task<void> DatabaseService::updateGoogleReviewReward(QString salonId, ValueMap reward) const
{
    const cloud::Database database = m_database;
    co_await database.doc(documentPath(QStringLiteral("salons"), salonId))
        .update(singleField(QStringLiteral("googleReviewReward"), reward));
}

// A reward leaves the list with the next snapshot once its status is no longer pending.
Stream<QList<ReviewRewardModel>> DatabaseService::getPendingReviewRewards(const QString &salonId) const
{
    return newestFirstStream<ReviewRewardModel>(
        m_database.collection(QStringLiteral("reviewRewards"))
            .where(QStringLiteral("salonId"), FilterOp::Equal, salonId)
            .where(QStringLiteral("status"), FilterOp::Equal, QStringLiteral("pending")));
}

// ---- Clients ----

Stream<QList<ClientSummaryModel>> DatabaseService::streamClientSummaries(const QString &salonId,
                                                                         const std::optional<QDateTime> &since) const
{
    QString path;
    // As in getTeamMembers, an identifier that is not accepted reaches the listener as a failed
    // stream.
    try {
        path = documentPath(QStringLiteral("salons"), salonId) + QStringLiteral("/clientSummaries");
    } catch (...) {
        return failedStream<QList<ClientSummaryModel>>(std::current_exception());
    }
    // The order comes from the query, on the last visit, so the background step only has to make
    // the records and does not sort.
    cloud::Query query = m_database.collection(path);
    // A client whose last visit is exactly at the given time is included.
    if (since)
        query = query.where(QStringLiteral("lastVisit"), FilterOp::GreaterOrEqual, toTimestamp(*since));
    // A salon's clients may be many thousands: their records are made off the interface thread.
    return mappedInBackground(query.orderBy(QStringLiteral("lastVisit"), true).snapshots(),
                              [](const QuerySnapshot &result) { return records<ClientSummaryModel>(result); });
}
