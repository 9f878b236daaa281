// The virtual-time clock: time stands while any joined thread runs, jumps to
// the earliest deadline once all wait, a thread waiting outside the clock (a
// join) does not hold it back, and a thread that ends leaves it.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sys/Clock.h"

namespace {

TEST(VirtualClock, ThreadsKeepInStepWhateverTheirSpeed)
{
    sys::VirtualClock clock(0);
    sys::ScopedClock use(&clock);
    // Two threads sleep 10 and 30 ms in turn; each notes the clock at every
    // wake. The fast one must see every multiple of 10, the slow one every
    // multiple of 30, and each wake exactly at its deadline, although the fast
    // one burns real time between its sleeps.
    std::mutex lock;
    std::vector<uint64_t> fast, slow;
    // This thread joins first and holds the time until both have joined.
    sys::Sleep(0);
    std::thread a([&] {
        sys::Sleep(0);
        for (int i = 0; i < 30; ++i) {
            sys::Sleep(10);
            volatile int spin = 0;
            for (int k = 0; k < 20000; ++k)
                spin = spin + k;
            std::lock_guard<std::mutex> hold(lock);
            fast.push_back(sys::NowMs());
        }
    });
    std::thread b([&] {
        sys::Sleep(0);
        for (int i = 0; i < 10; ++i) {
            sys::Sleep(30);
            std::lock_guard<std::mutex> hold(lock);
            slow.push_back(sys::NowMs());
        }
    });
    while (clock.Threads() < 3)
        std::this_thread::yield();
    {
        sys::OutsideClock waiting;
        a.join();
        b.join();
    }
    clock.Leave();
    ASSERT_EQ(fast.size(), 30u);
    ASSERT_EQ(slow.size(), 10u);
    for (size_t i = 0; i < fast.size(); ++i)
        EXPECT_EQ(fast[i], 10 * (i + 1));
    for (size_t i = 0; i < slow.size(); ++i)
        EXPECT_EQ(slow[i], 30 * (i + 1));
}

TEST(VirtualClock, TimeStandsWhileAJoinedThreadRuns)
{
    sys::VirtualClock clock(500);
    sys::ScopedClock use(&clock);
    std::atomic<uint64_t> woke { 0 };
    // This thread joins the clock and then runs (it does not sleep), so the
    // worker's 100 ms cannot pass until it sleeps too.
    sys::Sleep(0);
    std::thread worker([&] {
        sys::Sleep(100);
        woke = sys::NowMs();
    });
    while (clock.Threads() < 2)
        std::this_thread::yield();
    for (int i = 0; i < 200; ++i)
        std::this_thread::yield();
    EXPECT_EQ(sys::NowMs(), 500u);
    EXPECT_EQ(woke.load(), 0u);
    sys::Sleep(40);
    EXPECT_EQ(sys::NowMs(), 540u);
    sys::Sleep(100);
    EXPECT_EQ(woke.load(), 600u);
    {
        sys::OutsideClock waiting;
        worker.join();
    }
    clock.Leave();
}

TEST(VirtualClock, AnEndedThreadNoLongerHoldsTimeBack)
{
    sys::VirtualClock clock(0);
    sys::ScopedClock use(&clock);
    std::thread([] { sys::Sleep(5); }).join();
    // The helper joined and ended; alone now, this thread's sleeps pass at once.
    sys::Sleep(1000);
    EXPECT_EQ(sys::NowMs(), 1005u);
    EXPECT_EQ(clock.Threads(), 1u);
    clock.Leave();
}

} // namespace
