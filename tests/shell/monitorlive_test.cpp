// Listening to the recording in progress on the virtual card and the virtual
// clock: Live playback starts a few seconds behind the recording point (at
// once, or at timer 10 when fewer seconds exist) and reads on into the growing
// file past the length it started with, while the recording goes on; the
// monitor dialog's read-back changes channel on a device that opens only once.
#include "TransportFixture.h"

#include "engine/mixer/CMixerControls.h"
#include "platform/win/UserInput.h"
#include "shell/dialogs/CMonitorDlg.h"

#include <filesystem>
#include <fstream>

#include <sndxio/stream.h>

namespace {

namespace user = platform::win::user;

class LiveMonitor : public RecordingSessionTest {
protected:
    void SetUp() override
    {
        RecordingSessionTest::SetUp();
        wavfixture::Write(card.file("input1.wav"), 22050, 1, 16, wavfixture::Bytes(Ramp(22050 * 40)));
        OpenView(EDITION_POMBREY);
        ApplyType(RECTYPE_MEETING);
        view->m_replaySeconds = 3.0;
        view->m_devices.playback.monitorDevice = sound::virtualcard::ListOutputs().at(1).name;
        view->m_pMixer = std::make_unique<CMixerControls>();
        view->m_pMixer->Init(view->m_devices.record.device.GetString(), view->m_devices.playback.device.GetString(), 0, 0);
        MakeFileAsNew(folder.file("Meeting 121726.wav"));
    }
    // Seconds a playback device has played so far; Live plays on the monitor
    // device, the card's second output.
    double Played(const char* device = "output2.wav")
    {
        AudioObject* s = AudioObjectOpenFile(card.file(device).c_str());
        if (!s)
            return 0.0;
        const double seconds = AudioObjectGetDuration(s);
        AudioObjectFree(s);
        return seconds;
    }
    // Playback runs behind the recording point and reads on past
    // `knownLength`, the file's length when it started; the recording keeps
    // going.
    void ExpectFollowing(double knownLength)
    {
        const double playedBefore = Played();
        Run(5000);
        EXPECT_EQ(view->m_isPlaying.load(), 1);
        EXPECT_EQ(view->m_isRecording.load(), 1);
        EXPECT_EQ(view->m_monitorMode.load(), 1);
        const double read = view->m_audio.GetPlayedTime();
        EXPECT_GT(read, knownLength + 0.5) << "reads on into the growing file";
        EXPECT_LT(read, CurrentTime.load()) << "never ahead of the recording";
        EXPECT_GT(Played(), playedBefore + 2.0) << "the card plays it";
    }
};

TEST_F(LiveMonitor, PlaysTheTailAtTwoAndAtTenSeconds)
{
    view->OnRecordButton();
    ASSERT_EQ(view->m_isRecording.load(), 1);

    // 2 s recorded, 3 s of pre-roll wanted: timer 10 starts it a second later,
    // from the recording point minus the pre-roll as the tick finds it.
    ASSERT_TRUE(RunUntil([] { return CurrentTime.load() >= 2.0; }, 5000));
    view->m_notes.InsertNote(1500, 0, "Call to order", "");
    view->RefreshNotesList(0);
    view->OnMonitorLive();
    EXPECT_EQ(view->m_listNotes.GetCurSel(), view->m_listNotes.GetCount() - 1) << "the last note is selected";
    EXPECT_EQ(view->m_isPlaying.load(), 0);
    ASSERT_EQ(view->TimerPeriod(CSndEditView::TIMER_REPLAY), 1000u);
    Run(1500);
    const double atTick = CurrentTime.load();
    ASSERT_GT(atTick, 3.0);
    ASSERT_TRUE(view->FireTimer(CSndEditView::TIMER_REPLAY));
    EXPECT_FALSE(view->IsTimerSet(CSndEditView::TIMER_REPLAY)) << "one shot";
    ASSERT_EQ(view->m_isPlaying.load(), 1) << "the tail plays";
    EXPECT_NEAR(view->m_playStart, atTick - 3.0, 0.1);
    ExpectFollowing(2.0);

    // Confidence while it plays stops it and goes to the selected note; Live
    // again at 10 s starts at once from 7 s behind.
    view->OnMonitorConfidence();
    EXPECT_EQ(view->m_monitorMode.load(), 2);
    EXPECT_EQ(view->m_isPlaying.load(), 0);
    EXPECT_NEAR(view->m_playStart, 1.5, 0.01) << "at the selected note";
    ASSERT_TRUE(RunUntil([] { return CurrentTime.load() >= 10.0; }, 12000));
    const double atLive = CurrentTime.load();
    view->OnMonitorLive();
    ASSERT_EQ(view->m_isPlaying.load(), 1);
    EXPECT_FALSE(view->IsTimerSet(CSndEditView::TIMER_REPLAY));
    EXPECT_NEAR(view->m_playStart, atLive - 3.0, 0.1);
    ExpectFollowing(atLive);

    // Live once more changes nothing: the same playback goes on.
    const double start = view->m_playStart;
    view->OnMonitorLive();
    EXPECT_EQ(view->m_isPlaying.load(), 1);
    EXPECT_EQ(view->m_playStart, start);
    EXPECT_FALSE(view->IsTimerSet(CSndEditView::TIMER_REPLAY));
}

// The monitor device opens only once, as a hardware device does: the
// read-back holds it, and a change of channel lets go of it before the
// read-back takes it again, so the sound goes on.
TEST_F(LiveMonitor, ReadbackOnADeviceThatOpensOnce)
{
    std::ofstream(card.file("opens-once")) << "\n";
    view->OnRecordButton();
    ASSERT_EQ(view->m_isRecording.load(), 1);
    view->OnMonitorButton();
    auto* dialog = static_cast<CMonitorDlg*>(view->m_pMonitorDlg);
    ASSERT_NE(dialog, nullptr);
    Run(1000);
    ASSERT_GT(Played(), 0.5);
    std::unique_ptr<sound::OutputDevice> other;
    sound::WaveFormat format { sound::kTagPcm, 1, 22050, 16, 2, 44100 };
    EXPECT_NE(sound::virtualcard::OpenOutput(card.path(), 2, format, other), sound::Result::Ok)
        << "nothing else gets the device";

    auto& list = static_cast<CComboBox&>(*dialog->GetDlgItem(IDC_MONITOR_DLG_CHANNEL_LIST));
    for (int entry : { 1, 2, 0 }) {
        SCOPED_TRACE(entry);
        user::Select(list, entry);
        EXPECT_EQ(dialog->m_channel, entry);
        Run(300);
        const double before = Played();
        Run(1500);
        EXPECT_GT(Played(), before + 1.0) << "the read-back plays again";
    }
}

} // namespace
