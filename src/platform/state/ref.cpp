/*
 * Ties a Ref to one generation of its node, so that later use throws.
 */
#include "platform/state/ref.h"

#include <stdexcept>

namespace state {

Ref::Ref(std::weak_ptr<detail::Node> node, quint64 generation) : m_node(std::move(node)), m_generation(generation) {}

// The returned pointer keeps the node alive while the caller works with it.
std::shared_ptr<detail::Node> Ref::current() const
{
    auto node = m_node.lock();
    if (!node || !node->isCurrent(m_generation))
        throw std::logic_error("the cell was recomputed or dropped since this computation began");
    return node;
}

// Skips the generation check, so a stale Ref alone does not throw here.
void Ref::flushIfIdle() const
{
    if (auto node = m_node.lock())
        node->graph().flush();
}

void Ref::onDispose(std::function<void()> callback)
{
    current()->addDisposeCallback(std::move(callback));
}

} // namespace state
