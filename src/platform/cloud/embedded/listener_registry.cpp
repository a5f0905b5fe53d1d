/*
 * Keeps live queries by collection path and watched documents by document path, and turns the
 * changes of each commit into new snapshots for them. Registering a listener reads its first
 * state, from the store or through the reader, and committed() carries that state forward.
 * Callbacks run only from deliveries queued on m_context, which carry their own copy of the
 * snapshot and check the active flag when they run. A listener whose read or update fails gets one
 * error and nothing after it.
 */
#include "platform/cloud/embedded/listener_registry.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/background_reader.h"
#include "platform/cloud/embedded/document_store.h"
#include "platform/cloud/path.h"

#include <QLoggingCategory>
#include <QSet>

namespace embedded {

namespace {
Q_LOGGING_CATEGORY(lcListeners, "velora.cloud.embedded")
}

// Shared by the registry, the queued deliveries and the Subscription's closure, so it can outlive
// its removal from m_queries; clearing active is what silences it then.
struct ListenerRegistry::QueryListener
{
    quint64 id;
    cloud::QuerySpec query;
    QueryMatcher matcher;
    cloud::Backend::QueryCallback onSnapshot;
    cloud::Backend::ErrorCallback onError;
    QList<cloud::DocumentData> result;
    bool active = true;
    // While its first result is read on the reader's thread; stale when a commit reached the
    // collection meanwhile.
    bool reading = false;
    bool stale = false;
};

struct ListenerRegistry::DocumentListener
{
    quint64 id;
    QString path;
    cloud::Backend::DocumentCallback onSnapshot;
    cloud::Backend::ErrorCallback onError;
    std::optional<cloud::DocumentData> document;
    bool active = true;
};

namespace {

// Compares paths and update times position by position, not fields: the same documents in another
// order count as a change.
bool sameVersions(const QList<cloud::DocumentData> &a, const QList<cloud::DocumentData> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].path != b[i].path || a[i].updateTime != b[i].updateTime)
            return false;
    }
    return true;
}

// A listener's callback runs from the event loop; an exception must not unwind through it.
template<typename F>
void deliverSafely(F &&f)
{
    try {
        f();
    } catch (const std::exception &error) {
        qCWarning(lcListeners) << "A snapshot listener threw:" << error.what();
    } catch (...) {
        qCWarning(lcListeners) << "A snapshot listener threw";
    }
}

// Drops the listener with that id, and its key once no listener is left under it.
template<typename Listeners>
void removeListener(Listeners &byKey, quint64 id)
{
    for (auto it = byKey.begin(); it != byKey.end(); ++it) {
        if (it->removeIf([id](const auto &listener) { return listener->id == id; })) {
            if (it->isEmpty())
                byKey.erase(it);
            // Ids come from one counter, so the first hit is the only one; returning here also
            // avoids advancing an iterator that erase() has invalidated.
            return;
        }
    }
}

} // namespace

// Without a reader, first results of queries are read from the store on the calling thread.
ListenerRegistry::ListenerRegistry(DocumentStore &store, BackgroundReader *reader) : m_store(store), m_reader(reader) {}

// Subscriptions may outlive the registry and keep their listeners alive; with the flag cleared,
// nothing still holding a listener calls back.
ListenerRegistry::~ListenerRegistry()
{
    for (const auto &listeners : std::as_const(m_queries)) {
        for (const auto &listener : listeners)
            listener->active = false;
    }
    for (const auto &listeners : std::as_const(m_documents)) {
        for (const auto &listener : listeners)
            listener->active = false;
    }
}

void ListenerRegistry::post(std::function<void()> delivery)
{
    // Queued even when already on the right thread, so that no callback runs inside listenQuery()
    // or committed(). Deliveries keep the order of posting, and Qt drops those still pending when
    // m_context is destroyed.
    QMetaObject::invokeMethod(&m_context, std::move(delivery), Qt::QueuedConnection);
}

void ListenerRegistry::postSnapshot(const std::shared_ptr<QueryListener> &listener)
{
    // The snapshot is captured now: two commits before the event loop turns give two deliveries,
    // each with the result of its own commit.
    post([listener, snapshot = listener->result] {
        if (listener->active)
            deliverSafely([&] { listener->onSnapshot(snapshot); });
    });
}

void ListenerRegistry::postSnapshot(const std::shared_ptr<DocumentListener> &listener)
{
    post([listener, snapshot = listener->document] {
        if (listener->active)
            deliverSafely([&] { listener->onSnapshot(snapshot); });
    });
}

template<typename Listener>
void ListenerRegistry::postError(const std::shared_ptr<Listener> &listener, std::exception_ptr error)
{
    post([listener, error] {
        if (!listener->active)
            return;
        // Cleared on delivery, not on posting, so snapshots queued before the error still arrive;
        // a second queued error finds the listener inactive.
        listener->active = false;
        if (listener->onError)
            deliverSafely([&] { listener->onError(error); });
    });
}

Subscription ListenerRegistry::listenQuery(const cloud::QuerySpec &query, cloud::Backend::QueryCallback onSnapshot,
                                           cloud::Backend::ErrorCallback onError)
{
    // The matcher is a placeholder until the query has been validated, so that an invalid query is
    // reported through onError and not thrown at the caller.
    auto listener = std::make_shared<QueryListener>(QueryListener{
        m_nextId++, query, QueryMatcher(cloud::QuerySpec()), std::move(onSnapshot), std::move(onError), {}});
    try {
        cloud::checkCollectionPath(query.collection);
        cloud::validateQuery(query);
        listener->matcher = QueryMatcher(query);
        if (!m_reader)
            listener->result = m_store.query(query, listener->matcher);
    } catch (...) {
        postError(listener, std::current_exception());
        // This listener never entered m_queries, so there is only the flag to clear.
        return Subscription([listener] { listener->active = false; });
    }
    // Must come before the background read starts: a commit during the read has to find the
    // listener to mark it stale.
    m_queries[query.collection].append(listener);
    if (m_reader)
        readFirstResult(listener);
    else
        postSnapshot(listener);
    std::weak_ptr<ListenerRegistry> registry = weak_from_this();
    return Subscription([registry, listener] {
        listener->active = false;
        if (auto self = registry.lock())
            self->removeQuery(listener->id);
    });
}

// The document is read from the store at once, even when there is a reader, so these listeners
// need no reading or stale state.
Subscription ListenerRegistry::listenDocument(const QString &path, cloud::Backend::DocumentCallback onSnapshot,
                                              cloud::Backend::ErrorCallback onError)
{
    auto listener = std::make_shared<DocumentListener>(
        DocumentListener{m_nextId++, path, std::move(onSnapshot), std::move(onError), {}});
    try {
        cloud::checkDocumentPath(path);
        listener->document = m_store.get(path);
    } catch (...) {
        postError(listener, std::current_exception());
        return Subscription([listener] { listener->active = false; });
    }
    m_documents[path].append(listener);
    postSnapshot(listener);
    std::weak_ptr<ListenerRegistry> registry = weak_from_this();
    return Subscription([registry, listener] {
        listener->active = false;
        if (auto self = registry.lock())
            self->removeDocument(listener->id);
    });
}

// Repeats until no commit touched the collection during a read. For example, a commit during the
// first read sets stale, that result is dropped, and the second read, started with stale cleared,
// is delivered.
void ListenerRegistry::readFirstResult(const std::shared_ptr<QueryListener> &listener)
{
    listener->reading = true;
    listener->stale = false;
    const std::weak_ptr<ListenerRegistry> registry = weak_from_this();
    // The continuation runs on the thread of m_context, not the reader's, and holds the registry
    // only weakly, so a pending read does not keep it alive.
    m_reader->query(listener->query)
        .then(&m_context, [registry, listener](const BackgroundReader::Outcome<QList<cloud::DocumentData>> &read) {
            const auto self = registry.lock();
            if (!self || !listener->active)
                return;
            if (read.failure) {
                self->removeQuery(listener->id);
                self->postError(listener, read.failure);
                return;
            }
            if (listener->stale) {
                self->readFirstResult(listener);
                return;
            }
            // From here on commits update the result directly instead of marking it stale.
            listener->reading = false;
            listener->result = read.value;
            self->postSnapshot(listener);
        });
}

void ListenerRegistry::removeQuery(quint64 id)
{
    removeListener(m_queries, id);
}

void ListenerRegistry::removeDocument(quint64 id)
{
    removeListener(m_documents, id);
}

void ListenerRegistry::committed(const QList<DocumentChange> &changes)
{
    if (!m_queries.isEmpty()) {
        // Grouping lets a listener handle a commit as a whole: three changed documents in its
        // collection give one update and at most one snapshot. The pointers refer into changes and
        // hold only during this call.
        QHash<QString, QList<const DocumentChange *>> byCollection;
        for (const DocumentChange &change : changes) {
            const QString collection = cloud::parentPath(change.path);
            if (m_queries.contains(collection))
                byCollection[collection].append(&change);
        }
        for (auto it = byCollection.cbegin(); it != byCollection.cend(); ++it) {
            // A copy, because removeQuery() below may alter the registered list during the loop.
            const QList<std::shared_ptr<QueryListener>> listeners = m_queries.value(it.key());
            for (const std::shared_ptr<QueryListener> &listener : listeners) {
                if (!listener->active)
                    continue;
                if (listener->reading) {
                    listener->stale = true;
                    continue;
                }
                const QList<cloud::DocumentData> before = listener->result;
                try {
                    update(*listener, *it);
                } catch (...) {
                    // A failed update ends this listener alone; the others still get the commit.
                    removeQuery(listener->id);
                    postError(listener, std::current_exception());
                    continue;
                }
                if (!sameVersions(before, listener->result))
                    postSnapshot(listener);
            }
        }
    }
    if (!m_documents.isEmpty()) {
        for (const DocumentChange &change : changes) {
            const auto found = m_documents.constFind(change.path);
            if (found == m_documents.constEnd())
                continue;
            for (const std::shared_ptr<DocumentListener> &listener : *found) {
                // No comparison here: each change to the path gives a snapshot, with nullopt when
                // the change carries no document.
                listener->document = change.document;
                postSnapshot(listener);
            }
        }
    }
}

void ListenerRegistry::update(QueryListener &listener, const QList<const DocumentChange *> &changes)
{
    QSet<QString> inResult;
    inResult.reserve(listener.result.size());
    for (const cloud::DocumentData &document : std::as_const(listener.result))
        inResult.insert(document.path);
    bool affected = false;
    for (const DocumentChange *change : changes) {
        // A change matters if the document was in the result, since it may have changed or left,
        // or if it matches now, since it may enter.
        if (inResult.contains(change->path)
            || (change->document && listener.matcher.matches(change->document->fields))) {
            affected = true;
            break;
        }
    }
    if (!affected)
        return;
    if (listener.matcher.hasLimit()) {
        // A document that leaves a limited result lets one from beyond the limit in: read again.
        listener.result = m_store.query(listener.query, listener.matcher);
        return;
    }
    // Without a limit the result follows from the changes alone. With a, b and c in it, an edit of
    // b that still matches and a removal of c leave a, then append the new b. Removing first keeps
    // b from appearing twice.
    QSet<QString> changed;
    for (const DocumentChange *change : changes)
        changed.insert(change->path);
    listener.result.removeIf([&](const cloud::DocumentData &document) { return changed.contains(document.path); });
    for (const DocumentChange *change : changes) {
        if (change->document && listener.matcher.matches(change->document->fields))
            listener.result.append(*change->document);
    }
    // Appended documents stand at the end whatever their sort values, so the query's order has to
    // be restored before committed() compares positions.
    listener.matcher.orderAndLimit(listener.result);
}

} // namespace embedded
