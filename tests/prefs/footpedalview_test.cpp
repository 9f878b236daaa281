// The foot pedal driving playback in the offscreen main view on the virtual
// card: the ticker's poll on its own thread reads a scripted USB pedal through
// the view's reader and posts to the view; the view's handlers stand in for the
// transport by acting on the play object directly.
#include "tests/shell/ShellFixture.h"

#include "EventPump.h"
#include "TestSupport.h"
#include "WavFixture.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/pedal/ScriptedPedal.h"
#include "platform/sound/WaveDevice.h"
#include "platform/win/Messages.h"
#include "prefs/pedal/OptionSettingsFootPedal.h"
#include "shell/view/CSndEditView.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// The view with the transport's pedal handlers played on the play object.
class PedalView : public CSndEditView {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == RegisterWindowMessage("START_PLAYBACK")) {
            // As the transport does, a start while already playing does
            // nothing (and shows no box).
            if (!m_isPlaying && m_audio.Play() == 0)
                m_isPlaying = 1;
            return 0;
        }
        if (message == RegisterWindowMessage("STOP_PLAYBACK_FOOTPEDAL")) {
            const double at = m_audio.GetCurrentTime();
            m_audio.StopPlaying();
            m_isPlaying = 0;
            m_audio.SeekToTime(std::max(0.0, at - m_pedalPrefs.autoRewindSeconds));
            stoppedAt = at;
            return 0;
        }
        if (message == RegisterWindowMessage("REWIND_AUDIO")) {
            m_audio.SeekToTime(std::max(0.0, static_cast<double>(m_audio.GetCurrentTime()) - m_pedalPrefs.rewindSeconds));
            ++rewinds;
            return 0;
        }
        if (message == RegisterWindowMessage("TOGGLE_LR_MESSAGENAME")) {
            ++toggles;
            return 0;
        }
        if (message == RegisterWindowMessage("FASTFORWARD_AUDIO")) {
            ++forwards;
            return 0;
        }
        return CSndEditView::WindowProc(message, wParam, lParam);
    }
    double stoppedAt = -1;
    int rewinds = 0, toggles = 0, forwards = 0;
};

TEST_F(ShellTest, PedalPlaysWhilePressedRewindsAndToggles)
{
    testsupport::TempDir card, files;
    setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
    const std::string path = files.file("hearing.wav");
    std::vector<uint8_t> data;
    for (int i = 0; i < 8000 * 40; ++i)
        testsupport::PutLE16(data, static_cast<uint16_t>((static_cast<int64_t>(i) * 7919 % 40000) - 20000));
    wavfixture::Write(path, 8000, 1, 16, data);
    platform::pedal::ScriptedPedal pedal;
    platform::pedal::SetBackend(&pedal);
    PedalLatch = 0;

    CFrameWnd frame;
    PedalView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    view.m_pedalPrefs.centerMode = 1; // play while pressed
    view.m_pedalPrefs.leftMode = 1;   // rewind
    view.m_pedalPrefs.rightMode = 0;  // toggle
    view.m_pedalPrefs.rewindSeconds = 10;
    view.m_pedalPrefs.autoRewindSeconds = 5;
    view.TestFootPedalSupport();
    UsbUnsupported = 0;
    view.InitFootPedalReader();
    ASSERT_EQ(view.m_pedal->m_pedalPresent.load(), 1);
    ASSERT_EQ(view.m_audio.OpenFile(path), 0);
    ASSERT_EQ(view.m_audio.SeekToTime(20.0), 0);
    view.m_transport.m_canPlay = 1;

    std::atomic<bool> stop { false };
    std::thread ticker([&] {
        while (!stop.load()) {
            view.PollFootPedal();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // The UI thread handles the posts and, as the playback worker would, refills.
    auto pump = [&](const std::function<bool()>& done) {
        return testsupport::PumpUntil([&] {
            if (view.m_isPlaying.load())
                view.m_audio.ServicePlayback();
            return done();
        });
    };
    // Holds a pedal state for a few of the ticker's polls (the reader keeps
    // only the newest report of each poll).
    auto hold = [&](uint8_t bits) {
        pedal.Press(bits);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        pump([&] { return std::chrono::steady_clock::now() > until; });
    };

    pedal.Press(0x04);
    EXPECT_TRUE(pump([&] { return view.m_isPlaying.load() == 1; })) << "the centre pedal starts playback";
    EXPECT_TRUE(pump([&] { return view.m_audio.GetCurrentTime() > 20.5; }));
    EXPECT_EQ(view.m_isPlaying.load(), 1) << "still playing while held";
    pedal.Press(0x00);
    EXPECT_TRUE(pump([&] { return view.m_isPlaying.load() == 0; })) << "released: playback stops";
    ASSERT_GT(view.stoppedAt, 20.5);
    EXPECT_NEAR(view.m_audio.GetCurrentTime(), view.stoppedAt - 5, 0.05) << "the auto-rewind";

    const double before = view.m_audio.GetCurrentTime();
    hold(0x02);
    pedal.Press(0x00);
    EXPECT_TRUE(pump([&] { return view.rewinds == 1; }));
    EXPECT_NEAR(view.m_audio.GetCurrentTime(), before - 10, 0.05);

    hold(0x08);
    pedal.Press(0x00);
    EXPECT_TRUE(pump([&] { return view.toggles == 1; }));
    hold(0x00); // a while longer: nothing more comes
    stop = true;
    ticker.join();
    EXPECT_EQ(view.rewinds, 1);
    EXPECT_EQ(view.toggles, 1);
    EXPECT_EQ(view.forwards, 0);
    EXPECT_EQ(pedal.misuse.load(), 0);
    platform::pedal::SetBackend(nullptr);
    FreeInlineVoiceBoost();
    unsetenv(sound::kVirtualCardVariable);
}

} // namespace
