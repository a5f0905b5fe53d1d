#pragma once

#include "platform/state/cell_id.h"
#include "platform/state/node.h"

#include <QHash>
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace state::detail {

// The cells of one container and the propagation of their changes. A change marks the
// watchers it concerns; they are recomputed in order of height, so each recomputes once and
// sees all its dependencies updated; listeners are told after the recomputations, one
// notification at a time, in order. What a listener throws is reported as a warning and stops
// no other listener.
class Graph
{
public:
    Graph();
    ~Graph();
    Graph(const Graph &) = delete;
    Graph &operator=(const Graph &) = delete;

    // The cell's node, created and computed on first use, recomputed first if it is due.
    template<typename Cell>
    Node &ensure(const Cell &cell)
    {
        if (Node *node = find(cell.id())) {
            refreshIfDirty(*node);
            return *node;
        }
        return adopt(cell.createNode(*this));
    }

    Node *find(const CellId &id) const;
    void addDependency(Node &dependent, Node &dependency, bool valueOnly);
    void nodeChanged(Node &node, bool valueChanged);
    void invalidate(const CellId &id);
    void enqueueNotification(std::function<void()> delivery);
    // Runs `callback` once the propagation under way has told all its listeners, or at once
    // when none is.
    void afterNotifications(std::function<void()> callback);
    // Drops an auto-dispose cell on the next turn of the event loop if nothing uses it then:
    // a page that stops listening and another that starts in the same turn keep it alive.
    void scheduleDisposeCheck(Node &node);
    // Runs what is due: recomputations, then notifications. Harmless when nothing is due or
    // when called from inside a recomputation.
    void flush();

    // Receiver of connections that must not outlive the container.
    QObject &anchor() { return m_anchor; }

private:
    Node &adopt(std::shared_ptr<Node> node);
    void refreshIfDirty(Node &node);
    void markDirty(Node &node);
    void rebuild(Node &node);
    void closeGeneration(Node &node);
    void raiseHeight(Node &node, int height, const Node &origin);
    void disposeIfUnused(Node &node);
    void processPending();

    QObject m_anchor;
    QHash<CellId, std::shared_ptr<Node>> m_nodes;
    std::vector<std::shared_ptr<Node>> m_pending;
    std::deque<std::function<void()>> m_notifications;
    std::deque<std::function<void()>> m_afterNotifications;
    bool m_delivering = false;
    bool m_computing = false;
    bool m_closing = false;
};

} // namespace state::detail
