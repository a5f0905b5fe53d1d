#pragma once

#include "platform/stream.h"

#include <QTimer>
#include <memory>

// A stream that gives one value on the next turn of the event loop, then nothing more:
// what a salon-derived cell shows while there is no salon.
template<typename T>
Stream<T> singleValueStream(T value)
{
    return Stream<T>([value](typename Stream<T>::OnData onData, typename Stream<T>::OnError) {
        auto active = std::make_shared<bool>(true);
        QTimer::singleShot(0, [active, onData, value] {
            if (*active)
                onData(value);
        });
        return Subscription([active] { *active = false; });
    });
}
