/*
 * Deletes an account's data and then the account, one awaited step after another. The order makes
 * a stopped run repeatable: the documents that lead to others (salon, conversation, profile) go
 * after what they lead to, and the sign-in itself goes last. Queries are turned into groups of
 * document references by deleteQueryDocs, and deleteInBatches packs those groups into write
 * batches. An exception from a step ends the run, except for the photo and the phone sign-in,
 * whose failures are passed over.
 */
#include "services/account_deletion.h"

#include "platform/auth/auth.h"

#include <stdexcept>

namespace {

using cloud::FilterOp;

// Top-level collections whose documents point to their salon through a salonId field. The team is
// not among them because it lies beneath the salon document and is deleted by its path.
const QStringList kSalonCollections = {QStringLiteral("appointments"), QStringLiteral("promotions"),
                                       QStringLiteral("charges"),      QStringLiteral("reviews"),
                                       QStringLiteral("waitlist"),     QStringLiteral("inventory")};

std::runtime_error notSignedIn()
{
    return std::runtime_error(QStringLiteral("Non connecté").toStdString());
}

} // namespace

AccountDeletion::AccountDeletion(auth::Auth &auth, cloud::Database database, storage::Storage storage)
    : m_auth(&auth), m_database(std::move(database)), m_storage(std::move(storage))
{}

// The steps after each suspension still read m_auth and m_database through this object, so it must
// outlive the task.
QCoro::Task<void> AccountDeletion::run() const
{
    const std::optional<auth::User> user = m_auth->currentUser();
    if (!user)
        throw notSignedIn();
    // Kept for the whole run: every query uses the account that started the deletion, and the
    // check before the last step compares against it.
    const QString uid = user->uid;
    // The account goes last; once data is gone, a refused last step would leave an account
    // without profile or salon, so a sign-in too old for it stops everything here.
    co_await m_auth->checkRecentSignIn();

    co_await deleteQueryDocs(
        m_database.collection(QStringLiteral("appointments")).where(QStringLiteral("clientId"), FilterOp::Equal, uid),
        true);
    co_await deleteQueryDocs(
        m_database.collection(QStringLiteral("notifications")).where(QStringLiteral("userId"), FilterOp::Equal, uid));
    co_await deleteQueryDocs(
        m_database.collection(QStringLiteral("points")).where(QStringLiteral("userId"), FilterOp::Equal, uid));

    // Looked up by owner, which works only while the salon document exists; that is why it is
    // removed after its team and its other records. A run stopped in between finds it again here.
    const cloud::QuerySnapshot salons = co_await m_database.collection(QStringLiteral("salons"))
                                            .where(QStringLiteral("ownerId"), FilterOp::Equal, uid)
                                            .limit(1)
                                            .get();
    if (!salons.isEmpty()) {
        const QString salonId = salons.docs().first().id();
        const cloud::DocumentReference salon = m_database.collection(QStringLiteral("salons")).doc(salonId);
        co_await deleteQueryDocs(salon.collection(QStringLiteral("teamMembers")));
        for (const QString &collection : kSalonCollections) {
            // Only appointments have a private contact to delete along with them.
            co_await deleteQueryDocs(
                m_database.collection(collection).where(QStringLiteral("salonId"), FilterOp::Equal, salonId),
                collection == QLatin1String("appointments"));
        }
        co_await salon.remove();
    }

    const cloud::QuerySnapshot conversations = co_await m_database.collection(QStringLiteral("conversations"))
                                                   .where(QStringLiteral("participants"), FilterOp::ArrayContains, uid)
                                                   .get();
    for (const cloud::DocumentSnapshot &conversation : conversations.docs()) {
        const cloud::DocumentReference reference = m_database.doc(conversation.path());
        // Messages before their conversation: if this fails, the conversation still matches the
        // participants query and the next run reaches the messages left.
        co_await deleteQueryDocs(reference.collection(QStringLiteral("messages")));
        co_await reference.remove();
    }

    try {
        co_await m_storage.remove(QStringLiteral("user_profiles/") + uid + QStringLiteral(".jpg"));
    } catch (...) {
        // Most accounts have no photo.
    }
    if (user->providerIds.contains(QLatin1String("phone"))) {
        try {
            co_await m_auth->unlinkProvider(QStringLiteral("phone"));
        } catch (...) {
            // The account is deleted next, its phone sign-in with it.
        }
    }

    // The profile goes once everything else is gone: until then an interrupted deletion leaves
    // an owner who signs in and deletes again.
    auto removingProfile = m_database.doc(QStringLiteral("users/") + uid).remove();
    co_await std::move(removingProfile);

    // Whoever signed in meanwhile keeps their account.
    const std::optional<auth::User> current = m_auth->currentUser();
    if (!current || current->uid != uid)
        throw notSignedIn();
    co_await m_auth->deleteCurrentUser();
}

// Reads the whole result first, then deletes, with one group per document found. With contacts, a
// document at "appointments/a1" gives a group of two: itself and
// "appointments/a1/private/contact".
QCoro::Task<void> AccountDeletion::deleteQueryDocs(cloud::Query query, bool withContacts) const
{
    const cloud::QuerySnapshot snapshot = co_await query.get();
    QList<QList<cloud::DocumentReference>> groups;
    for (const cloud::DocumentSnapshot &document : snapshot.docs()) {
        QList<cloud::DocumentReference> group;
        group.append(m_database.doc(document.path()));
        if (withContacts)
            group.append(m_database.doc(document.path() + QStringLiteral("/private/contact")));
        groups.append(group);
    }
    co_await deleteInBatches(groups);
}

// Fills a batch group by group and commits it when the next group would not fit whole. With a
// limit of 500 and groups of two, 250 groups make a full batch; for the 251st, 500 + 2 exceeds
// 500, so the batch is committed and a new one begun. A group must not itself exceed the limit, as
// it is never split. Batches commit separately, so a failure leaves the earlier ones done.
QCoro::Task<void> AccountDeletion::deleteInBatches(QList<QList<cloud::DocumentReference>> groups) const
{
    std::optional<cloud::WriteBatch> batch;
    for (const QList<cloud::DocumentReference> &group : groups) {
        if (batch && batch->size() + group.size() > cloud::WriteBatch::kMaxWrites) {
            co_await batch->commit();
            batch.reset();
        }
        if (!batch)
            batch.emplace(m_database.batch());
        for (const cloud::DocumentReference &document : group)
            batch->remove(document);
    }
    // Commits the last, partly filled batch. With no groups no batch was ever made, and nothing is
    // sent.
    if (batch)
        co_await batch->commit();
}
