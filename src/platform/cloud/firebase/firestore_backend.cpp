/*
 * Carries out document reads, queries, counts, commits and listeners against Firestore over a
 * shared gRPC channel. The member functions only pass their arguments on to the free coroutines,
 * which hold the channel and the transaction reads by shared pointer and so do not depend on the
 * backend staying alive. A transaction exists only on this side: its id is made here, reads record
 * the version of each document they saw under it, and commit takes those versions out and hands
 * them on with the writes. Listeners run in a ListenStream that their subscription cancels.
 */
#include "platform/cloud/firebase/firestore_backend.h"

#include "platform/cloud/firebase/firestore_channel.h"
#include "platform/cloud/firebase/grpc_error.h"
#include "platform/cloud/firebase/listen_stream.h"
#include "platform/cloud/firebase/message_bytes.h"
#include "platform/cloud/firebase/pending_call.h"
#include "platform/cloud/firebase/query_conversion.h"
#include "platform/cloud/firebase/transaction_commit.h"
#include "platform/cloud/firebase/transaction_reads.h"
#include "platform/cloud/firebase/value_conversion.h"
#include "platform/cloud/firebase/wire_reader.h"
#include "platform/cloud/firebase/write_conversion.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/path.h"
#include "platform/deliver_later.h"
#include "platform/settings/deployment_settings.h"

#include "google/firestore/v1/firestore.pb.h"

namespace firebase {
namespace {

namespace v1 = google::firestore::v1;
using cloud::DocumentData;

cloud::Timestamp timestampOf(const google::protobuf::Timestamp &timestamp)
{
    return cloud::Timestamp{timestamp.seconds(), timestamp.nanos()};
}

// Reads of a transaction go outside any server transaction; reads records their versions.
QCoro::Task<std::optional<DocumentData>> getDocumentCall(std::shared_ptr<FirestoreChannel> channel, QString path,
                                                         QByteArray transaction,
                                                         std::shared_ptr<TransactionReads> reads, std::stop_token stop)
{
    // This runs inside the coroutine, so a malformed path reaches the caller as the task's
    // exception when it is awaited, before any request is sent.
    cloud::checkDocumentPath(path);
    // An empty id means a read outside any transaction. Otherwise the transaction must still be
    // open before the request is worth sending.
    if (!transaction.isEmpty())
        reads->requireOpen(transaction);
    v1::GetDocumentRequest request;
    request.set_name(channel->names().documentName(path).toStdString());
    // tryCall hands back the status instead of throwing, because NOT_FOUND is an ordinary result
    // here: it leaves the document empty, while any other failure is thrown below.
    const CallOutcome outcome = co_await tryCall(channel, "GetDocument", request.SerializeAsString(), false, stop);
    std::optional<DocumentData> document;
    if (outcome.status.ok())
        document = decodeDocument(outcome.responses.front(), channel->names());
    else if (outcome.status.error_code() != grpc::StatusCode::NOT_FOUND)
        throw toCloudError(outcome.status);
    // A missing document is recorded too, with no version, so that the commit also knows which
    // documents the transaction found absent.
    if (!transaction.isEmpty())
        reads->record(transaction, path, document ? std::optional(document->updateTime) : std::nullopt);
    co_return document;
}

QCoro::Task<QList<DocumentData>> runQueryCall(std::shared_ptr<FirestoreChannel> channel, cloud::QuerySpec query,
                                              QByteArray transaction, std::shared_ptr<TransactionReads> reads)
{
    cloud::validateQuery(query);
    if (!transaction.isEmpty())
        reads->requireOpen(transaction);
    // The parent and the structured query travel separately in the request: both are derived from
    // the same query, through the channel's names.
    v1::RunQueryRequest request;
    request.set_parent(channel->names().queryParent(query.collection).toStdString());
    *request.mutable_structured_query() = toStructuredQuery(query, channel->names());
    const std::vector<std::string> responses = co_await call(channel, "RunQuery", request.SerializeAsString(), true);
    QList<DocumentData> documents;
    // The answer is a stream of messages, and one may carry no document, such as a message with
    // only the read time. Those are skipped; the others keep the order in which the server sent
    // them.
    for (const std::string &response : responses) {
        if (const auto document = findField(response, v1::RunQueryResponse::kDocumentFieldNumber))
            documents.append(decodeDocument(*document, channel->names()));
    }
    // Recorded only after the whole answer has been decoded, so a failed query leaves no partial
    // set of versions behind.
    if (!transaction.isEmpty()) {
        for (const DocumentData &document : documents)
            reads->record(transaction, document.path, document.updateTime);
    }
    co_return documents;
}

QCoro::Task<qint64> runCountCall(std::shared_ptr<FirestoreChannel> channel, cloud::QuerySpec query)
{
    cloud::validateQuery(query);
    v1::RunAggregationQueryRequest request;
    request.set_parent(channel->names().queryParent(query.collection).toStdString());
    auto *aggregation = request.mutable_structured_aggregation_query();
    *aggregation->mutable_structured_query() = toStructuredQuery(query, channel->names());
    auto *count = aggregation->add_aggregations();
    count->mutable_count();
    // The name under which the server returns the number; it must match the key looked up in the
    // results below.
    count->set_alias("count");
    const std::vector<std::string> responses =
        co_await call(channel, "RunAggregationQuery", request.SerializeAsString(), true);
    // Stays 0 if no message carries the count. A message without it leaves the total found so far
    // unchanged.
    qint64 total = 0;
    for (const std::string &bytes : responses) {
        const auto response = parseMessage<v1::RunAggregationQueryResponse>(bytes);
        const auto &fields = response.result().aggregate_fields();
        if (const auto found = fields.find("count"); found != fields.end())
            total = found->second.integer_value();
    }
    co_return total;
}

QCoro::Task<cloud::Timestamp> commitCall(std::shared_ptr<FirestoreChannel> channel, QList<cloud::Write> writes,
                                         QByteArray transaction, std::shared_ptr<TransactionReads> reads)
{
    // A transaction's commit takes its own way, since the writes go together with the versions the
    // transaction read. The versions are taken out of the shared reads before waiting, and the
    // coroutine owns them from then on.
    if (!transaction.isEmpty()) {
        TransactionReads::Versions versions = reads->take(transaction);
        const cloud::Timestamp committed = co_await commitAfterReads(channel, std::move(writes), std::move(versions));
        co_return committed;
    }
    // Without a transaction the writes go out as a single Commit request, and the commit time is
    // read from its one response.
    const std::string request = encodeCommitRequest(writes, {}, channel->names());
    const std::vector<std::string> responses = co_await call(channel, "Commit", request);
    co_return timestampOf(parseMessage<v1::CommitResponse>(responses.front()).commit_time());
}

QCoro::Task<QByteArray> beginTransactionCall(std::shared_ptr<TransactionReads> reads)
{
    // No request goes to the server: the id is a local key, under which later reads are recorded
    // and which commit or rollback gives back.
    const QByteArray id = reads->begin();
    co_return id;
}

QCoro::Task<void> rollbackCall(std::shared_ptr<TransactionReads> reads, QByteArray transaction)
{
    // Dropping the recorded reads is the whole rollback, since the server was never told of the
    // transaction and no writes were sent.
    reads->forget(transaction);
    co_return;
}

// Starts the stream before giving out its subscription. The cancel function holds a shared
// pointer, so the stream it cancels still exists whenever it is called.
Subscription subscribe(std::shared_ptr<ListenStream> stream)
{
    stream->start();
    return Subscription([stream] { stream->cancel(); });
}

} // namespace

FirestoreBackend::FirestoreBackend(FirestoreOptions options)
    : m_channel(std::make_shared<FirestoreChannel>(std::move(options))), m_reads(std::make_shared<TransactionReads>())
{}

std::shared_ptr<FirestoreBackend> FirestoreBackend::fromSettings(const settings::DeploymentSettings &settings,
                                                                 std::function<QCoro::Task<QString>()> idToken)
{
    FirestoreOptions options;
    options.host = settings.firestoreHost();
    options.projectId = settings.firebase().projectId;
    // Kept as a function rather than a token, so that a token can be asked for when it is needed.
    options.idToken = std::move(idToken);
    return std::make_shared<FirestoreBackend>(std::move(options));
}

FirestoreBackend::~FirestoreBackend() = default;

QCoro::Task<std::optional<DocumentData>> FirestoreBackend::getDocument(QString path, TransactionId transaction,
                                                                       std::stop_token stop)
{
    return getDocumentCall(m_channel, std::move(path), std::move(transaction), m_reads, std::move(stop));
}

QCoro::Task<QList<DocumentData>> FirestoreBackend::runQuery(cloud::QuerySpec query, TransactionId transaction)
{
    return runQueryCall(m_channel, std::move(query), std::move(transaction), m_reads);
}

QCoro::Task<qint64> FirestoreBackend::runCount(cloud::QuerySpec query)
{
    return runCountCall(m_channel, std::move(query));
}

QCoro::Task<cloud::Timestamp> FirestoreBackend::commit(QList<cloud::Write> writes, TransactionId transaction)
{
    return commitCall(m_channel, std::move(writes), std::move(transaction), m_reads);
}

QCoro::Task<FirestoreBackend::TransactionId> FirestoreBackend::beginTransaction()
{
    return beginTransactionCall(m_reads);
}

QCoro::Task<void> FirestoreBackend::rollback(TransactionId transaction)
{
    return rollbackCall(m_reads, std::move(transaction));
}

Subscription FirestoreBackend::listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError)
{
    // This is not a coroutine, so an exception would come straight out of the call. A bad path is
    // instead reported through onError later, and the caller gets a Subscription either way.
    try {
        cloud::checkDocumentPath(path);
    } catch (...) {
        return deliverErrorLater(std::move(onError), std::current_exception());
    }
    v1::Target target;
    target.mutable_documents()->add_documents(m_channel->names().documentName(path).toStdString());
    // Turns the stream's list into one optional document: when no entry has the requested path,
    // the callback gets nullopt, which is how a listener learns that the document is absent.
    auto deliver = [path, onSnapshot = std::move(onSnapshot)](const QList<DocumentData> &documents) {
        std::optional<DocumentData> document;
        for (const DocumentData &candidate : documents) {
            if (candidate.path == path)
                document = candidate;
        }
        onSnapshot(document);
    };
    return subscribe(std::make_shared<ListenStream>(m_channel, target.SerializeAsString(), std::nullopt,
                                                    std::move(deliver), std::move(onError)));
}

Subscription FirestoreBackend::listenQuery(cloud::QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError)
{
    v1::Target target;
    // Both the check and the conversion are inside the try, so a query that either of them rejects
    // goes to onError. onError is moved from only on that path and is still intact for the stream
    // below.
    try {
        cloud::validateQuery(query);
        auto *queryTarget = target.mutable_query();
        queryTarget->set_parent(m_channel->names().queryParent(query.collection).toStdString());
        *queryTarget->mutable_structured_query() = toStructuredQuery(query, m_channel->names());
    } catch (...) {
        return deliverErrorLater(std::move(onError), std::current_exception());
    }
    // The target was serialized from its own converted copy, so the query itself can be moved into
    // the stream. A document listener passes nullopt in its place.
    return subscribe(std::make_shared<ListenStream>(m_channel, target.SerializeAsString(), std::move(query),
                                                    std::move(onSnapshot), std::move(onError)));
}

} // namespace firebase
