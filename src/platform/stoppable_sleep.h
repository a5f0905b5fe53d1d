#pragma once

#include <QCoro/QCoroTask>
#include <chrono>
#include <stop_token>

// Waits for delay on the event loop, or less: a stop requested meanwhile (on this thread) ends the
// wait at once, from inside request_stop(). A wait asked after the stop does not suspend.
QCoro::Task<> sleepUnlessStopped(std::chrono::milliseconds delay, std::stop_token stop);
