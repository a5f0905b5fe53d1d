/*
 * Records what a node's current computation opened, counts its listeners and passes changes on to
 * the graph.
 */
#include "platform/state/node.h"

#include "platform/state/graph.h"
#include "platform/state/ref.h"

namespace state::detail {

Node::Node(Graph &graph, CellId id, Disposal disposal) : m_graph(graph), m_id(std::move(id)), m_disposal(disposal) {}

Node::~Node() = default;

void Node::addDisposeCallback(std::function<void()> callback)
{
    m_disposeCallbacks.push_back(std::move(callback));
}

void Node::addGenerationSubscription(Subscription subscription)
{
    m_generationSubscriptions.push_back(std::move(subscription));
}

void Node::changed(bool valueChanged)
{
    m_graph.nodeChanged(*this, valueChanged);
}

void Node::listenerAdded()
{
    ++m_listenerCount;
}

// Losing the last listener does not drop the cell here; the graph checks later, when another
// listener may have arrived.
void Node::listenerRemoved()
{
    --m_listenerCount;
    m_graph.scheduleDisposeCheck(*this);
}

} // namespace state::detail
