#pragma once

#include <memory>
#include <utility>

// The instance of T that a handle's instance() gives: set once at start-up, one for the whole run.
template<typename T>
class DefaultInstance
{
public:
    static void set(std::shared_ptr<T> instance) { slot() = std::move(instance); }
    static bool isSet() { return bool(slot()); }

    // Throws what missing() makes when none is set.
    template<typename MakeError>
    static const std::shared_ptr<T> &require(MakeError missing)
    {
        if (!slot())
            throw missing();
        return slot();
    }

private:
    static std::shared_ptr<T> &slot()
    {
        static std::shared_ptr<T> instance;
        return instance;
    }
};
