// Runs the Qt event loop of a test until a condition holds, for tests whose
// objects answer through that loop (sockets, D-Bus, posted calls).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace testsupport {

// Pumps events until done() is true (true) or ms milliseconds passed (false).
inline bool PumpUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace testsupport
