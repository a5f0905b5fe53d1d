/*
 * Runs a coroutine task to its end and returns its result.
 */
#pragma once

#include "platform/sync_wait.h"

namespace test {

template<typename T>
T await(QCoro::Task<T> task)
{
    return syncWait(std::move(task));
}

} // namespace test
