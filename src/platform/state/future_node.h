#pragma once

#include "platform/state/async_node.h"
#include "platform/state/ref.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace state::detail {

// Runs the builder's task and keeps its result while the computation is current. A task
// cannot be cancelled: the result of a replaced computation is ignored.
template<typename T>
class FutureNode : public AsyncNode<T>
{
public:
    using Builder = std::function<QCoro::Task<T>(Ref &)>;

    FutureNode(Graph &graph, CellId id, Disposal disposal, Builder builder)
        : AsyncNode<T>(graph, std::move(id), disposal), m_builder(std::move(builder))
    {}

protected:
    void build(const std::shared_ptr<Ref> &ref) override
    {
        m_starting = true;
        m_earlyResult.reset();
        run(ref, m_builder, this->weak_from_this(), this->generation());
        m_starting = false;
        if (m_earlyResult)
            this->setState(*std::exchange(m_earlyResult, std::nullopt));
        else
            this->startLoading();
    }

private:
    // Holds the Ref and the builder (with a family's key) for as long as the task runs, so a
    // builder may take both by reference.
    static QCoro::Task<> run(std::shared_ptr<Ref> ref, Builder builder, std::weak_ptr<Node> weak, quint64 generation)
    {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            T computed = co_await builder(*ref);
            value.emplace(std::move(computed));
        } catch (...) {
            error = std::current_exception();
        }
        auto node = std::static_pointer_cast<FutureNode>(weak.lock());
        if (!node || !node->isCurrent(generation))
            co_return;
        node->complete(value ? AsyncValue<T>::data(std::move(*value)) : node->state().withError(error));
    }

    void complete(AsyncValue<T> result)
    {
        // A task that finished without suspending is taken by build() as one change.
        if (m_starting) {
            m_earlyResult.emplace(std::move(result));
            return;
        }
        this->setState(std::move(result));
        this->graph().flush();
    }

    Builder m_builder;
    bool m_starting = false;
    std::optional<AsyncValue<T>> m_earlyResult;
};

} // namespace state::detail
