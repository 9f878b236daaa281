// Ending the process at once with an exit code, without any close sequence
// (where the program must stop on the spot). Tests install a hook that records
// the call instead.
#pragma once

#include <functional>

namespace platform::win {

// Ends the process with `code` through the installed hook (by default at once).
void TerminateProcess(int code);
using TerminateHook = std::function<void(int code)>;
// Installs a hook (null puts the default back); returns the previous one.
TerminateHook SetTerminateHook(TerminateHook hook);

} // namespace platform::win
