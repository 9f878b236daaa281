// SIGTERM, SIGINT and SIGHUP through a self-pipe to the UI thread.
#include "platform/sys/SessionEndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace sys {

namespace {

// Carries signals from handler context to the event loop through a non-blocking pipe, one byte per
// signal holding its number. The pipe and the previous handlers are global because a signal
// handler gets no object pointer; an open pipe also marks that an object is already installed.
int pipeEnds[2] = { -1, -1 };
struct sigaction previousTerm;
struct sigaction previousHup;
struct sigaction previousInt;

void OnSignal(int signal)
{
    // The handler can interrupt code between a failed call and its check of errno, so write must
    // not disturb it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    (void)!::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

SessionEndSignals::SessionEndSignals(std::function<void(int)> onEnd)
    : m_onEnd(std::move(onEnd))
{
    // A second object stays uninstalled and leaves the first one's pipe alone.
    if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        unsigned char byte = 0;
        // Empties the pipe; once it is empty the non-blocking read returns -1 and ends the loop.
        while (::read(pipeEnds[0], &byte, 1) == 1)
            if (m_onEnd)
                m_onEnd(byte);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm);
    ::sigaction(SIGHUP, &action, &previousHup);
    ::sigaction(SIGINT, &action, &previousInt);
    m_installed = true;
}

SessionEndSignals::~SessionEndSignals()
{
    if (!m_installed)
        return;
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGHUP, &previousHup, nullptr);
    ::sigaction(SIGINT, &previousInt, nullptr);
    // The handlers are already restored, so no new signal writes to the pipe, and the notifier
    // goes before the descriptor it watches is closed.
    m_notifier.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

} // namespace sys
