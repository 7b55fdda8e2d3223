// The one wait of the tests: a condition looked at again and again until it holds or the
// bound passes. Between two looks a core test sleeps; a UI test runs the event loop instead
// (ui_wait.h sets that step), so that what it waits for can happen on the test's thread.
#pragma once
#include <chrono>
#include <thread>

namespace qxtest {

using WaitStep = void (*)();

inline WaitStep& waitStep()
{
    static WaitStep step = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    return step;
}

template <class F>
bool waitFor(F done, int ms = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        waitStep()();
    }
    return true;
}

} // namespace qxtest
