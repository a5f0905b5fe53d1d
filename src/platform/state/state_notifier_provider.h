#pragma once

#include "platform/state/cell_definition.h"
#include "platform/state/notifier_node.h"

#include <memory>

namespace state {

template<typename N>
class StateNotifierProvider;

// Reads the holder itself rather than its state: container.read(cell.notifier()).
template<typename N>
class NotifierCell
{
public:
    explicit NotifierCell(StateNotifierProvider<N> cell) : m_cell(std::move(cell)) {}

    const detail::CellId &id() const { return m_cell.id(); }
    std::shared_ptr<detail::Node> createNode(detail::Graph &graph) const { return m_cell.createNode(graph); }
    static std::shared_ptr<N> valueOf(detail::Node &node)
    {
        return static_cast<detail::NotifierNode<N> &>(node).notifier();
    }

private:
    StateNotifierProvider<N> m_cell;
};

// The cell of a state holder N (a StateNotifier<S>): watching it gives the state S, and
// notifier() the holder, made again by the builder when its watched cells change.
template<typename N>
class StateNotifierProvider : public detail::CellDefinition<StateNotifierProvider<N>, detail::NotifierNode<N>>
{
public:
    using detail::CellDefinition<StateNotifierProvider<N>, detail::NotifierNode<N>>::CellDefinition;

    NotifierCell<N> notifier() const { return NotifierCell<N>(*this); }
};

} // namespace state
