#pragma once

#include "platform/state/graph.h"
#include "platform/state/node.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>

namespace state::detail {

// A node whose value has type V, with the listeners told of its changes.
template<typename V>
class TypedNode : public Node
{
public:
    using Callback = std::function<void(const std::optional<V> &previous, const V &next)>;

    using Node::Node;

    // Raises the cell's failure when it has one instead of a value.
    virtual V value() const = 0;
    virtual bool hasValue() const = 0;

    // The listener is told (previous, next) after every change until the subscription ends
    // or the context object is destroyed; with fireImmediately it is first told (nothing, value).
    Subscription addListener(Callback callback, QObject *context, bool fireImmediately)
    {
        auto listener = std::make_shared<Listener>(Listener{std::move(callback), context, context != nullptr});
        m_listeners.push_back(listener);
        listenerAdded();
        if (fireImmediately && hasValue())
            enqueueDelivery(listener, std::nullopt, value());
        return Subscription([weak = weak_from_this(), listener] {
            listener->active = false;
            if (auto node = weak.lock())
                static_cast<TypedNode &>(*node).removeListener(listener);
        });
    }

protected:
    void notify(const std::optional<V> &previous, const V &next)
    {
        for (const auto &listener : m_listeners)
            enqueueDelivery(listener, previous, next);
    }

private:
    struct Listener
    {
        Callback callback;
        QPointer<QObject> context;
        bool hasContext = false;
        bool active = true;
    };

    void enqueueDelivery(const std::shared_ptr<Listener> &listener, const std::optional<V> &previous, const V &next)
    {
        graph().enqueueNotification([listener, previous, next] {
            if (listener->active && (!listener->hasContext || listener->context))
                listener->callback(previous, next);
        });
    }

    void removeListener(const std::shared_ptr<Listener> &listener)
    {
        auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (it == m_listeners.end())
            return;
        m_listeners.erase(it);
        listenerRemoved();
    }

    std::vector<std::shared_ptr<Listener>> m_listeners;
};

// Listeners may take (next) or (previous, next).
template<typename V, typename F>
typename TypedNode<V>::Callback listenerCallback(F callback)
{
    if constexpr (std::is_invocable_v<F &, const std::optional<V> &, const V &>)
        return typename TypedNode<V>::Callback(std::move(callback));
    else
        return [callback = std::move(callback)](const std::optional<V> &, const V &next) mutable { callback(next); };
}

} // namespace state::detail
