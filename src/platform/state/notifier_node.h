/*
 * Publishes the state of a holder object as a cell's value. build keeps either the holder its
 * builder made or the exception, which notifier() and value() raise again. Later changes come back
 * through the holder's m_onChange, which marks the watchers, notifies the listeners and flushes.
 */
#pragma once

#include "platform/state/ref.h"
#include "platform/state/typed_node.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace state::detail {

// The node of a state holder's cell: the holder its builder made, whose state is the value.
// A holder replaced by a recomputation is no longer heard.
template<typename N>
class NotifierNode : public TypedNode<typename N::State>
{
public:
    using S = typename N::State;
    using Builder = std::function<std::shared_ptr<N>(Ref &)>;

    NotifierNode(Graph &graph, CellId id, Disposal disposal, Builder builder)
        : TypedNode<S>(graph, std::move(id), disposal), m_builder(std::move(builder))
    {}

    S value() const override { return notifier()->state(); }
    bool hasValue() const override { return !m_error && m_notifier; }

    std::shared_ptr<N> notifier() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return m_notifier;
    }

protected:
    void build(const std::shared_ptr<Ref> &ref) override
    {
        std::shared_ptr<N> built;
        try {
            built = m_builder(*ref);
            if (!built)
                throw std::logic_error("the builder of a state holder gave no holder");
        } catch (...) {
            m_error = std::current_exception();
            m_notifier.reset();
            // Watchers must recompute to meet the failure.
            this->changed();
            return;
        }
        // Stays empty on the first build and after a failed one, when there is no earlier state to
        // report.
        std::optional<S> previous;
        if (hasValue())
            previous = m_notifier->state();
        m_notifier = std::move(built);
        m_error = nullptr;
        // Weak because the node owns the holder, so a strong pointer would form a cycle, and
        // because callers of notifier() may keep the holder longer than the node.
        m_notifier->m_onChange = [weak = this->weak_from_this()](const S &before) {
            auto node = std::static_pointer_cast<NotifierNode>(weak.lock());
            if (!node)
                return;
            node->changed();
            node->notify(before, node->m_notifier->state());
            node->graph().flush();
        };
        this->changed();
        this->notify(previous, m_notifier->state());
    }

    // Only the hook is removed; the holder stays so that build can still read its last state.
    void closeGeneration() override
    {
        if (m_notifier)
            m_notifier->m_onChange = nullptr;
    }

private:
    Builder m_builder;
    std::shared_ptr<N> m_notifier;
    std::exception_ptr m_error;
};

} // namespace state::detail
