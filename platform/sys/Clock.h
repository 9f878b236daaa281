// The millisecond clock, Sleep and the worker poll period. Tests put a manual
// clock in place so that time-outs and polling loops run fast and always the
// same way; everyone else gets the system's monotonic clock.
#pragma once

#include <atomic>
#include <cstdint>

namespace sys {

// A source of time. NowMs is monotonic; Sleep blocks the calling thread for
// (at least) that many milliseconds of this clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// The system's monotonic clock.
class SystemClock : public Clock {
public:
    uint64_t NowMs() override;
    void Sleep(uint32_t ms) override;
};

// A clock that stands still until Sleep or Advance moves it: Sleep(ms) returns
// at once with the clock ms later, so a loop of polls and sleeps takes no real
// time.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint64_t startMs = 1000)
        : m_now(startMs)
    {
    }
    uint64_t NowMs() override { return m_now.load(); }
    void Sleep(uint32_t ms) override { Advance(ms); }
    void Advance(uint64_t ms) { m_now.fetch_add(ms); }

private:
    std::atomic<uint64_t> m_now;
};

// The clock in use (the system clock unless a test installed another).
Clock& CurrentClock();
// Installs a clock; null puts the system clock back. The caller keeps the
// clock alive while it is installed.
void SetClock(Clock* clock);

// Milliseconds of the clock in use.
uint64_t NowMs();
// The 32-bit millisecond tick the playback start time is kept in; it wraps
// after about 49.7 days like the tick it stands for.
uint32_t TickCount();
void Sleep(uint32_t ms);

// How often the workers poll their devices, in milliseconds (10 unless a test
// set another).
uint32_t PollPeriodMs();
void SetPollPeriodMs(uint32_t ms);

// Installs a clock and a poll period for the life of the object and puts the
// previous ones back at its end.
class ScopedClock {
public:
    explicit ScopedClock(Clock* clock, uint32_t pollPeriodMs = 10);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
    uint32_t m_previousPoll;
};

} // namespace sys
