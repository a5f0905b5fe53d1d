#pragma once

#include "platform/state/cell_id.h"
#include "platform/state/disposal.h"
#include "platform/subscription.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

namespace state {
class Ref;
}

namespace state::detail {

class Graph;

// One cell's life in a container: its place in the dependency graph and what its current
// computation opened. The value lives in the typed subclasses.
class Node : public std::enable_shared_from_this<Node>
{
public:
    Node(Graph &graph, CellId id, Disposal disposal);
    virtual ~Node();
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;

    Graph &graph() const { return m_graph; }
    const CellId &id() const { return m_id; }
    quint64 generation() const { return m_generation; }
    // False once the computation of that generation was replaced or the cell dropped.
    bool isCurrent(quint64 generation) const { return !m_disposed && generation == m_generation; }

    void addDisposeCallback(std::function<void()> callback);
    void addGenerationSubscription(Subscription subscription);

protected:
    virtual void build(const std::shared_ptr<Ref> &ref) = 0;
    // Closes what the generation opened besides its dispose callbacks (a stream, a notifier).
    virtual void closeGeneration() {}

    // valueChanged is false when only the loading mark changed, which readers of the
    // current value (Ref::watchValue) need not recompute for.
    void changed(bool valueChanged = true);
    void listenerAdded();
    void listenerRemoved();

private:
    friend class Graph;

    struct Dependency
    {
        quint64 seenRevision = 0;
        bool valueOnly = true;
    };

    Graph &m_graph;
    CellId m_id;
    Disposal m_disposal;
    quint64 m_generation = 0;
    quint64 m_revision = 0;
    quint64 m_valueRevision = 0;
    // Longer than every path to it from a cell without dependencies: recomputing in order of
    // height lets a cell see all its dependencies updated.
    int m_height = 0;
    int m_listenerCount = 0;
    bool m_dirty = false;
    bool m_building = false;
    bool m_disposed = false;
    bool m_disposeScheduled = false;
    QHash<Node *, Dependency> m_dependencies;
    QSet<Node *> m_dependents;
    std::shared_ptr<Ref> m_ref;
    std::vector<std::function<void()>> m_disposeCallbacks;
    std::vector<Subscription> m_generationSubscriptions;
};

} // namespace state::detail
