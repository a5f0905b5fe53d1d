/*
 * Commits a transaction whose reads were made earlier, outside the server transaction.
 * commitAfterReads first lets guard turn those reads into conditions on the writes. Without reads
 * it then sends a single Commit; otherwise it begins a server transaction, reads the documents
 * again, compares versions and commits, all under one transaction id. A failure after the begin is
 * followed by a rollback before the error reaches the caller. A detected version change is
 * reported as Aborted.
 */
#include "platform/cloud/firebase/transaction_commit.h"

#include "platform/cloud/firebase/firestore_channel.h"
#include "platform/cloud/firebase/grpc_error.h"
#include "platform/cloud/firebase/message_bytes.h"
#include "platform/cloud/firebase/pending_call.h"
#include "platform/cloud/firebase/write_conversion.h"

#include "platform/cloud/cloud_error.h"

#include "google/firestore/v1/firestore.pb.h"

#include <QSet>

namespace firebase {
namespace {

namespace v1 = google::firestore::v1;
using cloud::Write;
using Versions = TransactionReads::Versions;

std::string toStd(const QByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

cloud::CloudError conflict(const QString &path)
{
    return cloud::CloudError(
        cloud::ErrorCode::Aborted,
        QStringLiteral("A document read in the transaction changed before its commit: %1").arg(path));
}

// The first write of each document read carries the version read, a second guard behind
// the reads in the server transaction.
struct GuardedWrites
{
    QList<Write> writes;
    // Runs parallel to writes: entry i belongs to write i, and nullopt means that no update time
    // is demanded for it.
    QList<std::optional<cloud::Timestamp>> updateTimes;
    // Set once a write carries a condition taken from a read; commitFailure uses it to decide
    // whether a failed condition counts as a conflict.
    bool guarded = false;
};

GuardedWrites guard(QList<Write> writes, const Versions &reads)
{
    // With a read at version T and b read as missing, the writes a, a, b come out as: a demands T,
    // the second a demands nothing, b demands that it does not exist.
    GuardedWrites result;
    QSet<QString> written;
    for (Write &write : writes) {
        std::optional<cloud::Timestamp> updateTime;
        const auto read = reads.constFind(write.path);
        // Only the first write of a path is guarded: once it is applied the document no longer has
        // the version read, and the same condition on a later write would fail the commit.
        if (read != reads.constEnd() && !written.contains(write.path)) {
            if (*read) {
                updateTime = *read;
                result.guarded = true;
            } else if (write.precondition == Write::Precondition::None) {
                // A precondition the write already has is left alone; only an unconditional write
                // is made to demand that the document is still missing.
                write.precondition = Write::Precondition::NotExists;
                result.guarded = true;
            }
        }
        written.insert(write.path);
        // Appended on every pass, also when empty, to keep the two lists aligned.
        result.updateTimes.append(updateTime);
    }
    result.writes = std::move(writes);
    return result;
}

QCoro::Task<QByteArray> beginServerTransaction(std::shared_ptr<FirestoreChannel> channel)
{
    v1::BeginTransactionRequest request;
    request.set_database(channel->names().database().toStdString());
    // Calling the mutable accessor is enough to select the read-write mode; no option in it needs
    // a value.
    request.mutable_options()->mutable_read_write();
    const std::vector<std::string> responses = co_await call(channel, "BeginTransaction", request.SerializeAsString());
    const std::string id = parseMessage<v1::BeginTransactionResponse>(responses.front()).transaction();
    // The id is raw bytes, so its length is passed along instead of relying on a terminating zero.
    co_return QByteArray(id.data(), qsizetype(id.size()));
}

// Goes through tryCall because an exception for a failed status would replace the error the caller
// is about to report.
QCoro::Task<void> rollbackQuietly(std::shared_ptr<FirestoreChannel> channel, QByteArray transaction)
{
    v1::RollbackRequest request;
    request.set_database(channel->names().database().toStdString());
    request.set_transaction(toStd(transaction));
    // The outcome is decided already; a failed rollback only leaves the transaction to expire.
    co_await tryCall(channel, "Rollback", request.SerializeAsString());
}

// The current versions of the documents at paths, read in the server transaction.
QCoro::Task<Versions> currentVersions(std::shared_ptr<FirestoreChannel> channel, QStringList paths,
                                      QByteArray transaction)
{
    v1::BatchGetDocumentsRequest request;
    request.set_database(channel->names().database().toStdString());
    for (const QString &path : paths)
        request.add_documents(channel->names().documentName(path).toStdString());
    request.set_transaction(toStd(transaction));
    const std::vector<std::string> responses =
        co_await call(channel, "BatchGetDocuments", request.SerializeAsString(), true);
    Versions versions;
    for (const std::string &bytes : responses) {
        const auto response = parseMessage<v1::BatchGetDocumentsResponse>(bytes);
        // Each result names its own document, so the order of the responses does not matter. A
        // response with neither a found nor a missing document adds nothing.
        if (response.has_found()) {
            const auto &updateTime = response.found().update_time();
            versions.insert(channel->names().pathOf(QString::fromStdString(response.found().name())),
                            cloud::Timestamp{updateTime.seconds(), updateTime.nanos()});
        } else if (response.result_case() == v1::BatchGetDocumentsResponse::kMissing) {
            // A missing document is stored as nullopt, the same form TransactionReads uses, so
            // that the two maps compare directly.
            versions.insert(channel->names().pathOf(QString::fromStdString(response.missing())), std::nullopt);
        }
    }
    co_return versions;
}

void requireUnchanged(const Versions &read, const Versions &current)
{
    for (auto it = read.constBegin(); it != read.constEnd(); ++it) {
        const auto now = current.constFind(it.key());
        // A document with no answer counts as changed. Otherwise the optionals are compared:
        // missing then and now passes, while a creation, a deletion or a different update time is
        // a conflict.
        if (now == current.constEnd() || *now != it.value())
            throw conflict(it.key());
    }
}

cloud::CloudError commitFailure(const grpc::Status &status, bool guarded)
{
    // An update time that no longer matches fails as FAILED_PRECONDITION, and a NotExists
    // condition on a document created meanwhile as ALREADY_EXISTS. Without a guarded write these
    // codes keep their usual translation.
    const bool versionChanged = status.error_code() == grpc::StatusCode::FAILED_PRECONDITION
        || status.error_code() == grpc::StatusCode::ALREADY_EXISTS;
    if (guarded && versionChanged)
        return cloud::CloudError(cloud::ErrorCode::Aborted,
                                 QStringLiteral("A document read in the transaction changed before its commit: %1")
                                     .arg(QString::fromStdString(status.error_message())));
    return toCloudError(status);
}

} // namespace

QCoro::Task<cloud::Timestamp> commitAfterReads(std::shared_ptr<FirestoreChannel> channel, QList<Write> writes,
                                               Versions reads)
{
    // Reads are only borrowed here, since their keys and versions are needed again for the
    // comparison below.
    const GuardedWrites guarded = guard(std::move(writes), reads);
    if (reads.isEmpty()) {
        // Nothing to check: a plain commit is atomic on its own.
        const std::string request = encodeCommitRequest(guarded.writes, {}, channel->names());
        const std::vector<std::string> responses = co_await call(channel, "Commit", request);
        const auto commitTime = parseMessage<v1::CommitResponse>(responses.front()).commit_time();
        co_return cloud::Timestamp{commitTime.seconds(), commitTime.nanos()};
    }

    // When this throws there is no transaction id yet, hence nothing to roll back.
    const QByteArray transaction = co_await beginServerTransaction(channel);
    // co_await is not allowed inside a catch handler, so the exception is kept here and the
    // rollback is awaited after the handler ends.
    std::exception_ptr failure;
    try {
        const Versions current = co_await currentVersions(channel, reads.keys(), transaction);
        requireUnchanged(reads, current);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Awaited before the rethrow, so the rollback attempt has finished by the time the caller
        // can run the transaction again.
        co_await rollbackQuietly(channel, transaction);
        std::rethrow_exception(failure);
    }

    const std::string request = encodeCommitRequest(guarded.writes, transaction, channel->names(), guarded.updateTimes);
    // tryCall hands back the status, which leaves room for the rollback and for commitFailure to
    // tell a conflict from other errors.
    const CallOutcome outcome = co_await tryCall(channel, "Commit", request);
    if (!outcome.status.ok()) {
        co_await rollbackQuietly(channel, transaction);
        throw commitFailure(outcome.status, guarded.guarded);
    }
    const auto commitTime = parseMessage<v1::CommitResponse>(outcome.responses.front()).commit_time();
    co_return cloud::Timestamp{commitTime.seconds(), commitTime.nanos()};
}

} // namespace firebase
