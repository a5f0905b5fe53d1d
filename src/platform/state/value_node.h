/*
 * Runs a builder and caches its value or exception for readers. build() passes a successful result
 * to set(), the path that outside replacements also take, so both get the same equality check and
 * listener notification.
 */
#pragma once

#include "platform/state/ref.h"
#include "platform/state/same_value.h"
#include "platform/state/typed_node.h"

#include <exception>
#include <functional>
#include <optional>

namespace state::detail {

// The node of a computed or settable cell: a value, or the failure its builder raised.
// Setting an equal value changes nothing.
template<typename T>
class ValueNode : public TypedNode<T>
{
public:
    using Builder = std::function<T(Ref &)>;

    ValueNode(Graph &graph, CellId id, Disposal disposal, Builder builder)
        : TypedNode<T>(graph, std::move(id), disposal), m_builder(std::move(builder))
    {}

    T value() const override
    {
        // The failure is tested first because a value from before it may still sit in m_value.
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }

    bool hasValue() const override { return !m_error && m_value; }

    void set(T value)
    {
        // After a failure even an equal value goes through, with an empty previous.
        if (hasValue() && sameValue(*m_value, value))
            return;
        std::optional<T> previous;
        if (hasValue())
            previous = std::move(m_value);
        m_value.emplace(std::move(value));
        m_error = nullptr;
        this->changed();
        this->notify(previous, *m_value);
    }

protected:
    void build(const std::shared_ptr<Ref> &ref) override
    {
        // An optional spares T a default constructor.
        std::optional<T> built;
        try {
            built.emplace(m_builder(*ref));
        } catch (...) {
            m_error = std::current_exception();
            // Listeners are not called here: notify() needs a value.
            this->changed();
            return;
        }
        set(std::move(*built));
    }

private:
    Builder m_builder;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

} // namespace state::detail
