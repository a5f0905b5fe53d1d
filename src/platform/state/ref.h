#pragma once

#include "platform/state/graph.h"
#include "platform/state/typed_node.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace state {

// What a cell's builder uses to reach other cells. It stands for one computation of the
// cell: once the cell is recomputed or dropped, using it raises std::logic_error, which ends
// a stale asynchronous computation whose result would be ignored anyway.
class Ref
{
public:
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;

    // The cell's value; this cell is recomputed whenever it changes.
    template<typename Cell>
    typename Cell::Value watch(const Cell &cell)
    {
        detail::Node &node = depend(cell, false);
        flushIfIdle();
        return Cell::valueOf(node);
    }

    // The current value of a future or stream cell: the value if there is one, else nothing
    // while loading, and its failure raised again after one. This cell is recomputed only
    // when that outcome changes, not when the other cell merely starts loading again.
    template<typename Cell>
    auto watchValue(const Cell &cell) -> std::optional<typename Cell::Value::value_type>
    {
        detail::Node &node = depend(cell, true);
        flushIfIdle();
        return Cell::valueOf(node).currentValue();
    }

    // The cell's value without watching it.
    template<typename Cell>
    auto read(const Cell &cell) -> decltype(Cell::valueOf(std::declval<detail::Node &>()))
    {
        auto self = current();
        detail::Node &node = self->graph().ensure(cell);
        flushIfIdle();
        return Cell::valueOf(node);
    }

    // Calls back on each change of the cell while this computation lasts; keeps the cell alive.
    template<typename Cell, typename F>
    void listen(const Cell &cell, F callback, bool fireImmediately = false)
    {
        using V = typename Cell::Value;
        auto self = current();
        auto &node = static_cast<detail::TypedNode<V> &>(self->graph().ensure(cell));
        self->addGenerationSubscription(
            node.addListener(detail::listenerCallback<V>(std::move(callback)), nullptr, fireImmediately));
        self->graph().flush();
    }

    template<typename Cell>
    void invalidate(const Cell &cell)
    {
        auto self = current();
        self->graph().invalidate(cell.id());
        self->graph().flush();
    }

    // Runs when this computation ends: the cell is recomputed, dropped or its container ends.
    void onDispose(std::function<void()> callback);

private:
    friend class detail::Graph;

    Ref(std::weak_ptr<detail::Node> node, quint64 generation);

    std::shared_ptr<detail::Node> current() const;

    template<typename Cell>
    detail::Node &depend(const Cell &cell, bool valueOnly)
    {
        auto self = current();
        detail::Node &dependency = self->graph().ensure(cell);
        self->graph().addDependency(*self, dependency, valueOnly);
        return dependency;
    }

    // A read after an await, outside any propagation, may have left work due.
    void flushIfIdle() const;

    std::weak_ptr<detail::Node> m_node;
    quint64 m_generation;
};

} // namespace state
