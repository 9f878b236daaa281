// The faults of the modal service, kept for an end-of-test check: every failure
// of a script (an interaction it did not expect or that differs from the next
// expected one, an answer never used, a step that left its dialog open) and,
// while unscripted interactions count as faults, every interaction with no
// script installed. The test programs take them at the end of each test and
// fail it by them; a test that means otherwise says so with MakeLenient or
// UnscriptedModalsAllowed.
#pragma once

#include <string>
#include <vector>

namespace platform {

class ModalScript;

// The faults kept since the last call, oldest first.
std::vector<std::string> TakeModalFaults();

// While on, an interaction with no script installed opens no window: it is a
// fault and is answered IDCANCEL.
void SetUnscriptedModalsAreFaults(bool on);

// While one lives, an interaction with no script installed is no fault and gets
// the real window (a test of that path). `why` says why.
class UnscriptedModalsAllowed {
public:
    explicit UnscriptedModalsAllowed(const std::string& why);
    ~UnscriptedModalsAllowed();
    UnscriptedModalsAllowed(const UnscriptedModalsAllowed&) = delete;
    UnscriptedModalsAllowed& operator=(const UnscriptedModalsAllowed&) = delete;

private:
    bool m_previous;
};

// From now on the script's failures go to its failure function only and are no
// faults: for a test that provokes them on purpose, or one that waits for a
// known fault of the program to be mended. `why` says which.
void MakeLenient(ModalScript& script, const std::string& why);

} // namespace platform
