// A sleep block for a long job (a backup, an export): while it lives, a logind
// "block" inhibitor keeps the system from sleeping, and when the system
// announces a suspend anyway (PrepareForSleep(true)) the job is told, so that
// it can stop cleanly. Made and dropped on any thread.
#pragma once

#include <QDBusConnection>

#include <functional>
#include <memory>
#include <string>

namespace sys {

class SleepBlock {
public:
    // `why` is the reason logind lists; `onSuspend` runs when a suspend is
    // announced (on the UI thread; it must only set flags the job reads, and
    // must not make or drop a SleepBlock). Without an application, a system
    // bus or logind on it, no inhibitor is held and nothing fails.
    explicit SleepBlock(const std::string& why, std::function<void()> onSuspend = {},
                        const QDBusConnection& bus = QDBusConnection::systemBus());
    ~SleepBlock(); // lets the inhibitor go
    SleepBlock(const SleepBlock&) = delete;
    SleepBlock& operator=(const SleepBlock&) = delete;

    // Whether logind was asked for the inhibitor (the bus was there).
    bool Asked() const;

    // Delivers a suspend announcement to every live block: the handler of
    // logind's signal, and how tests stand for the system.
    static void AnnounceSuspend();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace sys
