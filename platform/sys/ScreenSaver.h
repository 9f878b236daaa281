// The screen saver switch: the program turns the screen saver off while it
// runs and back on at its close. The real one asks the desktop's
// org.freedesktop.ScreenSaver service on the session bus to inhibit it;
// FakeScreenSaver lets tests see the switch.
#pragma once

#include "platform/sys/SessionBus.h"

#include <QDBusConnection>

#include <cstdint>
#include <memory>

namespace sys {

class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    // Whether the screen saver may come on (true unless this program holds it off).
    virtual bool IsActive() const = 0;
    // Off: holds the screen saver off (an inhibit of the service) until it is
    // switched on again or the program ends. On: lets it go.
    virtual void SetActive(bool active) = 0;
};

// org.freedesktop.ScreenSaver (Inhibit / UnInhibit by cookie). Calls never wait
// on the bus; with no bus or no such service nothing happens and no error is
// shown. The desktop also drops the inhibit when the program's bus connection
// ends. Lives on the UI thread.
class FreedesktopScreenSaver : public ScreenSaver {
public:
    explicit FreedesktopScreenSaver(const QDBusConnection& bus = SessionBus());
    ~FreedesktopScreenSaver() override; // switches the screen saver on again

    bool IsActive() const override;
    void SetActive(bool active) override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// Test double.
class FakeScreenSaver : public ScreenSaver {
public:
    bool IsActive() const override { return m_active; }
    void SetActive(bool active) override { m_active = active; }

private:
    bool m_active = true;
};

// The screen saver switch the program uses: the one the program installed at
// its start, else an inert one that only remembers the switch.
ScreenSaver& CurrentScreenSaver();
// Installs a switch (null puts the inert one back); the caller keeps it alive
// while it is installed.
void SetScreenSaver(ScreenSaver* screenSaver);

} // namespace sys
