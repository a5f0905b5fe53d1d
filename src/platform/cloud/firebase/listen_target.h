#pragma once

#include "platform/cloud/firebase/resource_names.h"

#include "platform/cloud/document_data.h"
#include "platform/cloud/query_spec.h"

#include <QHash>
#include <exception>
#include <optional>
#include <string>

namespace firebase {

// The documents of the one target of a listen stream, as the server's responses build them up,
// and what the stream must do after each response. Knows nothing of the transport.
class ListenTarget
{
public:
    static constexpr int kTargetId = 1;

    struct Step
    {
        enum class Action {
            None,
            Snapshot, // hand snapshot to the listener
            Relisten, // listen again from scratch: our copy missed a removal
            Fail, // the target is gone, or the response is malformed; error says why
        };
        Action action = Action::None;
        QList<cloud::DocumentData> snapshot;
        std::exception_ptr error;
    };

    // query orders the results of a query target; a documents target leaves it empty.
    ListenTarget(ResourceNames names, std::optional<cloud::QuerySpec> query);

    // Applies one serialized google.firestore.v1.ListenResponse.
    Step apply(const std::string &response);
    // A new stream starts: the target is not current until the server says so again.
    void restart() { m_current = false; }

    // Where a new stream resumes; empty to listen from scratch.
    const std::string &resumeToken() const { return m_resumeToken; }

private:
    Step snapshotIfChanged();

    ResourceNames m_names;
    std::optional<cloud::QuerySpec> m_query;
    QHash<QString, cloud::DocumentData> m_documents;
    std::string m_resumeToken;
    bool m_current = false;
    bool m_emitted = false;
    QList<std::pair<QString, cloud::Timestamp>> m_lastEmitted;
};

} // namespace firebase
