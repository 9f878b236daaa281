// Real-time VoiceBoost changes while the playback worker plays through the
// chain on the virtual card: slider releases, microphone clicks and Defaults
// reach the values in use as whole updates, so no buffer's snapshot holds half
// of one (run under ThreadSanitizer as well).
#include "tests/shell/ShellFixture.h"

#include "TestSupport.h"
#include "WavFixture.h"
#include "audiolib/src/audioTranslate/play_win32.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/records/CVoiceBoost.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "platform/sound/VirtualCard.h"
#include "platform/sound/WaveDevice.h"
#include "platform/win/UserInput.h"
#include "prefs/voiceboost/CRealTimeVoiceBoost.h"
#include "shell/view/CSndEditView.h"

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace platform::win;
namespace user = platform::win::user;

namespace {

TEST_F(ShellTest, RealTimeChangesDuringPlaybackAreNeverTorn)
{
    testsupport::TempDir card, files;
    setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
    LiveVoiceBoost.SetFactoryDefaults();
    LiveVoiceBoost.m_processingOn = 1;
    const std::string path = files.file("speech.wav");
    std::vector<uint8_t> data;
    for (int i = 0; i < 8000 * 30; ++i)
        testsupport::PutLE16(data, static_cast<uint16_t>((static_cast<int64_t>(i) * 7919 % 40000) - 20000));
    wavfixture::Write(path, 8000, 1, 16, data);

    CAudioObjectRecord player;
    ASSERT_EQ(player.OpenFile(path), 0);
    ASSERT_EQ(player.Play(), 0);

    // The worker refills as PlaybackThread does; a watcher takes snapshots as
    // a buffer does and checks that each microphone mode comes with its noise
    // suppression and each Defaults with all of its values.
    std::atomic<bool> stop { false };
    std::atomic<int> refills { 0 }, torn { 0 }, snapshots { 0 };
    std::thread worker([&] {
        while (!stop.load()) {
            if (player.ServicePlayback() == QL_END_OF_FILE) {
                player.StopPlaying();
                player.SeekToTime(0);
                player.Play();
            }
            ++refills;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread watcher([&] {
        while (!stop.load()) {
            const VoiceBoostValues v = LiveVoiceBoost.Snapshot();
            const bool micWhole = (v.m_farMic == 1 && v.m_noiseSuppression == 0.3f)
                || (v.m_farMic == 0 && v.m_noiseSuppression == 0.5f);
            const bool defaultsWhole = (v.m_speedUp == 0.55f) == (v.m_lowPassMedium == 6700.0f);
            if (!micWhole || !defaultsWhole)
                ++torn;
            ++snapshots;
        }
    });

    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    view.m_fileFormat.bitrateClass = 1;
    view.OnOptionsButton();
    CRealTimeVoiceBoost& dialog = *view.m_pRealTimeVoiceBoost;
    for (int i = 0; i < 300; ++i) {
        user::DragSlider(*dialog.GetDlgItem(1440), i % 101);
        user::Click(*dialog.GetDlgItem(i % 2 ? 1005 : 1006));
        // Speed Up and High Filter move together against Defaults.
        dialog.m_values[voiceboost::kSpeedUp] = 0.9f;
        dialog.m_values[voiceboost::kHighFilter] = 5000.0f;
        dialog.UpdateData(FALSE);
        user::DragSlider(*dialog.GetDlgItem(1448), (i * 7) % 101);
        user::ClickId(dialog, 1446);
    }
    stop = true;
    worker.join();
    watcher.join();
    player.StopPlaying();
    view.m_pRealTimeVoiceBoost.reset();
    FreeInlineVoiceBoost();
    unsetenv(sound::kVirtualCardVariable);
    LiveVoiceBoost.SetFactoryDefaults();
    EXPECT_GT(refills.load(), 10);
    EXPECT_GT(snapshots.load(), 100);
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
