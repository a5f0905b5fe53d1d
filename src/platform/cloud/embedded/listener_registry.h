#pragma once

#include "platform/cloud/backend.h"
#include "platform/cloud/embedded/query_matcher.h"

#include <QHash>
#include <QObject>
#include <memory>

namespace embedded {

class BackgroundReader;
class DocumentStore;

// A document as one commit left it; document is nullopt when the commit deleted it.
struct DocumentChange
{
    QString path;
    std::optional<cloud::DocumentData> document;
};

// The live queries and document listeners of the embedded backend. After each commit it
// posts a whole snapshot to every listener whose result the commit changed, in commit order.
// With a reader, a live query's first result is read on the reader's thread; a commit that
// reaches its collection meanwhile has it read again.
class ListenerRegistry : public std::enable_shared_from_this<ListenerRegistry>
{
public:
    explicit ListenerRegistry(DocumentStore &store, BackgroundReader *reader = nullptr);
    ~ListenerRegistry();

    Subscription listenQuery(const cloud::QuerySpec &query, cloud::Backend::QueryCallback onSnapshot,
                             cloud::Backend::ErrorCallback onError);
    Subscription listenDocument(const QString &path, cloud::Backend::DocumentCallback onSnapshot,
                                cloud::Backend::ErrorCallback onError);

    // Called once per commit with the documents it changed.
    void committed(const QList<DocumentChange> &changes);

private:
    struct QueryListener;
    struct DocumentListener;

    void update(QueryListener &listener, const QList<const DocumentChange *> &changes);
    void readFirstResult(const std::shared_ptr<QueryListener> &listener);
    void postSnapshot(const std::shared_ptr<QueryListener> &listener);
    void postSnapshot(const std::shared_ptr<DocumentListener> &listener);
    // Query and document listeners alike: delivered once, then the listener hears nothing more.
    template<typename Listener>
    void postError(const std::shared_ptr<Listener> &listener, std::exception_ptr error);
    void post(std::function<void()> delivery);
    void removeQuery(quint64 id);
    void removeDocument(quint64 id);

    DocumentStore &m_store;
    BackgroundReader *m_reader;
    // Pending deliveries are posted to this object and vanish with it.
    QObject m_context;
    quint64 m_nextId = 1;
    QHash<QString, QList<std::shared_ptr<QueryListener>>> m_queries; // by collection
    QHash<QString, QList<std::shared_ptr<DocumentListener>>> m_documents; // by document path
};

} // namespace embedded
