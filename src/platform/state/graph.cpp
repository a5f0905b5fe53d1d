/*
 * Recomputes cells and delivers what follows from their changes. nodeChanged raises a node's
 * revisions and queues the dependents whose recorded revision is now behind; flush alternates
 * between rebuilding the queued nodes and running one delivery. A rebuild drops the node's edges,
 * and the builder's watches make them again through addDependency, which also lifts heights where
 * needed. While m_computing is set a nested flush returns at once, so deliveries wait for the
 * running build.
 */
#include "platform/state/graph.h"

#include "platform/state/error_text.h"
#include "platform/state/ref.h"

#include <QDebug>
#include <QMetaObject>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace state::detail {

namespace {

class CycleError : public std::logic_error
{
public:
    CycleError() : std::logic_error("cells watch each other in a cycle") {}
};

} // namespace

Graph::Graph() = default;

Graph::~Graph()
{
    // From here on flush, new notifications and dispose checks do nothing. The copied list shares
    // ownership, so no node is destroyed while dispose callbacks still run.
    m_closing = true;
    const auto nodes = m_nodes.values();
    for (const auto &node : nodes) {
        node->m_disposed = true;
        closeGeneration(*node);
    }
    m_pending.clear();
    m_notifications.clear();
    m_nodes.clear();
}

Node *Graph::find(const CellId &id) const
{
    auto it = m_nodes.constFind(id);
    return it == m_nodes.constEnd() ? nullptr : it->get();
}

// The node is inserted before it is built, so a builder that reaches its own cell again finds the
// node marked m_building instead of creating another. The dispose check covers a cell that is read
// once and never watched.
Node &Graph::adopt(std::shared_ptr<Node> node)
{
    Node &adopted = *node;
    m_nodes.insert(adopted.id(), std::move(node));
    rebuild(adopted);
    scheduleDisposeCheck(adopted);
    return adopted;
}

void Graph::refreshIfDirty(Node &node)
{
    if (node.m_dirty && !node.m_building)
        rebuild(node);
}

void Graph::addDependency(Node &dependent, Node &dependency, bool valueOnly)
{
    // A dependency that is still building is waiting, directly or through others, for this very
    // call.
    if (dependency.m_building || &dependency == &dependent)
        throw CycleError();
    auto it = dependent.m_dependencies.find(&dependency);
    const bool added = it == dependent.m_dependencies.end();
    if (added)
        it = dependent.m_dependencies.insert(&dependency, Node::Dependency{0, valueOnly});
    else
        it->valueOnly = it->valueOnly && valueOnly;
    it->seenRevision = it->valueOnly ? dependency.m_valueRevision : dependency.m_revision;
    dependency.m_dependents.insert(&dependent);
    if (dependency.m_height >= dependent.m_height) {
        try {
            raiseHeight(dependent, dependency.m_height + 1, dependency);
        } catch (const CycleError &) {
            if (added) {
                dependent.m_dependencies.remove(&dependency);
                dependency.m_dependents.remove(&dependent);
            }
            throw;
        }
    }
}

// Lifts the node and, recursively, each dependent that is no longer above it. Raised to 3, a node
// pushes a dependent at height 2 up to 4 and leaves one at 5 alone. Reaching origin, the
// dependency being added, means the new edge would close a cycle.
void Graph::raiseHeight(Node &node, int height, const Node &origin)
{
    node.m_height = height;
    for (Node *dependent : std::as_const(node.m_dependents)) {
        if (dependent == &origin)
            throw CycleError();
        if (dependent->m_height <= height)
            raiseHeight(*dependent, height + 1, origin);
    }
}

void Graph::nodeChanged(Node &node, bool valueChanged)
{
    ++node.m_revision;
    if (valueChanged)
        ++node.m_valueRevision;
    // When only the loading mark changes, m_revision goes from 3 to 4 but m_valueRevision stays,
    // so a value-only edge still matches what it saw and its dependent is not queued.
    for (Node *dependent : std::as_const(node.m_dependents)) {
        const Node::Dependency &edge = dependent->m_dependencies.value(&node);
        const quint64 revision = edge.valueOnly ? node.m_valueRevision : node.m_revision;
        if (revision != edge.seenRevision)
            markDirty(*dependent);
    }
}

void Graph::markDirty(Node &node)
{
    if (node.m_dirty || node.m_disposed)
        return;
    node.m_dirty = true;
    m_pending.push_back(node.shared_from_this());
}

void Graph::invalidate(const CellId &id)
{
    // A cell without a node needs nothing: its first use computes it anyway.
    if (Node *node = find(id))
        markDirty(*node);
}

void Graph::enqueueNotification(std::function<void()> delivery)
{
    if (!m_closing)
        m_notifications.push_back(std::move(delivery));
}

void Graph::closeGeneration(Node &node)
{
    // Raising the generation first makes the old Ref and any running task stale before a callback
    // runs. The lists are emptied before use, so reentrant code does not meet entries already
    // being closed.
    ++node.m_generation;
    auto subscriptions = std::exchange(node.m_generationSubscriptions, {});
    subscriptions.clear();
    node.closeGeneration();
    const auto callbacks = std::exchange(node.m_disposeCallbacks, {});
    for (const auto &callback : callbacks)
        callback();
}

void Graph::rebuild(Node &node)
{
    if (node.m_disposed)
        return;
    // Cleared before the build, so that a change arriving during it can queue the node again.
    node.m_dirty = false;
    closeGeneration(node);

    // Edges are dropped now and made again by the builder's watches; a dependency the
    // builder no longer watches is dropped afterwards if it is auto-dispose and unused.
    const auto previous = std::exchange(node.m_dependencies, {});
    for (auto it = previous.cbegin(); it != previous.cend(); ++it)
        it.key()->m_dependents.remove(&node);

    // A build started by a read outside a propagation must not deliver notifications midway.
    const bool wasComputing = std::exchange(m_computing, true);
    node.m_ref = std::shared_ptr<Ref>(new Ref(node.weak_from_this(), node.m_generation));
    node.m_building = true;
    try {
        node.build(node.m_ref);
    } catch (...) {
        // Were m_computing left set, every later flush would return without doing anything.
        node.m_building = false;
        m_computing = wasComputing;
        throw;
    }
    node.m_building = false;
    m_computing = wasComputing;

    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        if (!node.m_dependencies.contains(it.key()))
            scheduleDisposeCheck(*it.key());
    }
}

// The minimum is searched anew each round because a build can raise heights or queue more nodes.
// If B (height 1) and C (height 2) both watch A and C also watches B, a change of A rebuilds B,
// then C once. An entry whose node ensure() has already rebuilt is no longer dirty and is skipped.
void Graph::processPending()
{
    while (!m_pending.empty()) {
        auto lowest = std::min_element(m_pending.begin(), m_pending.end(),
                                       [](const auto &a, const auto &b) { return a->m_height < b->m_height; });
        auto node = std::move(*lowest);
        m_pending.erase(lowest);
        if (node->m_dirty && !node->m_disposed)
            rebuild(*node);
    }
}

void Graph::afterNotifications(std::function<void()> callback)
{
    if (m_closing)
        return;
    if (!m_delivering) {
        callback();
        return;
    }
    m_afterNotifications.push_back(std::move(callback));
}

void Graph::flush()
{
    if (m_computing || m_closing)
        return;
    // Only one delivery runs per round, so a change made by a listener is propagated before the
    // next listener is called. The afterNotifications queue is used only while no notification is
    // left.
    for (;;) {
        m_computing = true;
        try {
            processPending();
        } catch (...) {
            m_computing = false;
            throw;
        }
        m_computing = false;
        std::deque<std::function<void()>> &queue = m_notifications.empty() ? m_afterNotifications : m_notifications;
        if (queue.empty())
            return;
        // Taken out of the queue before it runs, since a listener that sets a cell starts a nested
        // flush that works on the same queues.
        auto delivery = std::move(queue.front());
        queue.pop_front();
        // A listener's failure is its own: the change stays made and the listeners after it hear it.
        const bool wasDelivering = std::exchange(m_delivering, true);
        try {
            delivery();
        } catch (...) {
            qWarning().noquote() << "A cell listener threw:" << errorText(std::current_exception());
        }
        m_delivering = wasDelivering;
    }
}

void Graph::scheduleDisposeCheck(Node &node)
{
    if (node.m_disposal != Disposal::AutoDispose || node.m_disposeScheduled || node.m_disposed || m_closing)
        return;
    node.m_disposeScheduled = true;
    // With m_anchor as context, Qt discards the queued call once the graph is gone, so the
    // captured this is not used after that. m_disposeScheduled merges requests made before the
    // check runs.
    QMetaObject::invokeMethod(
        &m_anchor,
        [this, weak = node.weak_from_this()] {
            auto scheduled = weak.lock();
            if (!scheduled)
                return;
            scheduled->m_disposeScheduled = false;
            // A running rebuild may hold plain pointers to dependencies whose edges it has just
            // removed, so the check is put off.
            if (m_computing)
                scheduleDisposeCheck(*scheduled);
            else
                disposeIfUnused(*scheduled);
        },
        Qt::QueuedConnection);
}

void Graph::disposeIfUnused(Node &node)
{
    if (node.m_disposed || node.m_disposal != Disposal::AutoDispose || !node.m_dependents.isEmpty()
        || node.m_listenerCount > 0)
        return;
    // The map may hold the last other owner. Leaving the map before the callbacks run means that a
    // callback reading this cell gets a new node.
    auto keep = node.shared_from_this();
    node.m_disposed = true;
    m_nodes.remove(node.id());
    closeGeneration(node);
    const auto dependencies = std::exchange(node.m_dependencies, {});
    for (auto it = dependencies.cbegin(); it != dependencies.cend(); ++it)
        it.key()->m_dependents.remove(&node);
    for (auto it = dependencies.cbegin(); it != dependencies.cend(); ++it)
        disposeIfUnused(*it.key());
}

} // namespace state::detail
