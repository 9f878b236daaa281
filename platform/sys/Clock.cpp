// The millisecond clock, Sleep and the worker poll period.
#include "platform/sys/Clock.h"

#include <chrono>
#include <thread>

namespace sys {

namespace {
// Routes time reads and sleeps through one process-wide clock pointer, with the system clock
// standing in while that pointer is null. The pointer and the poll period are separate atomics, so
// threads can read either while another thread swaps them.
SystemClock g_systemClock;
std::atomic<Clock*> g_clock { nullptr };
std::atomic<uint32_t> g_pollPeriodMs { 10 };
} // namespace

uint64_t SystemClock::NowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::Sleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Clock& CurrentClock()
{
    Clock* clock = g_clock.load();
    return clock ? *clock : g_systemClock;
}

void SetClock(Clock* clock)
{
    g_clock.store(clock);
}

uint64_t NowMs()
{
    return CurrentClock().NowMs();
}

uint32_t TickCount()
{
    // Keeps the low 32 bits, so 4294967300 ms gives 4; unsigned 32-bit subtraction of two ticks
    // still gives the right span across the wrap.
    return static_cast<uint32_t>(NowMs());
}

void Sleep(uint32_t ms)
{
    CurrentClock().Sleep(ms);
}

uint32_t PollPeriodMs()
{
    return g_pollPeriodMs.load();
}

void SetPollPeriodMs(uint32_t ms)
{
    g_pollPeriodMs.store(ms);
}

// Both old values are read before the body replaces them, so nested objects must end in reverse
// order.
ScopedClock::ScopedClock(Clock* clock, uint32_t pollPeriodMs)
    : m_previous(g_clock.load())
    , m_previousPoll(g_pollPeriodMs.load())
{
    SetClock(clock);
    SetPollPeriodMs(pollPeriodMs);
}

ScopedClock::~ScopedClock()
{
    SetClock(m_previous);
    SetPollPeriodMs(m_previousPoll);
}

} // namespace sys
