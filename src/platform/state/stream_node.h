#pragma once

#include "platform/state/async_node.h"
#include "platform/state/ref.h"
#include "platform/stream.h"

#include <functional>
#include <memory>

namespace state::detail {

// Listens to the builder's stream and holds its latest value. The previous computation's
// subscription is cancelled before the builder runs again, so the old stream is closed
// before the new one is opened; late values of the old one are ignored.
template<typename T>
class StreamNode : public AsyncNode<T>
{
public:
    using Builder = std::function<Stream<T>(Ref &)>;

    StreamNode(Graph &graph, CellId id, Disposal disposal, Builder builder)
        : AsyncNode<T>(graph, std::move(id), disposal), m_builder(std::move(builder))
    {}

protected:
    void build(const std::shared_ptr<Ref> &ref) override
    {
        Stream<T> stream;
        try {
            stream = m_builder(*ref);
        } catch (...) {
            this->setState(this->state().withError(std::current_exception()));
            return;
        }
        this->startLoading();
        const auto weak = this->weak_from_this();
        const quint64 generation = this->generation();
        m_subscription = stream.listen(
            [weak, generation](const T &value) {
                deliver(weak, generation, [&](const AsyncValue<T> &) { return AsyncValue<T>::data(value); });
            },
            [weak, generation](std::exception_ptr error) {
                deliver(weak, generation, [&](const AsyncValue<T> &state) { return state.withError(error); });
            });
    }

    void closeGeneration() override { m_subscription.cancel(); }

private:
    template<typename F>
    static void deliver(const std::weak_ptr<Node> &weak, quint64 generation, F nextState)
    {
        auto node = std::static_pointer_cast<StreamNode>(weak.lock());
        if (!node || !node->isCurrent(generation))
            return;
        node->setState(nextState(node->state()));
        node->graph().flush();
    }

    Builder m_builder;
    Subscription m_subscription;
};

} // namespace state::detail
