#pragma once

#include "platform/state/cell_definition.h"
#include "platform/state/stream_node.h"

namespace state {

// The latest value of a stream, opened on first watch. When a watched cell changes or the
// cell is invalidated the stream is closed and the builder's new one opened; until it emits,
// the cell is loading with the previous value.
template<typename T>
class StreamProvider : public detail::CellDefinition<StreamProvider<T>, detail::StreamNode<T>>
{
public:
    using detail::CellDefinition<StreamProvider<T>, detail::StreamNode<T>>::CellDefinition;
};

} // namespace state
