/*
 * Builds the result of one listen target from the server's serialized responses and tells the
 * caller after each one what to do next. apply() keeps the documents in a hash by path, together
 * with the latest resume token. Document changes alter only that copy; a result is handed out when
 * a read time for the whole stream arrives while the target is current. snapshotIfChanged() then
 * puts the documents in order and compares them with the last result handed out. Exceptions raised
 * while reading a response become a Fail step.
 */
#include "platform/cloud/firebase/listen_target.h"

#include "platform/cloud/firebase/grpc_error.h"
#include "platform/cloud/firebase/message_bytes.h"
#include "platform/cloud/firebase/value_conversion.h"
#include "platform/cloud/firebase/wire_reader.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/query_matcher.h"

#include "google/firestore/v1/firestore.pb.h"

#include <algorithm>

namespace firebase {
namespace {

namespace v1 = google::firestore::v1;

bool containsTarget(const google::protobuf::RepeatedField<qint32> &ids)
{
    return std::find(ids.begin(), ids.end(), ListenTarget::kTargetId) != ids.end();
}

ListenTarget::Step failure(std::exception_ptr error)
{
    ListenTarget::Step step;
    step.action = ListenTarget::Step::Action::Fail;
    step.error = std::move(error);
    return step;
}

} // namespace

ListenTarget::ListenTarget(ResourceNames names, std::optional<cloud::QuerySpec> query)
    : m_names(std::move(names)), m_query(std::move(query))
{}

ListenTarget::Step ListenTarget::apply(const std::string &bytes)
{
    try {
        const auto response = parseMessage<v1::ListenResponse>(bytes);
        switch (response.response_type_case()) {
        case v1::ListenResponse::kTargetChange: {
            const v1::TargetChange &change = response.target_change();
            // No target ids: the change concerns every target, ours too.
            const bool global = change.target_ids().empty();
            if (!global && !containsTarget(change.target_ids())) {
                // The stream asked for one target: a server that adds another is out of step with it.
                if (change.target_change_type() == v1::TargetChange::ADD)
                    return failure(std::make_exception_ptr(
                        cloud::CloudError(cloud::ErrorCode::Internal,
                                          QStringLiteral("The server added listen target %1, never asked for")
                                              .arg(change.target_ids(0)))));
                // Other news about foreign targets has no bearing on our copy and is skipped.
                break;
            }
            if (change.target_change_type() == v1::TargetChange::REMOVE) {
                // A removal without a cause still ends the listener: the server will send nothing more.
                const grpc::Status status = change.cause().code() == 0
                    ? grpc::Status(grpc::StatusCode::CANCELLED, "The listen target was removed")
                    : grpc::Status(grpc::StatusCode(change.cause().code()), change.cause().message());
                // The cause uses the same code numbers as gRPC, which is why the cast above works:
                // a cause of 7 becomes PERMISSION_DENIED.
                return failure(std::make_exception_ptr(toCloudError(status)));
            }
            // Everything the server sent before the token is applied already.
            if (!change.resume_token().empty())
                m_resumeToken = change.resume_token();
            switch (change.target_change_type()) {
            case v1::TargetChange::RESET:
                // After a reset the server sends the result anew, and documents kept from before
                // could be ones that no longer belong to it. m_lastEmitted stays, so a rebuilt
                // result equal to the last one is not handed out again.
                m_documents.clear();
                m_current = false;
                break;
            case v1::TargetChange::CURRENT: m_current = true; break;
            case v1::TargetChange::NO_CHANGE:
                // Only a read time for the whole stream marks a consistent snapshot.
                if (global && change.has_read_time() && m_current)
                    return snapshotIfChanged();
                break;
            default: break;
            }
            break;
        }
        case v1::ListenResponse::kDocumentChange: {
            const v1::DocumentChange &change = response.document_change();
            // decodeDocument() works on the raw bytes, so the document is located by field number
            // in two steps: the change within the response, then the document within the change.
            // The parsed message serves for the target ids and the name.
            const auto raw = findField(bytes, v1::ListenResponse::kDocumentChangeFieldNumber);
            const auto document = raw ? findField(*raw, v1::DocumentChange::kDocumentFieldNumber) : std::nullopt;
            if (containsTarget(change.target_ids()) && document) {
                cloud::DocumentData data = decodeDocument(*document, m_names);
                // Copied first, so that the key does not depend on data, which is moved in the
                // same call as the key is passed.
                const QString path = data.path;
                m_documents.insert(path, std::move(data));
            } else if (containsTarget(change.removed_target_ids())) {
                // The document may still exist but has left this target. Removing a path that is
                // not held does nothing.
                m_documents.remove(m_names.pathOf(QString::fromStdString(change.document().name())));
            }
            break;
        }
        case v1::ListenResponse::kDocumentDelete:
            // A deleted document and one that merely left the target's view are treated alike,
            // since the copy holds only what belongs to the result now.
            m_documents.remove(m_names.pathOf(QString::fromStdString(response.document_delete().document())));
            break;
        case v1::ListenResponse::kDocumentRemove:
            m_documents.remove(m_names.pathOf(QString::fromStdString(response.document_remove().document())));
            break;
        case v1::ListenResponse::kFilter:
            // A count unlike ours: our copy missed a removal, listen again from scratch.
            if (response.filter().target_id() == kTargetId && response.filter().count() != m_documents.size()) {
                // These go together: with the token kept, the server would send only later
                // changes, and the emptied copy would lack the older documents. For example, a
                // filter count of 4 against 5 held documents leads here, while a count of 5
                // changes nothing.
                m_resumeToken.clear();
                m_documents.clear();
                m_current = false;
                Step step;
                step.action = Step::Action::Relisten;
                return step;
            }
            break;
        default: break;
        }
    } catch (...) {
        return failure(std::current_exception());
    }
    return {};
}

ListenTarget::Step ListenTarget::snapshotIfChanged()
{
    Step step;
    step.snapshot = m_documents.values();
    if (m_query)
        embedded::QueryMatcher(*m_query).orderAndLimit(step.snapshot);
    else // one order whatever the hash's, so that an unchanged result compares equal
        std::sort(step.snapshot.begin(), step.snapshot.end(),
                  [](const cloud::DocumentData &a, const cloud::DocumentData &b) { return a.path < b.path; });
    // Path and update time stand for a document's content, which saves comparing its fields. The
    // order counts too. If a and b were last handed out at times 1 and 1, and b is now at 2, the
    // lists differ and a snapshot follows.
    QList<std::pair<QString, cloud::Timestamp>> versions;
    versions.reserve(step.snapshot.size());
    for (const cloud::DocumentData &document : std::as_const(step.snapshot))
        versions.append({document.path, document.updateTime});
    // m_emitted lets the first result through even when it is empty. An empty list equals the
    // initial m_lastEmitted, so without the flag a listener would not learn that nothing matched.
    if (m_emitted && versions == m_lastEmitted)
        return {};
    m_emitted = true;
    m_lastEmitted = versions;
    step.action = Step::Action::Snapshot;
    return step;
}

} // namespace firebase
