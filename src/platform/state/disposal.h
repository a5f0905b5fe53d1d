#pragma once

namespace state {

// Whether a cell is dropped once nothing watches or listens to it (and starts again from
// its initial value on the next watch) or lives as long as its container.
enum class Disposal {
    KeepAlive,
    AutoDispose,
};

} // namespace state
