// Waits on another thread's (or the kernel's) progress: a condition polled
// every millisecond until it holds or a deadline passes, in place of a fixed
// sleep that is too short on a loaded machine and too long everywhere else.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// True once done() holds; false when `ms` milliseconds passed first.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace testsupport
