#pragma once

#include "platform/deliver_later.h"
#include "platform/stream.h"

// A stream that gives one value on the next turn of the event loop, then nothing more:
// what a salon-derived cell shows while there is no salon.
template<typename T>
Stream<T> singleValueStream(T value)
{
    return Stream<T>([value](typename Stream<T>::OnData onData, typename Stream<T>::OnError) {
        return deliverLater([onData, value] { onData(value); });
    });
}
