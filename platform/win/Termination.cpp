// Process termination through a replaceable hook.
#include "platform/win/Termination.h"

#include <cstdlib>
#include <mutex>

namespace platform::win {

namespace {
std::mutex g_lock;
TerminateHook g_hook;
} // namespace

void TerminateProcess(int code)
{
    TerminateHook hook;
    {
        // The hook is copied under the lock and called outside it, so a hook may itself call
        // SetTerminateHook without a deadlock.
        std::lock_guard<std::mutex> hold(g_lock);
        hook = g_hook;
    }
    if (hook) {
        hook(code);
        return;
    }
    // No destructors or exit handlers run; with a hook, the caller goes on instead.
    std::_Exit(code);
}

TerminateHook SetTerminateHook(TerminateHook hook)
{
    std::lock_guard<std::mutex> hold(g_lock);
    TerminateHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

} // namespace platform::win
