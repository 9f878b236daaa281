// The monitor modes and the "Monitor Audio" dialog on the virtual card and the
// virtual clock: the channel table and its meters, the read-back of a recorded
// channel on the monitor device, Off, the volume, Live and Confidence while
// recording and playing, the Speakers rules, and the playback line at start.
#include "TransportFixture.h"

#include "engine/mixer/CMixerControls.h"
#include "engine/voiceboost/LevelArrays.h"
#include "platform/sound/VirtualMixer.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/UserInput.h"
#include "shell/dialogs/CMonitorDlg.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace user = platform::win::user;

namespace {

int64_t WavFrames(const std::string& path)
{
    AudioObject* s = AudioObjectOpenFile(path.c_str());
    if (!s)
        return 0;
    const int64_t frames = static_cast<int64_t>(AudioObjectGetDuration(s) * 22050.0 + 0.5);
    AudioObjectFree(s);
    return frames;
}

class Monitor : public TransportTest {
protected:
    // A new Pombrey Meeting recording; the card's second output is the
    // monitor device; the view's mixer object lists the card.
    void NewRecording(int edition = EDITION_POMBREY)
    {
        input = Ramp(22050 * 30);
        wavfixture::Write(card.file("input1.wav"), 22050, 1, 16, wavfixture::Bytes(input));
        OpenView(edition);
        ApplyType(RECTYPE_MEETING);
        view->m_devices.playback.monitorDevice = sound::virtualcard::ListOutputs().at(1).name;
        view->m_pMixer = std::make_unique<CMixerControls>();
        view->m_pMixer->Init(view->m_devices.record.device.GetString(), view->m_devices.playback.device.GetString(), 0, 0);
        view->m_replaySeconds = 3.0;
        path = folder.file("Meeting 121726.wav");
        MakeFileAsNew(path);
    }
    void TearDown() override
    {
        for (const auto& f : failures)
            ADD_FAILURE() << f;
        TransportTest::TearDown();
    }
    CMonitorDlg* Dialog() { return static_cast<CMonitorDlg*>(view->m_pMonitorDlg); }
    CWnd& Item(int id) { return *Dialog()->GetDlgItem(id); }
    int MeterPos(int id) { return static_cast<CProgressCtrl&>(Item(id)).GetPos(); }
    void StopRecording()
    {
        script->Expect("Tamberlyn Confirmation", "Do you want to stop recording?", IDYES);
        view->OnStopButton();
    }

    std::vector<int16_t> input;
    std::string path;
};

TEST_F(Monitor, MeterLevelsAndVolumeScale)
{
    struct Case {
        unsigned peak;
        int level;
    };
    for (const Case& c : { Case { 0, 40 }, Case { 20, 40 }, Case { 21, 26 }, Case { 1000, 60 }, Case { 32767, 90 } })
        EXPECT_EQ(CMonitorDlg::MeterLevel(c.peak), c.level) << c.peak;
    EXPECT_EQ(CMonitorDlg::VolumeOfPosition(0), 0);
    EXPECT_EQ(CMonitorDlg::VolumeOfPosition(50), 32767);
    EXPECT_EQ(CMonitorDlg::VolumeOfPosition(100), 65535);
}

TEST_F(Monitor, OpensOnlyWhileRecordingAndOnce)
{
    NewRecording();
    view->OnMonitorButton();
    EXPECT_EQ(view->m_pMonitorDlg, nullptr) << "no recording runs";
    view->OnRecordButton();
    ASSERT_EQ(view->m_isRecording.load(), 1);
    view->OnMonitorButton();
    CWnd* first = view->m_pMonitorDlg;
    ASSERT_NE(first, nullptr);
    view->OnMonitorButton();
    EXPECT_EQ(view->m_pMonitorDlg, first);
    EXPECT_EQ(Dialog()->GetWindowText().str(), "Monitor Audio");
    for (const std::string& p : platform::win::CheckLayout(*Dialog(), "shell_dialog288").problems)
        ADD_FAILURE() << p;
    StopRecording();
    EXPECT_EQ(view->m_pMonitorDlg, nullptr) << "Stop removes the dialog";
}

// The channel entries: what each reads back and which level its meters show.
TEST_F(Monitor, ChannelTableAndMeters)
{
    NewRecording();
    view->OnRecordButton();
    view->OnMonitorButton();
    ASSERT_NE(Dialog(), nullptr);
    auto& list = static_cast<CComboBox&>(Item(IDC_MONITOR_DLG_CHANNEL_LIST));
    ASSERT_GE(list.GetCount(), 3);
    CString text;
    list.GetLBText(2, text);
    EXPECT_EQ(text.str(), "Right");

    struct Case {
        int entry, pair, side;
        unsigned left0, right0, left1, right1;
        int lower, upper;
    };
    const Case cases[] = {
        // Stereo: both meters, right above, left below.
        { 0, 0, 0, 20, 32767, 0, 0, 40, 90 },
        { 1, 0, 1, 32767, 21, 0, 0, 90, 0 },
        { 2, 0, 2, 20, 32767, 0, 0, 90, 0 },
        // "Chan. 1" and "Chan. 2": the second recorder's sides.
        { 3, 1, 1, 0, 0, 32767, 20, 90, 0 },
        { 4, 1, 2, 0, 0, 20, 21, 40, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        view->StopChannelMonitor(Dialog()->m_channel);
        Dialog()->m_channel = c.entry;
        view->StartChannelMonitor(c.entry);
        EXPECT_EQ(view->m_playChannelPair, c.pair);
        EXPECT_EQ(view->m_playChannelSide, c.side);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(view->m_recordArray.At(r)->IsReadbackOn(), r == c.pair ? 1 : 0) << "recorder " << r;
        LevelLeft[0] = static_cast<uint16_t>(c.left0);
        LevelRight[0] = static_cast<uint16_t>(c.right0);
        LevelLeft[1] = static_cast<uint16_t>(c.left1);
        LevelRight[1] = static_cast<uint16_t>(c.right1);
        ASSERT_TRUE(Dialog()->FireTimer(CMonitorDlg::kMeterTimer));
        EXPECT_EQ(MeterPos(IDC_MONITOR_DLG_LOWER_METER), c.lower);
        EXPECT_EQ(MeterPos(IDC_MONITOR_DLG_UPPER_METER), std::max(c.upper, 40)) << "the meter's bottom is 40";
    }
    // The last channel is what the next opening starts with.
    view->StopChannelMonitor(4);
    EXPECT_EQ(view->m_channelIndex, 4);
    for (int i = 0; i < 2; ++i)
        LevelLeft[i] = LevelRight[i] = 0;
    StopRecording();
}

// The recorded channel reaches the monitor device while it records; Off ends
// the read-back at once and the dialog goes at the next UI tick.
TEST_F(Monitor, ReadbackPlaysTheRecordingAndOffStopsIt)
{
    NewRecording();
    view->OnRecordButton();
    ASSERT_EQ(view->m_isRecording.load(), 1);
    view->OnMonitorButton();
    ASSERT_NE(Dialog(), nullptr);
    Run(3000);
    const std::string monitor = card.file("output2.wav");
    EXPECT_GT(WavFrames(monitor), 22050) << "the monitor device plays the recording";

    user::ClickId(*Dialog(), IDOK);
    EXPECT_EQ(view->m_recordArray.At(0)->IsReadbackOn(), 0) << "Off stops read-back at once";
    EXPECT_EQ(view->m_monitorShown.load(), 1);
    EXPECT_NE(view->m_pMonitorDlg, nullptr) << "the window stays until the UI tick";
    const int64_t atOff = WavFrames(monitor);
    Run(2000);
    EXPECT_LE(WavFrames(monitor), atOff + 22050 / 2) << "nothing more is played after Off";
    view->FireTimer(CSndEditView::TIMER_UI_TICK);
    EXPECT_EQ(view->m_pMonitorDlg, nullptr);
    EXPECT_EQ(view->m_monitorShown.load(), 0);
    StopRecording();
}

// A change of channel closes the old output (the worker held) before the new
// one opens; read-back goes on without a failure.
TEST_F(Monitor, AChannelChangeClosesTheOldOutputFirst)
{
    NewRecording();
    view->OnRecordButton();
    view->OnMonitorButton();
    ASSERT_NE(Dialog(), nullptr);
    Run(1000);
    auto& list = static_cast<CComboBox&>(Item(IDC_MONITOR_DLG_CHANNEL_LIST));
    user::Select(list, 1);
    EXPECT_EQ(Dialog()->m_channel, 1);
    EXPECT_EQ(view->m_recordArray.At(0)->IsReadbackOn(), 1);
    Run(1000);
    user::Select(list, 2);
    EXPECT_EQ(view->m_playChannelSide, 2);
    EXPECT_EQ(view->m_recordArray.At(0)->IsReadbackOn(), 1);
    Run(1000);
    // The device was closed and opened again without a failure box.
    EXPECT_GT(WavFrames(card.file("output2.wav")), 0);
    StopRecording();
}

TEST_F(Monitor, ListDroppedKeepsTheFocus)
{
    NewRecording();
    view->OnRecordButton();
    view->OnMonitorButton();
    ASSERT_NE(Dialog(), nullptr);
    // The list's popup opening reports CBN_DROPDOWN.
    auto& list = static_cast<CComboBox&>(Item(IDC_MONITOR_DLG_CHANNEL_LIST));
    list.EnableWindow(TRUE);
    list.ShowDropDown(TRUE);
    EXPECT_EQ(Dialog()->m_listDropped, 1);
    list.ShowDropDown(FALSE);
    Dialog()->OnChannelChange();
    EXPECT_EQ(Dialog()->m_listDropped, 0);
    StopRecording();
}

TEST_F(Monitor, OpensAtTheMainWindowPlusTheOffsetAndClampsTheOffset)
{
    NewRecording();
    view->OnRecordButton();
    CRect main;
    frame->GetWindowRect(&main);

    view->m_monitorOffset = CPoint(40, 30);
    view->OnMonitorButton();
    CRect d;
    Dialog()->GetWindowRect(&d);
    EXPECT_EQ(d.left, main.left + 40);
    EXPECT_EQ(d.top, main.top + 30);
    view->DestroyMonitorDialog();

    // Past the screen's right edge: half the screen width; above its top:
    // level with the main window. The offset keeps what was used.
    view->m_monitorOffset = CPoint(ScreenWidth, -main.top - 50);
    view->OnMonitorButton();
    Dialog()->GetWindowRect(&d);
    EXPECT_EQ(d.left, ScreenWidth / 2);
    EXPECT_EQ(d.top, main.top);
    EXPECT_EQ(view->m_monitorOffset.x, ScreenWidth / 2 - main.left);
    EXPECT_EQ(view->m_monitorOffset.y, 0);
    StopRecording();
}

// Live follows the recording a few seconds behind; before those seconds
// exist it waits one second (timer 10) and never starts before 0 s.
TEST_F(Monitor, LiveAtTwoAndAtTenSeconds)
{
    NewRecording();
    view->OnRecordButton();
    ASSERT_EQ(view->m_isRecording.load(), 1);
    Run(2000);
    view->OnMonitorLive();
    EXPECT_EQ(view->m_monitorMode.load(), 1);
    EXPECT_EQ(view->GetCheckedRadioButton(1408, 1411), 1409);
    EXPECT_FALSE(view->m_checkSpeakers.IsWindowEnabled());
    EXPECT_FALSE(view->m_checkZoom.IsWindowEnabled());
    EXPECT_EQ(view->TimerPeriod(CSndEditView::TIMER_REPLAY), 1000u);
    CurrentTime = 2.5; // the tick finds fewer seconds than the pre-roll
    ASSERT_TRUE(view->FireTimer(CSndEditView::TIMER_REPLAY));
    EXPECT_FALSE(view->IsTimerSet(CSndEditView::TIMER_REPLAY)) << "one shot";
    EXPECT_GE(view->m_playStart, 0.0) << "never before the recording's start";

    view->OnMonitorConfidence();
    EXPECT_EQ(view->m_monitorMode.load(), 2);
    Run(8000);
    view->OnMonitorLive();
    EXPECT_EQ(view->m_monitorMode.load(), 1);
    EXPECT_FALSE(view->IsTimerSet(CSndEditView::TIMER_REPLAY)) << "enough recorded: the replay starts at once";
    // Twice: nothing more happens.
    view->OnMonitorLive();
    EXPECT_FALSE(view->IsTimerSet(CSndEditView::TIMER_REPLAY));
    StopRecording();
}

TEST_F(Monitor, ConfidenceWhilePlayingStopsAndGoesToTheNote)
{
    NewRecording();
    view->OnRecordButton();
    Run(4000);
    StopRecording();
    view->OnPlayButton();
    ASSERT_EQ(view->m_isPlaying.load(), 1);
    view->m_monitorMode = 1;
    view->OnMonitorConfidence();
    EXPECT_EQ(view->m_monitorMode.load(), 2);
    EXPECT_EQ(view->m_isPlaying.load(), 0);
    EXPECT_EQ(view->GetCheckedRadioButton(1408, 1411), 1410);
    EXPECT_TRUE(view->m_checkSpeakers.IsWindowEnabled());
    EXPECT_TRUE(view->m_checkZoom.IsWindowEnabled());
    view->OnMonitorConfidence(); // already on: nothing
    EXPECT_EQ(view->m_monitorMode.load(), 2);
}

// With Speakers checked, Live and the monitor dialog uncheck it, take the
// saved playback device back and disable it; Confidence enables it again.
TEST_F(Monitor, SpeakersRules)
{
    NewRecording();
    const CString saved = view->m_devices.playback.device;
    view->m_savedPlaybackDevice = saved;
    auto checkSpeakers = [&] {
        view->m_devices.playback.device = "Speakers";
        view->m_bSpeakers = 1;
        view->m_checkSpeakers.SetCheck(1);
    };
    checkSpeakers();
    view->OnMonitorLive();
    EXPECT_EQ(view->m_checkSpeakers.GetCheck(), 0);
    EXPECT_EQ(view->m_bSpeakers, 0);
    EXPECT_EQ(view->m_devices.playback.device.str(), saved.str());
    EXPECT_FALSE(view->m_checkSpeakers.IsWindowEnabled());
    view->OnMonitorConfidence();
    EXPECT_TRUE(view->m_checkSpeakers.IsWindowEnabled());
    EXPECT_EQ(view->m_checkSpeakers.GetCheck(), 0);

    view->OnRecordButton();
    checkSpeakers();
    view->OnMonitorButton();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(view->m_checkSpeakers.GetCheck(), 0);
    EXPECT_EQ(view->m_devices.playback.device.str(), saved.str());
    EXPECT_FALSE(view->m_checkSpeakers.IsWindowEnabled());
    StopRecording();
}

// A monitor device that cannot be opened: the boxes of the recorder that reads
// back reach the screen through the view, once, and the recording goes on.
TEST_F(Monitor, AMonitorDeviceThatWillNotOpenIsReportedAndTheRecordingGoesOn)
{
    constexpr int kRecordButton = 1122, kMonitorButton = 1482;
    NewRecording();
    // The monitor device's file is a folder: the device cannot be opened.
    std::filesystem::create_directory(card.file("output2.wav"));
    user::ClickId(*view, kRecordButton);
    ASSERT_EQ(view->m_isRecording.load(), 1);
    script->Expect("Tamberlyn Error", "Failed (6) opening specified sound card (1) for playback of this file.", IDOK);
    script->Expect("Tamberlyn Error", "Readback stopped: the recording goes on without it.", IDOK);
    user::ClickId(*view, kMonitorButton);
    ASSERT_NE(Dialog(), nullptr);
    Run(3000);
    EXPECT_TRUE(script->AllAnswered()) << "both boxes were shown";
    EXPECT_EQ(view->m_recordArray.At(0)->IsReadbackOn(), 0);
    EXPECT_EQ(view->m_isRecording.load(), 1);
    const auto size = std::filesystem::file_size(path);
    Run(1000);
    EXPECT_GT(std::filesystem::file_size(path), size) << "the recording goes on";
    StopRecording();
}

// The value of a control in a virtual mixer's state file, -1 when absent.
long ControlValue(const std::string& file, const std::string& name)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("\"" + name + "\"");
        if (at != std::string::npos)
            return std::stol(line.substr(line.find_last_of(' ') + 1), nullptr, 0);
    }
    return -1;
}

std::string FileText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The playback line is raised to full and the speakers to 4369 only when its
// volume was read and is below full; without a playback line nothing changes.
TEST_F(Monitor, PlaybackLineAtStart)
{
    const std::string state = sound::virtualmixer::StateFile(card.path(), false, 0).string();
    struct Case {
        const char* name;
        const char* file; // "" : the default topology
        long wave, master;
    };
    const Case cases[] = {
        { "below full", "", 65535, 4369 },
        { "at full",
          "destination 0x4 \"Speakers\" 2\ncontrol volume \"Master Volume\" 30000\ncontrol mute \"Master Mute\" 1\n"
          "source 0x1008 \"Wave\"\ncontrol volume \"Wave Volume\" 65535\n",
          65535, 30000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(state);
        if (*c.file)
            std::ofstream(state) << c.file;
        NewRecording();
        view->ResetRecordingMixer();
        EXPECT_EQ(ControlValue(state, "Wave Volume"), c.wave);
        EXPECT_EQ(ControlValue(state, "Master Volume"), c.master);
        EXPECT_EQ(ControlValue(state, "Master Mute"), 0);
        CloseView();
    }

    const std::string noLine = "destination 0x4 \"Speakers\" 2\ncontrol volume \"Master Volume\" 30000\n"
                               "control mute \"Master Mute\" 0\n";
    std::ofstream(state) << noLine;
    NewRecording();
    view->ResetRecordingMixer();
    EXPECT_EQ(FileText(state), noLine) << "no playback line: nothing is set";
    view->m_pMixer.reset();
    view->ResetRecordingMixer(); // no mixer object: nothing
}

} // namespace
