// The transport on the virtual card and the virtual clock, with the real
// workers and ticker: a take recorded, stopped and played to its end sample
// for sample, a second take appended; play from the positions around the end
// of a file; jumps that would leave the file; the stop after a size limit and
// the quiet stop; the stop question answered No; the unstable-driver exit;
// the playback channel chosen in the combo and toggled left and right.
#include "TransportFixture.h"

#include "engine/voiceboost/LevelArrays.h"
#include "platform/win/UserInput.h"

#include <QDialog>

namespace {

// The 16-bit samples of a WAV file (the view's recordings and the card's output).
std::vector<int16_t> ReadWav16(const std::string& path)
{
    std::vector<int16_t> out;
    AudioObject* s = AudioObjectOpenFile(path.c_str());
    if (!s)
        return out;
    int32_t buf[4096];
    for (;;) {
        int64_t got = 0;
        const int code = AudioObjectRead(s, buf, 4096, &got);
        for (int64_t i = 0; i < got; ++i)
            out.push_back(static_cast<int16_t>(buf[i] >> 16));
        if (code != QL_SUCCESS || got == 0)
            break;
    }
    AudioObjectFree(s);
    return out;
}

// The note whose title starts with `title`; its time, or -1.
int64_t NoteTime(const CBookmarks& notes, const std::string& title)
{
    for (const auto& n : notes.Notes())
        if (n.title.rfind(title, 0) == 0)
            return n.timeMs;
    return -1;
}

class Transport : public TransportTest {
protected:
    // A new Meeting recording in the Pombrey edition, the card's first input
    // holding `inputSeconds` of a ramp at the type's quality.
    void NewMeeting(int inputSeconds)
    {
        input = Ramp(22050 * inputSeconds);
        wavfixture::Write(card.file("input1.wav"), 22050, 1, 16, wavfixture::Bytes(input));
        OpenView(EDITION_POMBREY);
        ApplyType(RECTYPE_MEETING);
        path = folder.file("Meeting 121726.wav");
        MakeFileAsNew(path);
    }
    void ExpectStopQuestion(int answer)
    {
        script->Expect("Tamberlyn Confirmation", "Do you want to stop recording?", answer);
    }
    void ExpectIdle()
    {
        EXPECT_EQ(view->m_fileState, 1);
        EXPECT_EQ(view->m_transport.m_canRecord.load(), 1);
        EXPECT_EQ(view->m_transport.m_canPlay.load(), 1);
        EXPECT_EQ(view->m_transport.m_canStop.load(), 0);
        EXPECT_EQ(view->m_transport.m_canPause.load(), 0);
        EXPECT_EQ(view->m_isPlaying.load(), 0);
        EXPECT_EQ(view->m_isRecording.load(), 0);
    }

    std::vector<int16_t> input;
    std::string path;
};

// The first block New writes before any take.
constexpr size_t kNewBlock = 128;

TEST_F(Transport, RecordStopAndPlayToTheEndKeepEverySample)
{
    NewMeeting(30);
    view->OnRecordButton();
    ASSERT_EQ(view->m_isRecording.load(), 1);
    EXPECT_EQ(view->m_fileState, 2);
    // The start note at the length before the take plus 1 ms (a start so near
    // the beginning counts as the beginning).
    EXPECT_EQ(NoteTime(view->m_notes, "Start Recording"), 0);
    Run(10000);

    ExpectStopQuestion(IDYES);
    view->OnStopButton();
    ASSERT_EQ(view->m_isRecording.load(), 0);
    const std::vector<int16_t> recording = ReadWav16(path);
    ASSERT_GT(recording.size(), kNewBlock + 22050 * 9);
    const size_t taken = recording.size() - kNewBlock;
    EXPECT_TRUE(std::all_of(recording.begin(), recording.begin() + kNewBlock, [](int16_t v) { return v == 0; }));
    EXPECT_TRUE(std::equal(recording.begin() + kNewBlock, recording.end(), input.begin()))
        << "the take is the input's first " << taken << " samples";
    // The stop note at the file's length in whole milliseconds (the position
    // it is read from may still count the last block's rounding: within 1 ms).
    const double d = static_cast<double>(recording.size()) / 22050.0;
    EXPECT_NEAR(NoteTime(view->m_notes, "Stop Recording"), static_cast<int64_t>(d * 1000.0), 1);

    view->OnPlayButton();
    ASSERT_EQ(view->m_isPlaying.load(), 1);
    ASSERT_TRUE(RunUntil([&] { return view->m_isPlaying.load() == 0; }, 30000));
    // Playback starts at 0.001 s and runs to the end.
    const std::vector<int16_t> played = ReadWav16(card.file("output1.wav"));
    const size_t start = static_cast<size_t>(0.001 * 22050);
    ASSERT_EQ(played.size(), recording.size() - start);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), recording.begin() + static_cast<std::ptrdiff_t>(start)))
        << "the output is the recording from the play start, not a frame before";
    // The take as played: every sample of it, in order, behind the silence of
    // New's first block.
    const auto firstSound = std::find_if(played.begin(), played.end(), [](int16_t v) { return v != 0; });
    ASSERT_NE(firstSound, played.end());
    const size_t heard = static_cast<size_t>(played.end() - firstSound);
    ASSERT_GT(heard, taken - 22050 / 10);
    EXPECT_TRUE(std::equal(firstSound, played.end(), recording.begin() + kNewBlock));
    ExpectIdle();

    // A second take is appended behind the first.
    view->OnRecordButton();
    ASSERT_EQ(view->m_isRecording.load(), 1);
    Run(3000);
    ExpectStopQuestion(IDYES);
    view->OnStopButton();
    const std::vector<int16_t> both = ReadWav16(path);
    ASSERT_GT(both.size(), recording.size() + 22050 * 2);
    EXPECT_TRUE(std::equal(recording.begin(), recording.end(), both.begin()));
    EXPECT_TRUE(std::equal(both.begin() + recording.size(), both.end(), input.begin()));
    EXPECT_TRUE(script->AllAnswered());
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

TEST_F(Transport, StopAnsweredNoRecordsOnWithItsTick)
{
    NewMeeting(20);
    view->OnRecordButton();
    ASSERT_EQ(view->m_isRecording.load(), 1);
    Run(1000);
    ExpectStopQuestion(IDNO);
    view->OnStopButton();
    EXPECT_EQ(view->m_isRecording.load(), 1);
    EXPECT_EQ(view->TimerPeriod(CSndEditView::TIMER_UI_TICK), 250u);
    const size_t before = std::filesystem::file_size(path);
    Run(1000);
    EXPECT_GT(std::filesystem::file_size(path), before + 22050);
    ExpectStopQuestion(IDYES);
    view->OnStopButton();
    EXPECT_EQ(view->m_isRecording.load(), 0);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// The record worker names the card of an overrun from the device names the
// take started with, copied when the worker was handed its settings, never
// from the view's strings that the preferences may be changing meanwhile.
TEST_F(Transport, TheRecordWorkerNamesTheDevicesTheTakeStartedWith)
{
    NewMeeting(20);
    view->m_devices.record.arrayNames[0] = "Bench";
    const std::string main = view->m_devices.record.device.str();
    view->OnRecordButton();
    ASSERT_EQ(view->m_isRecording.load(), 1);
    view->m_devices.record.device = "Changed";
    view->m_devices.record.arrayNames[0] = "Changed too";
    EXPECT_EQ(view->m_workerHost.RecordDeviceName(0), main);
    EXPECT_EQ(view->m_workerHost.RecordDeviceName(1), "Bench");
    EXPECT_EQ(view->m_workerHost.RecordDeviceName(CSndEditView::kArrayNameCount + 1), "");
    view->m_devices.record.device = main;
    ExpectStopQuestion(IDYES);
    view->OnStopButton();
    EXPECT_EQ(view->m_isRecording.load(), 0);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// The stop question's timer puts a box the window manager placed elsewhere
// back under the Stop button, level with the view's left edge.
TEST_F(Transport, TheStopQuestionIsMovedUnderTheStopButton)
{
    NewMeeting(5);
    CRect form, stop;
    view->GetWindowRect(&form);
    view->GetDlgItem(1121)->GetWindowRect(&stop);
    QDialog box;
    box.setWindowTitle("Tamberlyn Confirmation");
    box.show();
    box.move(form.left + 300, 5);
    view->SetTimer(CSndEditView::TIMER_PLACE_CONFIRM, 10);
    ASSERT_TRUE(view->FireTimer(CSndEditView::TIMER_PLACE_CONFIRM));
    EXPECT_EQ(box.pos(), QPoint(form.left, stop.bottom));
    EXPECT_FALSE(view->IsTimerSet(CSndEditView::TIMER_PLACE_CONFIRM));
    // No box shown: nothing to move.
    box.hide();
    view->SetTimer(CSndEditView::TIMER_PLACE_CONFIRM, 10);
    EXPECT_TRUE(view->FireTimer(CSndEditView::TIMER_PLACE_CONFIRM));
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

TEST_F(Transport, ASizeLimitStopNotesTheWarningThenTheStop)
{
    NewMeeting(20);
    view->OnRecordButton();
    ASSERT_EQ(view->m_isRecording.load(), 1);
    Run(2000);
    // The disk fills: the recording poll reports the file as too big, and the
    // stop that follows asks nothing. The cap goes down with the count: the
    // status refresh works the count out again from the cap at every tick.
    view->m_fileCapSeconds = static_cast<int>(view->RecordArrayGetDuration()) + 1;
    view->m_secondsRemaining = 1;
    script->Expect("Tamberlyn Warning",
        "Your file has become too large.  Recording has been stopped.\nYou may start recording to a new file name if "
        "you wish to continue.",
        IDOK);
    ASSERT_TRUE(RunUntil([&] { return view->m_isRecording.load() == 0; }, 2000));
    const int64_t warning = NoteTime(view->m_notes, "Warning: File Too Big!");
    const int64_t stop = NoteTime(view->m_notes, "Stop Recording");
    ASSERT_GE(warning, 0);
    EXPECT_EQ(stop, warning + 1);
    // Sorted by time, the warning comes first.
    std::vector<std::string> order;
    for (const auto& n : view->m_notes.Notes())
        order.push_back(n.title.substr(0, 8));
    EXPECT_LT(std::find(order.begin(), order.end(), "Warning:"), std::find(order.begin(), order.end(), "Stop Rec"));
    EXPECT_TRUE(script->AllAnswered());
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

TEST_F(Transport, AQuietStopAsksNothingNotesThePauseAndKeepsThePlace)
{
    NewMeeting(20);
    view->OnRecordButton();
    Run(2000);
    view->StopOrStopPlayback(1, 1);
    EXPECT_EQ(view->m_isRecording.load(), 0);
    const double end = view->m_audio.GetDuration();
    EXPECT_NEAR(view->m_audio.GetCurrentTime(), end, 0.01);
    bool paused = false;
    for (const auto& n : view->m_notes.Notes())
        paused = paused || (n.title.rfind("Stop Recording", 0) == 0 && n.title.find("Paused") != std::string::npos);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(script->Seen().empty());
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// The channel combo's choice: the side and pair that play and the label the
// read-back notes carry; a choice while playing restarts from the play start
// on the chosen side; while recording only the label changes.
TEST_F(Transport, TheChannelChoiceSetsSideLabelAndRestartsPlayback)
{
    OpenView(EDITION_POMBREY);
    ApplyType(RECTYPE_MEETING_2CH);
    std::vector<int16_t> both;
    for (int16_t v : Ramp(22050 * 5)) {
        both.push_back(v);
        both.push_back(1000);
    }
    path = folder.file("stereo.wav");
    wavfixture::Write(path, 22050, 2, 16, wavfixture::Bytes(both));
    OpenRecording(path);
    view->m_comboChannel.ResetContent();
    for (const char* entry : { "Stereo", "Left", "Right", "Chan. 1", "Chan. 2", "Chan. 3", "Chan. 4" })
        view->m_comboChannel.AddString(entry);

    struct Case {
        int index, pair, side;
        const char* label;
    };
    for (const Case& c : { Case { 1, 0, 1, "(Left Mix Channel)" }, Case { 2, 0, 2, "(Right Mix Channel)" },
             Case { 5, 2, 1, "(Channel 3)" }, Case { 6, 2, 2, "(Channel 4)" }, Case { 0, 0, 0, "(Stereo Mix)" } }) {
        SCOPED_TRACE(c.index);
        platform::win::user::Select(view->m_comboChannel, c.index);
        EXPECT_EQ(view->m_channelIndex, c.index);
        EXPECT_EQ(view->m_playChannelPair, c.pair);
        EXPECT_EQ(view->m_playChannelSide, c.side);
        EXPECT_EQ(view->m_stereoMixName, c.label);
    }

    // Playing: the choice of the right side restarts playback on it.
    view->PlayFrom(1.0);
    ASSERT_EQ(view->m_isPlaying.load(), 1);
    Run(500);
    platform::win::user::Select(view->m_comboChannel, 2);
    EXPECT_EQ(view->m_isPlaying.load(), 1);
    Run(1000);
    view->StopPlaybackOnly();
    const std::vector<int16_t> played = ReadWav16(card.file("output1.wav"));
    ASSERT_GT(played.size(), 22050u);
    EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](int16_t v) { return v == 1000 || v == 0; }));

    // Recording (the flag alone: nothing else is read): the label follows the
    // choice, the side does not.
    view->m_isRecording = 1;
    platform::win::user::Select(view->m_comboChannel, 1);
    view->m_isRecording = 0;
    EXPECT_EQ(view->m_stereoMixName, "(Left Mix Channel)");
    EXPECT_EQ(view->m_playChannelSide, 2);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// The left/right toggle of a two-channel recording, from the command and from
// the foot pedal's message: the side it picks is the one that plays.
TEST_F(Transport, TheLeftRightTogglePlaysOneSideOnBoth)
{
    OpenView(EDITION_POMBREY);
    ApplyType(RECTYPE_MEETING_2CH);
    ASSERT_EQ(view->RecordArrayGetRecordChannels(), 2);
    // Left a ramp, right a steady 1000.
    const std::vector<int16_t> left = Ramp(22050 * 5);
    std::vector<int16_t> both;
    for (int16_t v : left) {
        both.push_back(v);
        both.push_back(1000);
    }
    path = folder.file("stereo.wav");
    wavfixture::Write(path, 22050, 2, 16, wavfixture::Bytes(both));
    OpenRecording(path);

    struct Case {
        int feature, channels, canPlay, playing;
        bool enabled;
    };
    for (const Case& c : { Case { 1, 2, 1, 0, true }, Case { 1, 2, 0, 1, true }, Case { 1, 2, 0, 0, false },
             Case { 0, 2, 1, 0, false }, Case { 1, 1, 1, 0, false } }) {
        SCOPED_TRACE(testing::Message() << c.feature << c.channels << c.canPlay << c.playing);
        FeatureLeftRight = c.feature;
        view->m_recordArray.At(0)->CloseFile();
        view->m_recordArray.At(0)->SetRecordChannels(c.channels);
        view->m_transport.m_canPlay = c.canPlay;
        view->m_isPlaying = c.playing;
        CCmdUI ui(32868);
        EXPECT_TRUE(ui.DoUpdate(frame.get()));
        EXPECT_EQ(ui.m_enabled, c.enabled);
    }
    FeatureLeftRight = 1;
    view->m_recordArray.At(0)->SetRecordChannels(2);
    view->m_transport.SetFileOpened();
    view->m_isPlaying = 0;

    // Plays a second and gives the frames the card played.
    auto playSecond = [&] {
        view->PlayFrom(1.0);
        EXPECT_EQ(view->m_isPlaying.load(), 1);
        Run(1000);
        view->StopPlaybackOnly();
        return ReadWav16(card.file("output1.wav"));
    };
    ASSERT_TRUE(frame->RunCommand(32868));
    EXPECT_EQ(view->m_playChannelSide, 1);
    EXPECT_EQ(view->m_channelIndex, 1);
    EXPECT_EQ(view->m_comboChannel.GetCurSel(), 1);
    std::vector<int16_t> played = playSecond();
    ASSERT_GT(played.size(), 22050u);
    bool sameOnBoth = true;
    size_t ramp = 0;
    for (size_t i = 0; i + 1 < played.size(); i += 2) {
        sameOnBoth = sameOnBoth && played[i] == played[i + 1];
        ramp += played[i] != 1000 && played[i] != 0;
    }
    EXPECT_TRUE(sameOnBoth);
    EXPECT_GT(ramp, 22050u / 2) << "the left side's ramp on both";

    view->SendMessage(RegisterWindowMessage("TOGGLE_LR_MESSAGENAME"));
    EXPECT_EQ(view->m_playChannelSide, 2);
    EXPECT_EQ(view->m_comboChannel.GetCurSel(), 2);
    played = playSecond();
    ASSERT_GT(played.size(), 22050u);
    EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](int16_t v) { return v == 1000 || v == 0; }));
    EXPECT_GT(std::count(played.begin(), played.end(), int16_t(1000)), 22050);

    // Disabled, the command does nothing.
    FeatureLeftRight = 0;
    EXPECT_FALSE(frame->RunCommand(32868));
    EXPECT_EQ(view->m_playChannelSide, 2);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// A recording of 65.7 s, opened and idle.
class PlayFromEnd : public Transport {
protected:
    void OpenLongFile()
    {
        OpenView(EDITION_POMBREY);
        ApplyType(RECTYPE_MEETING);
        path = folder.file("long.wav");
        wavfixture::Write(path, 22050, 1, 16, wavfixture::Bytes(Ramp(static_cast<int64_t>(22050 * 65.7))));
        OpenRecording(path);
    }
    void Stop()
    {
        view->StopPlaybackOnly();
        ASSERT_EQ(view->m_isPlaying.load(), 0);
    }
};

TEST_F(PlayFromEnd, PositionsAroundTheEndOfAFile)
{
    OpenLongFile();
    // 65 whole seconds lie below 65.7 s.
    view->PlayFrom(65.7);
    EXPECT_EQ(view->m_isPlaying.load(), 0);
    EXPECT_EQ(view->m_atEndOfFile.load(), 1);
    EXPECT_EQ(view->m_strStatus, "End Of File");

    // Less than a second left after a take: the take plays from its start.
    view->m_enableUndo = 1;
    view->m_undoAvailable = 1;
    view->m_positionMoved = 0;
    view->m_audio.SetStartMark(22050 * 50);
    view->PlayFrom(64.5);
    EXPECT_EQ(view->m_isPlaying.load(), 1);
    // The position is the reader's, a buffer ahead of the take's start.
    EXPECT_GE(view->m_position, 50.0);
    EXPECT_LT(view->m_position, 51.0);
    Stop();

    // After a jump the same place is the end of the file...
    view->m_positionMoved = 1;
    view->PlayFrom(64.5);
    EXPECT_EQ(view->m_isPlaying.load(), 0);
    EXPECT_EQ(view->m_atEndOfFile.load(), 1);

    // ... and a minute earlier plays from there.
    view->PlayFrom(60.0);
    EXPECT_EQ(view->m_isPlaying.load(), 1);
    EXPECT_EQ(view->m_atEndOfFile.load(), 0);
    EXPECT_GE(view->m_position, 60.0);
    EXPECT_LT(view->m_position, 61.0);
    Stop();
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

TEST_F(PlayFromEnd, InTheFollowingEditionTheLastSecondPlaysOn)
{
    InitTamberlynFeatures(EDITION_VANTREL);
    OpenLongFile();
    InitTamberlynFeatures(EDITION_VANTREL);
    view->m_positionMoved = 1;
    view->PlayFrom(64.5);
    EXPECT_EQ(view->m_isPlaying.load(), 1);
    Stop();
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

TEST_F(PlayFromEnd, JumpsStopAtTheEdgesOfTheFile)
{
    OpenLongFile();
    view->m_audio.SeekToTime(3.0);
    view->JumpBack();
    EXPECT_EQ(view->m_audio.GetCurrentFrame(), 0);
    EXPECT_EQ(view->m_positionMoved, 1);
    view->m_audio.SeekToTime(60.0);
    view->JumpForward();
    EXPECT_EQ(view->m_audio.GetCurrentFrame(), static_cast<int64_t>(22050 * 65.7));
    // While playing, a jump back plays on from the new place.
    view->m_audio.SeekToTime(30.0);
    view->PlayFrom(30.0);
    ASSERT_EQ(view->m_isPlaying.load(), 1);
    Run(500);
    view->JumpBack();
    EXPECT_EQ(view->m_isPlaying.load(), 1);
    EXPECT_NEAR(view->m_position, 20.0, 1.0);
    Stop();
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

TEST_F(PlayFromEnd, TheThreeHundredAndFirstStopOnTheOldSystemQuits)
{
    m_metrics.os.major = 4;
    OpenLongFile();
    ASSERT_EQ(view->m_osVersion.dwMajorVersion, 4u);
    view->m_playbackStopCount = 299;
    view->PlayFrom(10.0);
    Stop();
    EXPECT_EQ(view->m_playbackStopCount, 300);
    EXPECT_EQ(process.quitCalls.load(), 0);
    script->Expect("Tamberlyn Warning",
        "Warning - The Windows sound card driver has become unstable.\nTamberlyn will now exit.  If you start "
        "Tamberlyn again, it will return to where you left off.",
        IDOK);
    view->PlayFrom(10.0);
    Stop();
    EXPECT_EQ(process.quitCalls.load(), 1);
    EXPECT_EQ(process.lastQuitCode.load(), 0);
    EXPECT_EQ(view->m_lastFileClosed, 1);
    // The stop itself completed.
    ExpectIdle();
    EXPECT_TRUE(script->AllAnswered());
    // The preferences this view writes at its close are read by the next
    // test's view, which would then reopen this test's file.
    view->m_lastFileClosed = 0;
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

TEST_F(PlayFromEnd, NoRecordingNameMeansNothingToPlayYet)
{
    OpenLongFile();
    view->m_recordBaseName.Empty();
    script->Expect("Tamberlyn Warning", "There is no file to play yet.", IDOK);
    view->PlayFrom(0.0);
    EXPECT_EQ(view->m_isPlaying.load(), 0);
    EXPECT_EQ(view->m_startingPlay.load(), 0);
    // The view can play once the name is back.
    view->m_recordBaseName = path;
    view->PlayFrom(1.0);
    EXPECT_EQ(view->m_isPlaying.load(), 1);
    Stop();
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

} // namespace
