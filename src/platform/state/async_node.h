/*
 * Holds the loading, data or error state of an asynchronous cell and reports each transition.
 * Derived nodes move it through setState(), which stores the new state before calling changed()
 * and notify(), so both run with it in place.
 */
#pragma once

#include "platform/state/async_value.h"
#include "platform/state/typed_node.h"

namespace state::detail {

// The node of a future or stream cell.
template<typename T>
class AsyncNode : public TypedNode<AsyncValue<T>>
{
public:
    using TypedNode<AsyncValue<T>>::TypedNode;

    AsyncValue<T> value() const override { return m_state; }
    bool hasValue() const override { return true; }
    const AsyncValue<T> &state() const { return m_state; }

protected:
    void setState(AsyncValue<T> next)
    {
        // Finished data counts as changed even when equal to the old, so T needs no comparison. A
        // reload that keeps its value goes from Value to Value and passes false, though notify()
        // still runs.
        const bool fresh = !next.isLoading() && !next.hasError();
        const Outcome before = outcome(m_state);
        const Outcome after = outcome(next);
        const bool valueChanged =
            fresh || before != after || (after == Outcome::Raise && m_state.error() != next.error());
        AsyncValue<T> previous = std::exchange(m_state, std::move(next));
        this->changed(valueChanged);
        this->notify(previous, m_state);
    }

    void startLoading()
    {
        // A repeated start while loading reports nothing.
        if (!m_state.isLoading())
            setState(m_state.asLoading());
    }

private:
    // What AsyncValue::currentValue gives.
    enum class Outcome { Nothing, Value, Raise };

    static Outcome outcome(const AsyncValue<T> &state)
    {
        if (state.hasValue())
            return Outcome::Value;
        return state.hasError() && !state.isLoading() ? Outcome::Raise : Outcome::Nothing;
    }

    AsyncValue<T> m_state;
};

} // namespace state::detail
