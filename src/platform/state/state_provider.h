#pragma once

#include "platform/state/cell_definition.h"
#include "platform/state/value_node.h"

namespace state {

// A value that pages read and replace (Container::set). The builder gives the initial value;
// the cell starts again from it when the builder's watched cells change or it is invalidated.
template<typename T>
class StateProvider : public detail::CellDefinition<StateProvider<T>, detail::ValueNode<T>>
{
public:
    using detail::CellDefinition<StateProvider<T>, detail::ValueNode<T>>::CellDefinition;
};

} // namespace state
