#pragma once

#include "platform/state/cells.h"

#include <optional>

// A page's request for another page of the main window: the page index, until the main
// window takes it and empties the cell.
inline const state::StateProvider<std::optional<int>> desktopNavProvider{
    [](state::Ref &) { return std::optional<int>(); }};
