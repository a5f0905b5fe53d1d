/*
 * Creates and destroys the graph that a container delegates its work to.
 */
#include "platform/state/container.h"

namespace state {

Container::Container() : m_graph(std::make_unique<detail::Graph>()) {}

Container::~Container() = default;

} // namespace state
