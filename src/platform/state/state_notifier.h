#pragma once

#include "platform/state/same_value.h"

#include <functional>
#include <utility>

namespace state {

namespace detail {
template<typename N>
class NotifierNode;
}

// A holder of state with the operations that change it; its cell (StateNotifierProvider)
// gives its watchers the state and its readers the holder. Setting an equal state (when S has
// ==) tells nobody.
template<typename S>
class StateNotifier
{
public:
    using State = S;

    explicit StateNotifier(S initial) : m_state(std::move(initial)) {}
    virtual ~StateNotifier() = default;
    StateNotifier(const StateNotifier &) = delete;
    StateNotifier &operator=(const StateNotifier &) = delete;

    const S &state() const { return m_state; }

protected:
    void setState(S next)
    {
        if (detail::sameValue(m_state, next))
            return;
        S previous = std::exchange(m_state, std::move(next));
        if (m_onChange)
            m_onChange(previous);
    }

private:
    template<typename N>
    friend class detail::NotifierNode;

    std::function<void(const S &previous)> m_onChange;
    S m_state;
};

} // namespace state
