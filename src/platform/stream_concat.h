#pragma once

#include "platform/stream.h"

#include <QList>
#include <memory>
#include <optional>
#include <vector>

// One stream of lists made of several: each part is listened to only once the one before it
// has delivered, so that the parts' first reads fall in turns of their own; the whole, the
// parts' lists end to end in their order, is delivered once every part has delivered, and
// again after each part's later deliveries. Errors of the parts are the whole's. Needs at
// least one part.
template<typename T>
Stream<QList<T>> concatenated(QList<Stream<QList<T>>> parts)
{
    return Stream<QList<T>>(
        [parts](typename Stream<QList<T>>::OnData onData, typename Stream<QList<T>>::OnError onError) {
            struct State
            {
                QList<Stream<QList<T>>> parts;
                std::vector<std::optional<QList<T>>> lists;
                std::vector<Subscription> subscriptions;
                qsizetype delivered = 0;
                bool cancelled = false;
                typename Stream<QList<T>>::OnData onData;
                typename Stream<QList<T>>::OnError onError;
            };
            auto state = std::make_shared<State>();
            state->parts = parts;
            state->lists.resize(size_t(parts.size()));
            state->onData = std::move(onData);
            state->onError = std::move(onError);
            const std::weak_ptr<State> weak = state;
            // Opens part `index`; its first delivery opens the next one.
            auto open = std::make_shared<std::function<void(qsizetype)>>();
            *open = [weak, open](qsizetype index) {
                const auto self = weak.lock();
                if (!self || self->cancelled)
                    return;
                if (index == self->parts.size())
                    return;
                self->subscriptions.push_back(self->parts[index].listen(
                    [weak, open, index](const QList<T> &list) {
                        const auto whole = weak.lock();
                        if (!whole || whole->cancelled)
                            return;
                        const bool first = !whole->lists[size_t(index)];
                        whole->lists[size_t(index)] = list;
                        if (first)
                            ++whole->delivered;
                        if (whole->delivered == whole->parts.size()) {
                            QList<T> all;
                            for (const std::optional<QList<T>> &part : whole->lists)
                                all.append(*part);
                            whole->onData(all);
                        }
                        // The whole's listener may have cancelled it.
                        if (first && !whole->cancelled)
                            (*open)(index + 1);
                    },
                    [weak](std::exception_ptr error) {
                        const auto whole = weak.lock();
                        if (whole && !whole->cancelled)
                            whole->onError(error);
                    }));
            };
            (*open)(0);
            return Subscription([state, open] {
                state->cancelled = true;
                state->subscriptions.clear();
                *open = nullptr;
            });
        });
}
