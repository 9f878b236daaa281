// The ticker: which polls a tick runs, the coalesced refresh only while the
// recording or playback ticks are on, the one-shot recording tick, the idle
// wait between pedal polls, and the bounded stop with a poll that never
// returns.
#include "ShellFixture.h"

#include "platform/sys/Clock.h"
#include "platform/win/Wnd.h"
#include "shell/ticker/CTamberlynUIThread.h"
#include "tests/support/EventPump.h"
#include "tests/support/WaitUntil.h"

#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace platform::win;

namespace {

// A window that counts the refreshes it receives and polls that count themselves.
class FakeTickerView : public CWnd, public ITickerView {
public:
    FakeTickerView() { Attach(new QWidget, true); }
    ~FakeTickerView() override { DestroyWindow(); }

    void PollRecording() override { ++recordingPolls; if (onRecordingPoll) onRecordingPoll(); }
    void PollPlayback() override { ++playbackPolls; if (onPlaybackPoll) onPlaybackPoll(); }
    void PollFootPedal() override
    {
        ++pedalPolls;
        if (onPedalPoll)
            onPedalPoll();
    }
    int PedalWakeDescriptor() override { return pedalDescriptor; }
    void PedalQuiet() override { ++quiets; }
    HWND TickerWindow() override { return GetSafeHwnd(); }
    void TickerEnded() override { ++ended; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == RegisterWindowMessage("UPDATE_ME_BABY"))
            ++refreshes;
        return CWnd::WindowProc(message, wParam, lParam);
    }

    std::atomic<int> recordingPolls { 0 }, playbackPolls { 0 }, pedalPolls { 0 }, ended { 0 }, quiets { 0 };
    int refreshes = 0;
    std::function<void()> onRecordingPoll;
    std::function<void()> onPlaybackPoll;
    std::function<void()> onPedalPoll;
    int pedalDescriptor = ITickerView::kPollEveryTick;
};

using TickerTest = ShellTest;

TEST_F(TickerTest, TickRunsTheSwitchedPollsAndRefreshesOnlyForRecordingOrPlayback)
{
    struct Row {
        int recording, playback, pedal;
        int refreshes;
    };
    const Row rows[] = {
        { 0, 0, 0, 0 }, { 0, 0, 1, 0 }, { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 1, 1, 1, 1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.recording << row.playback << row.pedal);
        FakeTickerView view;
        CTamberlynUIThread ticker;
        ticker.SetView(&view);
        EXPECT_EQ(ticker.m_msgUpdate, RegisterWindowMessage("UPDATE_ME_BABY"));
        ticker.m_recordingTicks = row.recording;
        ticker.m_playbackTicks = row.playback;
        ticker.m_pedalPoll = row.pedal;
        // Five ticks before the UI thread gets to the queue: one refresh waits.
        for (int i = 0; i < 5; ++i)
            ticker.Tick();
        PumpMessages();
        EXPECT_EQ(view.recordingPolls, 5 * row.recording);
        EXPECT_EQ(view.playbackPolls, 5 * row.playback);
        EXPECT_EQ(view.pedalPolls, 5 * row.pedal);
        EXPECT_EQ(view.refreshes, row.refreshes);
    }
}

TEST_F(TickerTest, APollThatEndsTheRecordingTicksPostsNoRefreshAndOneShotRunsOnce)
{
    FakeTickerView view;
    CTamberlynUIThread ticker;
    ticker.SetView(&view);
    view.onRecordingPoll = [&] { ticker.m_recordingTicks = 0; };
    ticker.StartRecordingTicks();
    ticker.Tick();
    PumpMessages();
    EXPECT_EQ(view.recordingPolls, 1);
    EXPECT_EQ(view.refreshes, 0);

    view.onRecordingPoll = nullptr;
    ticker.m_oneShot = 1;
    ticker.StartRecordingTicks();
    ticker.Tick();
    ticker.Tick();
    PumpMessages();
    EXPECT_EQ(view.recordingPolls, 2);
    EXPECT_EQ(ticker.m_recordingTicks, 0);
    EXPECT_EQ(view.refreshes, 1);
}

TEST_F(TickerTest, RunningTickerWithOnlyThePedalPollPostsNothingAndStopsPromptly)
{
    // The real clock: the stop waits for the ticker's own thread.
    FakeTickerView view;
    auto ticker = std::make_unique<CTamberlynUIThread>();
    ticker->SetView(&view);
    ticker->m_intervalMs = 1;
    ticker->m_pedalPoll = 1;
    ASSERT_TRUE(ticker->CreateThread());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return view.pedalPolls.load() >= 50; }));
    ticker->StopAndWait();
    EXPECT_EQ(ticker->m_stopped, 1);
    EXPECT_EQ(view.ended, 1);
    ticker.reset(); // joins
    PumpMessages();
    EXPECT_EQ(view.refreshes, 0);
    EXPECT_EQ(view.recordingPolls, 0);
}

// Idle (neither recording nor playback ticks on), the ticker runs the pedal
// poll only when the pedal's descriptor has news, and never when no pedal can
// change; a switch going on and a stop end its wait at once. The idle wait's
// own bound is set far beyond the test, so every poll seen was woken.
TEST_F(TickerTest, IdleTickerPollsThePedalOnNewsOnlyAndWakesForASwitchOrAStop)
{
    using namespace std::chrono_literals;
    for (const bool pedalWithNews : { true, false }) {
        SCOPED_TRACE(pedalWithNews ? "a pedal descriptor" : "nothing to watch");
        int news[2];
        ASSERT_EQ(::pipe2(news, O_NONBLOCK | O_CLOEXEC), 0);
        FakeTickerView view;
        view.pedalDescriptor = pedalWithNews ? news[0] : ITickerView::kNothingToWatch;
        view.onPedalPoll = [&] {
            char c;
            while (::read(news[0], &c, 1) == 1) { }
        };
        auto ticker = std::make_unique<CTamberlynUIThread>();
        ticker->SetView(&view);
        ticker->m_intervalMs = 1;
        ticker->m_idleWaitMs = 600000;
        ticker->m_pedalPoll = 1;
        ASSERT_TRUE(ticker->CreateThread());
        ASSERT_TRUE(testsupport::WaitUntil([&] { return view.pedalPolls.load() >= 1; }));
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(view.pedalPolls, 1) << "no poll without news";

        if (pedalWithNews) {
            ASSERT_EQ(::write(news[1], "k", 1), 1);
            ASSERT_TRUE(testsupport::WaitUntil([&] { return view.pedalPolls.load() >= 2; }));
            std::this_thread::sleep_for(300ms);
            EXPECT_EQ(view.pedalPolls, 2) << "one poll for one piece of news";
        }

        // Playback ticks wake it and tick every interval until they go off.
        ticker->StartPlaybackTicks();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return view.playbackPolls.load() >= 20; }));
        EXPECT_GE(view.pedalPolls, 20);
        ASSERT_TRUE(ticker->StopPlaybackTicks());
        std::this_thread::sleep_for(50ms);
        const int pedalPolls = view.pedalPolls.load();
        std::this_thread::sleep_for(300ms);
        EXPECT_LE(view.pedalPolls, pedalPolls + 1) << "idle again";
        PumpMessages();
        EXPECT_GE(view.refreshes, 1);

        // A stop ends the wait at once, far within the wait's own bound.
        const auto start = std::chrono::steady_clock::now();
        ticker->StopAndWait();
        EXPECT_EQ(ticker->m_stopped, 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        ticker.reset();
        ::close(news[0]);
        ::close(news[1]);
    }
}

// While ticks run, the interval is slept on the pedal's descriptor: a quiet
// wait says so to the view, and news (here never read, so the descriptor stays
// readable) neither says so nor shortens the interval.
TEST_F(TickerTest, RunningTickerSleepsOnThePedalsDescriptorAtTheSamePace)
{
    using namespace std::chrono_literals;
    int news[2];
    ASSERT_EQ(::pipe2(news, O_NONBLOCK | O_CLOEXEC), 0);
    FakeTickerView view;
    view.pedalDescriptor = news[0];
    auto ticker = std::make_unique<CTamberlynUIThread>();
    ticker->SetView(&view);
    ticker->m_intervalMs = 20;
    ticker->m_pedalPoll = 1;
    ticker->StartPlaybackTicks();
    ASSERT_TRUE(ticker->CreateThread());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return view.quiets.load() >= 5; }));
    EXPECT_GE(view.pedalPolls, view.quiets.load());

    ASSERT_EQ(::write(news[1], "k", 1), 1);
    std::this_thread::sleep_for(60ms);
    const int quiets = view.quiets.load();
    const int polls = view.pedalPolls.load();
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(view.quiets, quiets) << "a wait with news is not quiet";
    EXPECT_GE(view.pedalPolls - polls, 5) << "the ticks go on";
    EXPECT_LE(view.pedalPolls - polls, 21) << "at the interval, not at once";

    ASSERT_TRUE(ticker->StopPlaybackTicks());
    ticker->StopAndWait();
    ticker.reset();
    PumpMessages();
    ::close(news[0]);
    ::close(news[1]);
}

TEST_F(TickerTest, StuckPollStopAndWaitGivesUpAfterThreeSecondsOfTheClock)
{
    sys::ManualClock clock;
    sys::ScopedClock useClock(&clock);
    FakeTickerView view;
    std::atomic<bool> inPoll { false }, release { false };
    view.onRecordingPoll = [&] {
        inPoll = true;
        while (!release.load())
            std::this_thread::yield();
    };
    CTamberlynUIThread ticker;
    ticker.SetView(&view);
    ticker.StartRecordingTicks();
    ASSERT_TRUE(ticker.CreateThread());
    while (!inPoll.load())
        std::this_thread::yield();

    const uint64_t start = clock.NowMs();
    ticker.StopAndWait();
    const uint64_t waited = clock.NowMs() - start;
    EXPECT_GT(waited, CTamberlynUIThread::kStopWaitMs);
    EXPECT_LE(waited, CTamberlynUIThread::kStopWaitMs + 2);
    EXPECT_EQ(ticker.m_stopped, 0);
    EXPECT_EQ(view.ended, 0);

    // Once the poll returns the loop ends on its own and the thread is joined.
    release = true;
    ticker.EndThread();
    EXPECT_EQ(ticker.m_stopped, 1);
    EXPECT_EQ(view.ended, 1);
    // A second stop after the loop ended returns at once.
    const uint64_t again = clock.NowMs();
    ticker.StopAndWait();
    EXPECT_EQ(clock.NowMs(), again);
}

TEST_F(TickerTest, SwitchingAStuckPollOffGivesUpAfterItsBoundAndLeavesTheTicksOff)
{
    // One row a poll: its switch, its stop, and the view's hook that runs in it.
    struct Row {
        const char* name;
        void (CTamberlynUIThread::*start)();
        bool (CTamberlynUIThread::*stop)();
        std::function<void()> FakeTickerView::*hook;
        std::atomic<int> FakeTickerView::*polls;
    };
    const Row rows[] = {
        { "recording", &CTamberlynUIThread::StartRecordingTicks, &CTamberlynUIThread::StopRecordingTicks,
            &FakeTickerView::onRecordingPoll, &FakeTickerView::recordingPolls },
        { "playback", &CTamberlynUIThread::StartPlaybackTicks, &CTamberlynUIThread::StopPlaybackTicks,
            &FakeTickerView::onPlaybackPoll, &FakeTickerView::playbackPolls },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sys::ManualClock clock;
        sys::ScopedClock useClock(&clock);
        FakeTickerView view;
        std::atomic<bool> inPoll { false }, release { false };
        view.*row.hook = [&] {
            inPoll = true;
            while (!release.load())
                std::this_thread::yield();
        };
        CTamberlynUIThread ticker;
        ticker.SetView(&view);
        (ticker.*row.start)();
        ASSERT_TRUE(ticker.CreateThread());
        while (!inPoll.load())
            std::this_thread::yield();

        const uint64_t start = clock.NowMs();
        EXPECT_FALSE((ticker.*row.stop)());
        const uint64_t waited = clock.NowMs() - start;
        EXPECT_GT(waited, CTamberlynUIThread::kPollWaitMs);
        EXPECT_LE(waited, CTamberlynUIThread::kPollWaitMs + 2);

        // The poll that was running ends on its own and no other starts.
        release = true;
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            return ticker.m_inRecordingPoll.load() == 0 && ticker.m_inPlaybackPoll.load() == 0;
        }));
        EXPECT_TRUE((ticker.*row.stop)());
        const int polls = (view.*row.polls).load();
        ticker.Tick();
        EXPECT_EQ((view.*row.polls).load(), polls);
        ticker.EndThread();
    }
}

} // namespace
