#pragma once

#include "platform/state/cell_definition.h"
#include "platform/state/value_node.h"

namespace state {

// A value computed from other cells. A failure of the builder is raised again to whoever
// reads or watches it. A recomputation that gives an equal value (when T has ==) leaves the
// watchers alone.
template<typename T>
class Provider : public detail::CellDefinition<Provider<T>, detail::ValueNode<T>>
{
public:
    using detail::CellDefinition<Provider<T>, detail::ValueNode<T>>::CellDefinition;
};

} // namespace state
