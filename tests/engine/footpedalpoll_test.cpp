// The foot-pedal poll over a fake view: what each pedal event posts while
// recording, while playing and while stopped, with the USB pedal and with the
// keyboard pedal, and the latch that keeps a held centre pedal to one command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/workers/FootPedalPoll.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/sys/Clock.h"

namespace {

// Feeds pedal events one at a time to PollFootPedal through a fake host and compares the list of
// what it posted. The poll asks the host for the event, the recording and playing state and the
// settings, which tests set as plain fields. In these tests event 1 is the centre pedal held down,
// 4 its release, 5 the left and 6 the right pedal. The global PedalLatch carries over from one
// poll to the next, so the outcome depends on the order of events.
class FakePedalHost : public IFootPedalHost {
public:
    void PostViewMessage(const std::string& name) override { posts.push_back(name); }
    int IsRecording() override { return recording; }
    int IsPlaying() override { return playing; }
    int StartingPlay() override
    {
        // Counts down before answering: a start value of 5 gives four nonzero answers and then 0.
        if (startingPolls > 0)
            --startingPolls;
        return startingPolls > 0;
    }
    int CanPlay() override { return canPlay; }
    int PollPedalReader() override { return event; }
    int PedalKeyboardInUse() override { return keyboard; }
    FootPedalSettings PedalSettings() override { return settings; }
    // Goes into the same list as the messages, so their order relative to each other can be
    // checked.
    void HandAddNote() override { posts.push_back("add note"); }

    // Polls once for each event and gives what was posted, in order.
    std::vector<std::string> Run(const std::vector<int>& events)
    {
        // Only the posts are cleared. PedalLatch stays as the previous Run left it.
        posts.clear();
        for (int e : events) {
            event = e;
            PollFootPedal(*this);
        }
        return posts;
    }

    int recording = 0;
    int playing = 0;
    int startingPolls = 0;
    int canPlay = 1;
    int event = 0;
    int keyboard = 0;
    FootPedalSettings settings;
    std::vector<std::string> posts;
};

using Posts = std::vector<std::string>;

class FootPedalPollTest : public ::testing::Test {
protected:
    // Each test gets a fresh host, but the latch is global and would bring a held pedal over from
    // the test before.
    void SetUp() override { PedalLatch = 0; }
    void TearDown() override { PedalLatch = 0; }
    FakePedalHost host;
};

TEST_F(FootPedalPollTest, RecordingRunsTheActionsOfThePedals)
{
    host.recording = 1;
    struct Case {
        int center, left, right;
        std::vector<int> events;
        Posts posts;
    };
    // The expected posts give the action numbers: 1 adds a note, 2 adds one with the editor, 3
    // adds the next agenda item, and 0 does nothing.
    const Case cases[] = {
        // The centre acts on its release only.
        { 3, 2, 1, { 1, 1, 4 }, { "ADD_NEXT_AGENDA_ITEM" } },
        { 1, 0, 0, { 4 }, { "add note" } },
        { 2, 0, 0, { 4 }, { "ADD_NOTE_WITH_EDITOR" } },
        { 0, 2, 1, { 4, 5, 6 }, { "ADD_NOTE_WITH_EDITOR", "add note" } },
        // The agenda action belongs to the centre pedal only.
        { 0, 3, 3, { 5, 6 }, {} },
    };
    for (const Case& c : cases) {
        host.settings.centerRecAction = c.center;
        host.settings.leftRecAction = c.left;
        host.settings.rightRecAction = c.right;
        EXPECT_EQ(host.Run(c.events), c.posts);
    }
}

TEST_F(FootPedalPollTest, UsbCentrePedalStartsAndStopsPlaybackOncePerPress)
{
    struct Case {
        const char* what;
        int mode;
        int playing;
        std::vector<int> events;
        Posts posts;
    };
    // Mode 1 plays while the pedal is pressed, mode 0 until the next press.
    const Case cases[] = {
        { "stopped, held then released", 1, 0, { 1, 1, 1, 4 }, { "START_PLAYBACK" } },
        { "playing, play while pressed", 1, 1, { 1, 1, 4 }, { "STOP_PLAYBACK_FOOTPEDAL" } },
        { "playing, until next press: held", 0, 1, { 1, 1, 1 }, { "STOP_PLAYBACK" } },
        { "playing, until next press: released", 0, 1, { 4 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case of a held pedal ends without a release, so its latch would swallow the next
        // case's press.
        PedalLatch = 0;
        host.settings.centerMode = c.mode;
        // Fixed for the whole Run, as the fake does not react to posts. That is why the first
        // case's release posts no stop.
        host.playing = c.playing;
        EXPECT_EQ(host.Run(c.events), c.posts);
    }
    // A release clears the latch, so the next press acts again.
    host.playing = 1;
    host.settings.centerMode = 0;
    PedalLatch = 0;
    // The first 1 posts and latches, the second is held back, 4 clears the latch and the last 1
    // posts again.
    EXPECT_EQ(host.Run({ 1, 1, 4, 1 }), (Posts { "STOP_PLAYBACK", "STOP_PLAYBACK" }));
}

TEST_F(FootPedalPollTest, SidePedalsRewindForwardOrToggle)
{
    struct Case {
        int leftMode, rightMode, playing;
        Posts posts;
    };
    // Mode 1 rewinds on the left and winds forward on the right; mode 0 posts the toggle on either
    // side. The last row shows both also work while stopped.
    const Case cases[] = {
        { 1, 1, 1, { "REWIND_AUDIO", "FASTFORWARD_AUDIO" } },
        { 0, 0, 1, { "TOGGLE_LR_MESSAGENAME", "TOGGLE_LR_MESSAGENAME" } },
        { 1, 0, 0, { "REWIND_AUDIO", "TOGGLE_LR_MESSAGENAME" } },
    };
    for (const Case& c : cases) {
        host.settings.leftMode = c.leftMode;
        host.settings.rightMode = c.rightMode;
        host.playing = c.playing;
        EXPECT_EQ(host.Run({ 5, 6 }), c.posts);
    }
}

TEST_F(FootPedalPollTest, DisabledPedalsAndNoPlayableFileDoNothing)
{
    host.settings.centerEnabled = host.settings.leftEnabled = host.settings.rightEnabled = 0;
    EXPECT_EQ(host.Run({ 1, 4, 5, 6 }), Posts {});
    host.playing = 1;
    EXPECT_EQ(host.Run({ 1, 4, 5, 6 }), Posts {});
    host.playing = 0;
    host.canPlay = 0;
    // Default settings have the pedals switched on again, so only the lack of a playable file can
    // keep the list empty.
    host.settings = FootPedalSettings {};
    EXPECT_EQ(host.Run({ 1, 4, 5, 6 }), Posts {});
}

TEST_F(FootPedalPollTest, KeyboardPedalIgnoresTheSwitchesAndActsOnRelease)
{
    host.keyboard = 1;
    host.settings.centerEnabled = host.settings.leftEnabled = host.settings.rightEnabled = 0;
    host.settings.centerMode = 0;
    EXPECT_EQ(host.Run({ 1, 1, 4 }), (Posts { "START_PLAYBACK" }));
    host.playing = 1;
    // The centre mode is 0 here, yet the stop message is the one the USB pedal posts in mode 1.
    EXPECT_EQ(host.Run({ 1, 1, 4 }), (Posts { "STOP_PLAYBACK_FOOTPEDAL" }));
    EXPECT_EQ(host.Run({ 5, 6 }), (Posts { "REWIND_AUDIO", "TOGGLE_LR_MESSAGENAME" }));
}

TEST_F(FootPedalPollTest, WaitsForAPlayStartBeforeActing)
{
    // With this clock installed the poll's waits only advance a counter, so the test takes no real
    // time.
    sys::ManualClock clock;
    sys::ScopedClock scoped(&clock);
    host.startingPolls = 5;
    host.playing = 1;
    EXPECT_EQ(host.Run({ 5 }), (Posts { "REWIND_AUDIO" }));
    // Four nonzero answers from StartingPlay cost one wait of 10 ms each: 1000 becomes 1040.
    EXPECT_EQ(clock.NowMs(), 1000u + 4 * 10);
    // A start that never ends is waited for at most 302 polls.
    host.startingPolls = 100000;
    const uint64_t before = clock.NowMs();
    host.Run({ 0 });
    // 302 waits of 10 ms are 3020 ms, after which the poll gives up waiting and returns.
    EXPECT_EQ(clock.NowMs() - before, 302u * 10);
}

} // namespace
