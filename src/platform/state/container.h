#pragma once

#include "platform/state/graph.h"
#include "platform/state/state_provider.h"
#include "platform/state/typed_node.h"
#include "platform/state/value_node.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <type_traits>

namespace state {

// Holds the values of the cells for one run (tests make their own). Everything happens on
// the thread that owns it. Its end drops every cell: dispose callbacks run, streams close.
class Container
{
public:
    Container();
    ~Container();
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;

    template<typename Cell>
    auto read(const Cell &cell) -> decltype(Cell::valueOf(std::declval<detail::Node &>()))
    {
        detail::Node &node = m_graph->ensure(cell);
        m_graph->flush();
        return Cell::valueOf(node);
    }

    template<typename T>
    void set(const StateProvider<T> &cell, std::type_identity_t<T> value)
    {
        static_cast<detail::ValueNode<T> &>(m_graph->ensure(cell)).set(std::move(value));
        m_graph->flush();
    }

    // Computes the cell again (a stream is reopened, a future run again); its watchers follow.
    template<typename Cell>
    void invalidate(const Cell &cell)
    {
        m_graph->invalidate(cell.id());
        m_graph->flush();
    }

    // Calls back with (next) or (previous, next) on each change of the cell until context is
    // destroyed; the listening keeps the cell alive. With fireImmediately the callback is
    // first called, before this returns, with (nothing, current value).
    template<typename Cell, typename F>
    void listen(const Cell &cell, QObject *context, F callback, bool fireImmediately = false)
    {
        auto subscription =
            std::make_shared<Subscription>(subscribe(cell, std::move(callback), context, fireImmediately));
        QObject::connect(context, &QObject::destroyed, &m_graph->anchor(), [subscription] { subscription->cancel(); });
        m_graph->flush();
    }

    // The same, for as long as the returned subscription lives.
    template<typename Cell, typename F>
    requires(!std::is_convertible_v<F, QObject *>) [[nodiscard]] Subscription
        listen(const Cell &cell, F callback, bool fireImmediately = false)
    {
        auto subscription = subscribe(cell, std::move(callback), nullptr, fireImmediately);
        m_graph->flush();
        return subscription;
    }

    // Calls back once the change under way has told all the listeners of every cell it
    // reached (at once when no change is under way), unless context is gone by then: a listener
    // of several cells that change together acts once, before anything else happens.
    void afterNotifications(QObject *context, std::function<void()> callback)
    {
        m_graph->afterNotifications([context = QPointer<QObject>(context), callback = std::move(callback)] {
            if (context)
                callback();
        });
    }

private:
    template<typename Cell, typename F>
    Subscription subscribe(const Cell &cell, F callback, QObject *context, bool fireImmediately)
    {
        using V = typename Cell::Value;
        auto &node = static_cast<detail::TypedNode<V> &>(m_graph->ensure(cell));
        return node.addListener(detail::listenerCallback<V>(std::move(callback)), context, fireImmediately);
    }

    std::unique_ptr<detail::Graph> m_graph;
};

} // namespace state
