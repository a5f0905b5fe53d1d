#pragma once

namespace state::detail {

// Values without == always count as changed.
template<typename T>
bool sameValue(const T &a, const T &b)
{
    if constexpr (requires { bool(a == b); })
        return a == b;
    else
        return false;
}

} // namespace state::detail
