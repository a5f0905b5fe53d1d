#pragma once

#include "platform/state/cell_definition.h"
#include "platform/state/future_node.h"

namespace state {

// The result of one asynchronous computation, run again when a watched cell changes or the
// cell is invalidated; meanwhile it is loading with the previous result.
template<typename T>
class FutureProvider : public detail::CellDefinition<FutureProvider<T>, detail::FutureNode<T>>
{
public:
    using detail::CellDefinition<FutureProvider<T>, detail::FutureNode<T>>::CellDefinition;
};

} // namespace state
