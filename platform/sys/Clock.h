// The millisecond clock, Sleep and the worker poll period. Tests put a manual
// clock in place so that time-outs and polling loops run fast and always the
// same way; everyone else gets the system's monotonic clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace sys {

// A source of time. NowMs is monotonic; Sleep blocks the calling thread for
// (at least) that many milliseconds of this clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    // The calling thread is about to wait on something other than the clock
    // (a thread's end, a lock) and then is done waiting. Only a clock whose
    // time depends on its threads (VirtualClock) cares.
    virtual void BeginOutside() { }
    virtual void EndOutside() { }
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

// Virtual time for threaded tests: time moves only when every thread that uses
// the clock waits. A thread joins the clock at its first Sleep and leaves it
// when it ends (or calls Leave). Sleep blocks until the clock reaches its
// deadline; once every joined thread sleeps (or waits outside the clock), the
// time jumps to the earliest deadline and the threads due then go on. So
// workers, ticker and a test's UI pump keep in step with one another whatever
// the machine's load, and no thread can run ahead of the others.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(uint64_t startMs = 1000);
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    uint64_t NowMs() override;
    void Sleep(uint32_t ms) override;
    void BeginOutside() override;
    void EndOutside() override;
    // The calling thread holds the time back from now on, as if it had slept:
    // a test's UI thread joins before it starts the threads it runs with, so
    // that no time passes while it runs the code under test.
    void Join();
    // The calling thread no longer holds the time back.
    void Leave();
    // Threads that have joined and not left (a test waits for its threads to
    // join before it lets time run).
    size_t Threads();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Marks the calling thread as waiting outside the clock for its lifetime (a
// join, for instance), so that the threads it waits for can move time on.
class OutsideClock {
public:
    OutsideClock();
    ~OutsideClock();
    OutsideClock(const OutsideClock&) = delete;
    OutsideClock& operator=(const OutsideClock&) = delete;

private:
    Clock* m_clock;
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
