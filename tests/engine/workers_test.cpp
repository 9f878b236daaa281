// The audio workers over a fake view: the meter and CPU-watchdog tables, the
// decisions after "STOP_RECORDING", an overrun reported once, the end of
// playback data, and the pause/resume/exit handshakes against a device that
// fails any call made while its worker is parked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "WorkerHostStub.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/voiceboost/LevelArrays.h"
#include "engine/workers/CAudioWorkers.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/sys/Clock.h"

namespace {

// Stands in for the view behind CAudioWorkers and logs what the workers ask of it, so the tests
// can check decisions and thread handshakes without a sound device. A Fixture ties one fake to one
// set of workers and clears the shared globals first. Calls arrive from the playback and record
// threads as well as the test thread, so counters and switches changed while a worker runs are
// atomic, and the message log has a mutex. Thread tests start a worker, which begins parked, then
// resume it, spin until an effect shows, pause it and end it with an exit.
class FakeHost : public StubWorkerHost {
public:
    void PostViewMessage(const std::string& name) override
    {
        // All three vectors grow under one lock, so index i in each describes the same post. Count
        // takes the same mutex, because a worker may be posting while a test counts.
        std::lock_guard<std::mutex> hold(lock);
        posts.push_back(name);
        postMs.push_back(sys::NowMs());
        refillMsAtPost.push_back(lastRefillMs.load());
    }
    void WarningBox(const std::string& text) override { boxes.push_back(text); }
    void FatalHardwareError() override { ++fatal; }
    void InsertNote(int64_t ms, const std::string& text) override { notes.emplace_back(ms, text); }
    void OnStop() override
    {
        // The call is logged before the recording flag changes, and Stop and Record share one
        // vector, so a test can compare their order as well as their number.
        calls.push_back("Stop");
        workers->m_isRecording = 0;
    }
    void OnRecord() override
    {
        calls.push_back("Record");
        // With recordStarts false the restart is asked for but leaves m_isRecording at 0, which is
        // how a test plays a restart that did not take.
        workers->m_isRecording = recordStarts ? 1 : 0;
    }
    int ServicePlayback() override
    {
        // The parked check comes first, so a forbidden call is counted even if it then stalls. A
        // count is used rather than an assertion because this runs on the worker thread.
        if (playParked.load())
            ++parkedCalls;
        ++refills;
        lastRefillMs = sys::NowMs();
        if (stuck.load()) {
            // inStall tells the test that the worker is inside the refill. Pausing before that
            // point could catch it between refills, where it can still answer in time.
            inStall = true;
            while (stuck.load())
                std::this_thread::yield();
        }
        return playStatus.load();
    }
    int RecorderIsRecording(int) override { return 1; }
    int ServiceRecorder(int card) override
    {
        if (recordParked.load())
            ++parkedCalls;
        ++pumps;
        // Other cards return 0, so a test can fail card 1 while card 0 keeps working. The default
        // failingCard of -1 matches no card index.
        return card == failingCard ? recordStatus.load() : 0;
    }
    int RecorderCaptureBufferCount(int) override { return 32; }
    std::string RecordDeviceName(int card) override { return card == 0 ? "Main" : "Array"; }
    // At 12.25 s the polling test expects 12750 in m_recordMs, 500 ms more than this time, and a
    // low-level start of 12, in whole seconds.
    double RecordCurrentTime() override { return 12.25; }
    int SecondsRemaining() override { return 1000; }
    double DiskSeconds() override { return diskSeconds; }

    int Count(const std::string& name)
    {
        std::lock_guard<std::mutex> hold(lock);
        int n = 0;
        for (const auto& p : posts)
            n += p == name;
        return n;
    }

    // Not owned. It must be set before OnStop or OnRecord runs, since both write through it;
    // Fixture does this in its constructor.
    CAudioWorkers* workers = nullptr;
    std::mutex lock;
    std::vector<std::string> posts;
    std::vector<uint64_t> postMs;
    // The time of the latest refill when each post was made.
    std::vector<uint64_t> refillMsAtPost;
    std::vector<std::string> boxes;
    std::vector<std::string> calls;
    std::vector<std::pair<int64_t, std::string>> notes;
    std::atomic<int> fatal { 0 };
    // Set by a test after a pause has returned and cleared before the resume is asked for. In any
    // other order a legitimate call could be counted as one to a parked device.
    std::atomic<bool> playParked { false };
    std::atomic<bool> recordParked { false };
    std::atomic<int> parkedCalls { 0 };
    std::atomic<int> refills { 0 };
    std::atomic<int> pumps { 0 };
    std::atomic<uint64_t> lastRefillMs { 0 };
    std::atomic<bool> stuck { false };
    std::atomic<bool> inStall { false };
    std::atomic<int> playStatus { 0 };
    std::atomic<int> recordStatus { 0 };
    // A plain int, unlike the switches above, so it has to be set before the record worker starts
    // and left alone while it runs.
    int failingCard = -1;
    bool recordStarts = true;
    double diskSeconds = 100.0;
};

// These globals outlive a test, so values left by an earlier one would change the next.
// PlayLatencySeconds is not reset here; the tests that depend on it set it themselves.
void ResetGlobals()
{
    RecordingProblem = 0;
    RecordOverrun = 0;
    RecordError = 0;
    RecordOpenFailed = 0;
    FileTooBig = 0;
    CurrentTime = 0.0;
    CaptureBufferCount = 32;
    // One-millisecond periods keep the real-time tests short. A test that wants other periods must
    // set them after its Fixture is built.
    RecordThreadSleepMs = 1;
    PlayThreadSleepMs = 1;
    RecordThreadBusySleepMs = 1;
    PlayThreadBusySleepMs = 1;
}

// There is no time limit, so the condition must be one that a running worker is sure to reach.
// Yielding gives that worker the processor on a busy machine.
template <typename F>
void SpinUntil(F done)
{
    while (!done())
        std::this_thread::yield();
}

struct Fixture {
    Fixture()
    {
        ResetGlobals();
        host.workers = &workers;
    }
    // Declared before the workers, which take its address. Members are destroyed in reverse order,
    // so the host is still there while the workers are torn down.
    FakeHost host;
    CAudioWorkers workers { &host };
};

TEST(WorkersTables, MeterValueOfAPeakLevel)
{
    const struct {
        int level;
        // Above the step the value is 20 * log10(level): 21 gives 26.44 and 32767 gives 90.31.
        // Levels 0 and 20 both read a fixed 40, so the table pins the step between 20 and 21.
        float db;
    } cases[] = { { 0, 40.0f }, { 20, 40.0f }, { 21, 26.44f }, { 32767, 90.31f }, { 65535, 96.33f } };
    for (const auto& c : cases)
        EXPECT_NEAR(MeterDb(c.level), c.db, 0.01f) << c.level;
}

TEST(WorkersTables, RecordingPollMetersTheCaptureChannels)
{
    Fixture f;
    f.workers.m_isRecording = 1;
    f.workers.m_fileFormatChannels = 2;
    LevelLeft[0] = 21;
    LevelRight[0] = 32767;
    f.workers.PollRecording();
    EXPECT_NEAR(MeterLeftDb.load(), 26.44f, 0.01f);
    EXPECT_NEAR(MeterRightDb.load(), 90.31f, 0.01f);
    EXPECT_EQ(f.workers.m_recordMs.load(), 12750);
    EXPECT_EQ(f.host.Count("UPDATE_RECORDINGUI"), 1);
    // The left meter below 50 dB while the right is not: no low-level period.
    EXPECT_EQ(f.workers.m_lowLevelSince.load(), 0);
    // A level of 20 reads as 40 dB, so now both channels are below 50 and the low-level period
    // starts at second 12.
    LevelRight[0] = 20;
    f.workers.PollRecording();
    EXPECT_EQ(f.workers.m_lowLevelSince.load(), 12);
}

TEST(WorkersTables, CpuWatchdogNotesNearOverloadOnly)
{
    const struct {
        int n;
        int watchdog;
        // The rows fix both ends of the range: 11 and 31 give a note, 10 and 32 do not. A count of
        // 12 stays silent when the watchdog is off.
        bool note;
    } cases[] = { { 12, 1, true }, { 11, 1, true }, { 31, 1, true }, { 10, 1, false }, { 32, 1, false },
        { 0, 1, false }, { 12, 0, false } };
    for (const auto& c : cases) {
        Fixture f;
        CurrentTime = 5.5;
        f.workers.m_cpuWatchdog = c.watchdog;
        f.workers.CheckCpuLoad(c.n);
        ASSERT_EQ(f.host.notes.size(), c.note ? 1u : 0u) << c.n;
        if (c.note) {
            // The note is placed in milliseconds, so a CurrentTime of 5.5 s becomes 5500.
            EXPECT_EQ(f.host.notes[0].first, 5500);
            EXPECT_EQ(f.host.notes[0].second,
                "Warning: CPU near overload - System setup needs adjustment (" + std::to_string(c.n) + ").");
        }
    }
    // The largest count since the last warning is what is reported, and a
    // warning starts the count again.
    Fixture f;
    // 15 warns and restarts the count, so 12 warns again with its own number, and 3 is too low for
    // a third note. m_cpuMaxBuffers still holds 15 after that restart, and the average is (15 + 12
    // + 3) / 3 = 10.
    f.workers.CheckCpuLoad(15);
    f.workers.CheckCpuLoad(12);
    f.workers.CheckCpuLoad(3);
    ASSERT_EQ(f.host.notes.size(), 2u);
    EXPECT_NE(f.host.notes[0].second.find("(15)"), std::string::npos);
    EXPECT_EQ(f.workers.m_cpuMaxBuffers, 15);
    EXPECT_EQ(f.workers.m_cpuAverage, 10);
}

TEST(WorkersDecisions, OnlyAnOverrunRestartsTheTake)
{
    const std::string fileInUse = "Recording failed! Make sure no other application is using the file.";
    const struct {
        int problem, overrun, error, tooBig;
        // Feeds recordStarts. The last row has the same flags as the second but a restart that
        // does not take, so Record is still called and a box follows.
        bool restarts;
        std::vector<std::string> calls;
        std::string box;
    } cases[] = {
        { 0, 0, 0, 0, true, { "Stop" }, "" },
        { 1, 1, 1, 0, true, { "Stop", "Record" }, "" },
        { 1, 0, 1, 0, true, { "Stop" }, fileInUse },
        { 1, 0, 0, 0, true, { "Stop" }, fileInUse },
        { 1, 0, 0, 1, true, { "Stop" }, "Your file has become too large.  Recording has been stopped.\nYou may start recording to a new file name if you wish to continue." },
        { 1, 1, 1, 0, false, { "Stop", "Record" }, "Recording failed! 'Buffer Overrun' errors have been encountered while making this recording.\nRecording could not be automatically restarted.\n" },
    };
    for (const auto& c : cases) {
        // A new Fixture for each row clears the globals, so the row's flags have to be written
        // after this line.
        Fixture f;
        f.workers.m_isRecording = 1;
        f.host.recordStarts = c.restarts;
        RecordingProblem = c.problem;
        RecordOverrun = c.overrun;
        RecordError = c.error;
        FileTooBig = c.tooBig;
        f.workers.OnRecordingFailed();
        EXPECT_EQ(f.host.calls, c.calls);
        if (c.box.empty())
            EXPECT_TRUE(f.host.boxes.empty());
        else
            EXPECT_EQ(f.host.boxes, std::vector<std::string> { c.box });
    }
    Fixture f;
    RecordingProblem = 1;
    RecordOverrun = 1;
    // While a stop is already under way the overrun must lead to neither a second Stop nor a
    // restart.
    f.workers.m_stopping = 1;
    f.workers.OnRecordingFailed();
    EXPECT_TRUE(f.host.calls.empty());
}

TEST(WorkersThreads, AnOverrunStopsTheWorkerAndIsReportedOnce)
{
    Fixture f;
        f.host.failingCard = 1;
    f.host.recordStatus = QL_DROPPED_SAMPLES;
    f.workers.m_recordFileCount = 3;
    f.workers.m_isRecording = 1;
    f.workers.StartRecordThread(true);
    f.workers.ResumeRecordThread();
    // The worker clears its own run flag when the card fails; the test has not asked for a pause
    // yet.
    SpinUntil([&] { return f.workers.m_recordThreadRun.load() == 0; });
    // Repeated polls after the failure must not add to the single STOP_RECORDING post.
    for (int i = 0; i < 5; ++i)
        f.workers.PollRecording();
    EXPECT_EQ(f.host.Count("STOP_RECORDING"), 1);
    EXPECT_EQ(RecordOverrun.load(), 1);
    EXPECT_EQ(GetOverrunText(), "Buffer Overrun (32 bufffers) on card: 1 (Array)");
    // Pausing a worker that has already stopped itself must still be answered; a handshake that
    // timed out would show up in the fatal count.
    f.workers.PauseRecordThread();
    // The first worker has to be gone before the second Fixture resets the globals that both
    // share.
    f.workers.ExitRecordThread();
    EXPECT_EQ(f.host.fatal.load(), 0);

    // A write failure stops the worker the same way but is no overrun.
    Fixture g;
    g.host.failingCard = 0;
    g.host.recordStatus = 5;
    g.workers.m_isRecording = 1;
    g.workers.StartRecordThread(false);
    g.workers.ResumeRecordThread();
    SpinUntil([&] { return g.workers.m_recordThreadRun.load() == 0; });
    // The first half left this at 1, so the zero also depends on the reset made by the second
    // Fixture.
    EXPECT_EQ(RecordOverrun.load(), 0);
    EXPECT_EQ(RecordError.load(), 1);
    g.workers.ExitRecordThread();
}

TEST(WorkersThreads, EndOfDataPostsStopOnceTheQueuedAudioPlayed)
{
    sys::ManualClock clock;
    // Declared before the Fixture, so the workers are destroyed while the manual clock is still
    // installed.
    sys::ScopedClock scoped(&clock, 10);
    Fixture f;
    PlayThreadSleepMs = 10;
    PlayThreadBusySleepMs = 10;
    // Comes to 1.0 second, the time the queued audio needs to play out after the last data was
    // delivered.
    PlayLatencySeconds = 2 * 500 / 1000.0;
    f.host.playStatus = QL_END_OF_FILE;
    f.workers.StartPlaybackThread();
    f.workers.ResumePlaybackThread();
    SpinUntil([&] { return f.host.Count("STOP_PLAYBACK") >= 1; });
    f.workers.PausePlaybackThread();
    {
        std::lock_guard<std::mutex> hold(f.host.lock);
        // The worker goes on refilling until it is paused, so the refill that
        // reported the end is the latest one before the first post.
        const uint64_t waited = f.host.postMs[0] - f.host.refillMsAtPost[0];
        // The 20 ms allow for two worker periods of 10 ms, so a wait of 980 ms or more passes.
        EXPECT_GE(waited + 20, 1000u);
    }
    EXPECT_EQ(f.workers.m_atEndOfFile.load(), 1);
    f.workers.ExitPlaybackThread();
}

TEST(WorkersThreads, RefillFailuresButAStallStopPlayback)
{
    const struct {
        int status;
        bool stops;
    } cases[] = { { 4, true }, { 2, true }, { CAudioObjectRecord::kPlaybackStalled, false }, { 0, false } };
    for (const auto& c : cases) {
        Fixture f;
                f.host.playStatus = c.status;
        f.workers.StartPlaybackThread();
        f.workers.ResumePlaybackThread();
        // refills goes up before the status is returned, so the third post may still be due here.
        // The pause that follows lets the worker finish that round before the posts are counted.
        SpinUntil([&] { return f.host.refills.load() >= 3; });
        f.workers.PausePlaybackThread();
        f.workers.ExitPlaybackThread();
        // Together the two checks rule out one or two posts: a failing status must post for at
        // least three refills, and a harmless one must not post at all.
        EXPECT_EQ(f.host.Count("STOP_PLAYBACK") >= 3, c.stops) << c.status;
        EXPECT_EQ(f.host.Count("STOP_PLAYBACK") == 0, !c.stops) << c.status;
    }
}

TEST(WorkersHandshakes, APauseCutsTheEndOfDataWaitShort)
{
    Fixture f;
    // Far longer than the two seconds a pause will wait, so a worker that slept through the whole
    // latency would raise the fatal error.
    PlayLatencySeconds = 14.0;
        f.host.playStatus = QL_END_OF_FILE;
    f.workers.StartPlaybackThread();
    f.workers.ResumePlaybackThread();
    SpinUntil([&] { return f.host.refills.load() >= 1; });
    f.workers.PausePlaybackThread();
    f.workers.ExitPlaybackThread();
    EXPECT_EQ(f.host.fatal.load(), 0);
    EXPECT_EQ(f.host.Count("STOP_PLAYBACK"), 0);
}

TEST(WorkersHandshakes, ARefillStuckPastTwoSecondsIsFatalOnce)
{
    sys::ManualClock clock;
    sys::ScopedClock scoped(&clock, 10);
    Fixture f;
        f.host.stuck = true;
    f.workers.StartPlaybackThread();
    f.workers.ResumePlaybackThread();
    SpinUntil([&] { return f.host.inStall.load(); });
    const uint64_t start = clock.NowMs();
    f.workers.PausePlaybackThread();
    EXPECT_EQ(f.host.fatal.load(), 1);
    EXPECT_GT(clock.NowMs() - start, 2000u);
    // The refill must be let go before the exit, because a worker spinning inside it can never see
    // the exit flag.
    f.host.stuck = false;
    // The released worker answers an exit in real time.
    sys::SystemClock real;
    sys::ScopedClock back(&real, 1);
    f.workers.ExitPlaybackThread();
    EXPECT_EQ(f.host.fatal.load(), 1);
}

TEST(WorkersHandshakes, RandomRequestsNeverReachAParkedDevice)
{
    sys::SystemClock clock;
    sys::ScopedClock scoped(&clock, 1);
    Fixture f;
    f.workers.m_isRecording = 1;
    f.workers.m_recordFileCount = 2;
    f.workers.StartPlaybackThread();
    f.workers.StartRecordThread(false);
    f.host.playParked = true;
    f.host.recordParked = true;
    // A fixed seed repeats the same sequence of requests in each run, although the thread timing
    // still varies.
    std::mt19937 random(16);
    for (int i = 0; i < 3000; ++i) {
        switch (random() % 7) {
        case 0:
        case 1:
            f.host.playParked = false;
            f.workers.ResumePlaybackThread();
            break;
        case 2:
        case 3:
            f.host.recordParked = false;
            f.workers.ResumeRecordThread();
            break;
        case 4:
            f.workers.PausePlaybackThread();
            f.host.playParked = true;
            break;
        case 5:
            f.workers.PauseRecordThread();
            f.host.recordParked = true;
            break;
        default:
            // Exit both and start them again, parked.
            f.workers.PausePlaybackThread();
            f.workers.PauseRecordThread();
            f.host.playParked = true;
            f.host.recordParked = true;
            f.workers.ExitPlaybackThread();
            f.workers.ExitRecordThread();
            f.workers.StartPlaybackThread();
            f.workers.StartRecordThread(false);
            break;
        }
    }
    f.workers.PausePlaybackThread();
    f.workers.PauseRecordThread();
    f.host.playParked = true;
    f.host.recordParked = true;
    f.workers.ExitPlaybackThread();
    f.workers.ExitRecordThread();
    EXPECT_EQ(f.host.parkedCalls.load(), 0);
    EXPECT_EQ(f.host.fatal.load(), 0);
    // Guards against an empty pass: without any device call the zero parked calls would prove
    // nothing.
    EXPECT_GT(f.host.refills.load() + f.host.pumps.load(), 0);
}

} // namespace

TEST(WorkersHandshakes, AParkedWorkerWaitsWithoutWakingUntilResumedOrEnded)
{
    // The system clock, counting the sleeps of every thread: a parked worker
    // blocks until its run or exit flag is set instead of polling them, and
    // a resume or an exit reaches it at once.
    struct CountingClock : sys::SystemClock {
        void Sleep(uint32_t ms) override
        {
            ++sleeps;
            sys::SystemClock::Sleep(ms);
        }
        std::atomic<int> sleeps { 0 };
    } clock;
    sys::ScopedClock scoped(&clock, 1);
    Fixture f;
    f.workers.m_isRecording = 1;
    f.workers.StartPlaybackThread();
    f.workers.StartRecordThread(false);
    // Waits until both threads are up, so that sleeps made during startup are not counted as idle
    // ones.
    SpinUntil([&] { return f.workers.m_playThreadAlive.load() && f.workers.m_recordThreadAlive.load(); });
    // Parked for 200 ms: polling every worker period (1 ms) would be hundreds of sleeps.
    auto idleSleeps = [&] {
        const int before = clock.sleeps.load();
        // Sleeps through the standard library and not the counting clock, so the measurement does
        // not count itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return clock.sleeps.load() - before;
    };
    EXPECT_LE(idleSleeps(), 2);

    f.workers.ResumePlaybackThread();
    f.workers.ResumeRecordThread();
    SpinUntil([&] { return f.host.refills.load() > 0 && f.host.pumps.load() > 0; });
    f.workers.PausePlaybackThread();
    f.workers.PauseRecordThread();
    // Each worker may sleep its one period on the way into its park.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(idleSleeps(), 2);
    // Taken while both workers are parked. The equal counts after the exits show that leaving the
    // park to end makes no last device call.
    const int refills = f.host.refills.load(), pumps = f.host.pumps.load();

    f.workers.ExitPlaybackThread();
    f.workers.ExitRecordThread();
    EXPECT_EQ(f.workers.m_playThreadAlive.load(), 0);
    EXPECT_EQ(f.workers.m_recordThreadAlive.load(), 0);
    EXPECT_EQ(f.host.refills.load(), refills);
    EXPECT_EQ(f.host.pumps.load(), pumps);
    EXPECT_EQ(f.host.fatal.load(), 0);
}
