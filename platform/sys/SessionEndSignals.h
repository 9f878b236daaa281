// The end of the program asked from outside: SIGTERM (the session or the
// system shutting down), SIGINT (Ctrl+C in the terminal that started it) and
// SIGHUP (the terminal or session gone). The signal only marks a pipe; the
// handler runs on the UI thread from its event loop.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace sys {

class SessionEndSignals {
public:
    // Calls onEnd on the UI thread for each of those signals while the object
    // lives; the signals' previous handling comes back at its end. One object
    // at a time. Needs a QCoreApplication.
    explicit SessionEndSignals(std::function<void(int signal)> onEnd);
    ~SessionEndSignals();
    SessionEndSignals(const SessionEndSignals&) = delete;
    SessionEndSignals& operator=(const SessionEndSignals&) = delete;

    bool IsInstalled() const { return m_installed; }

private:
    std::function<void(int)> m_onEnd;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};

} // namespace sys
