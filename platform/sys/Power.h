// Power notices for the program: holding off sleep while recording and being
// told when the system is about to suspend. The real one talks to logind over
// D-Bus; FakePower lets tests drive the same calls.
#pragma once

#include <QDBusConnection>

#include <functional>
#include <memory>

namespace sys {

class Power {
public:
    virtual ~Power() = default;

    // While on, the system is asked not to sleep (a logind "block" inhibitor
    // for sleep): the program turns it on for as long as it records.
    virtual void SetSleepBlocked(bool blocked) = 0;
    virtual bool SleepBlocked() const = 0;

    // Called on the UI thread when the system is about to suspend, the
    // program's cue to stop recording and playback before it does. The system
    // waits (within its own limit) until the handler returned.
    void SetSuspendHandler(std::function<void()> handler) { m_onSuspend = std::move(handler); }

protected:
    void NotifySuspend()
    {
        if (m_onSuspend)
            m_onSuspend();
    }

private:
    std::function<void()> m_onSuspend;
};

// logind (org.freedesktop.login1 on the system bus). From construction it keeps
// a "delay" sleep inhibitor, so that PrepareForSleep(true) reaches the suspend
// handler before the system sleeps; the inhibitor is let go once the handler
// returned, and taken again when PrepareForSleep(false) says the system woke.
// The "block" inhibitor of SetSleepBlocked is held as long as it is on. Calls
// never wait on the bus; with no bus, or no logind on it, nothing happens and
// no error is shown. Lives on the UI thread (its event loop delivers the
// answers and the signal).
class LogindPower : public Power {
public:
    explicit LogindPower(const QDBusConnection& bus = QDBusConnection::systemBus());
    ~LogindPower() override;

    void SetSleepBlocked(bool blocked) override;
    bool SleepBlocked() const override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// Test double: remembers the block switch; Suspend() stands for the system
// announcing a suspend.
class FakePower : public Power {
public:
    void SetSleepBlocked(bool blocked) override { m_blocked = blocked; }
    bool SleepBlocked() const override { return m_blocked; }
    void Suspend() { NotifySuspend(); }

private:
    bool m_blocked = false;
};

} // namespace sys
