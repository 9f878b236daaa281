// Closing the program while it records, on the virtual card and the virtual
// clock with the real workers and ticker: Exit with the stop question answered
// No leaves the program and the recording running, nothing closed under the
// record worker; the window destroyed while recording (the session's end)
// stops and finishes the recording without asking, every block kept.
#include "TransportFixture.h"

#include "shell/view/StartupArguments.h"
#include "tests/support/ReadSamples.h"

#include <algorithm>

namespace {

// The first block New writes before any take.
constexpr size_t kNewBlock = 128;
constexpr uintmax_t kWavHeader = 44;

class CloseWhileRecording : public TransportTest {
protected:
    // A meeting recording made as New makes it, recording the card's input.
    void RecordFrom(const std::vector<int16_t>& input)
    {
        wavfixture::Write(card.file("input1.wav"), 22050, 1, 16, wavfixture::Bytes(input));
        OpenView(EDITION_POMBREY);
        ApplyType(RECTYPE_MEETING);
        MakeFileAsNew(path);
        view->OnRecordButton();
        ASSERT_EQ(view->m_isRecording.load(), 1);
    }
    const std::string path = folder.file("Meeting 121726.wav");
};

TEST_F(CloseWhileRecording, ExitAnsweredNoGoesOnAndTheWindowsEndKeepsEveryBlock)
{
    const std::vector<int16_t> input = Ramp(22050 * 20);
    ASSERT_NO_FATAL_FAILURE(RecordFrom(input));
    Run(2000);

    script->Expect("Tamberlyn Confirmation", "Do you want to stop recording?", IDNO);
    view->OnAppExit();
    EXPECT_TRUE(script->AllAnswered());
    EXPECT_EQ(Exiting, 0);
    EXPECT_EQ(view->m_isRecording.load(), 1);
    EXPECT_EQ(view->m_recordArray.At(0)->IsRecording(), 1);
    EXPECT_EQ(view->m_recordThreadAlive.load(), 1);
    EXPECT_EQ(view->m_playThreadAlive.load(), 1);
    EXPECT_TRUE(view->m_pUIThread);
    EXPECT_EQ(view->TimerPeriod(CSndEditView::TIMER_UI_TICK), 250u);
    const uintmax_t before = std::filesystem::file_size(path);
    // Whatever Exit posted is handled here: the window stays and the take grows.
    Run(1000);
    EXPECT_TRUE(frame->IsWindowAlive());
    EXPECT_GT(std::filesystem::file_size(path), before + 22050);

    // The window goes whatever anyone would answer: no question, and the
    // recording is stopped before its files are finished.
    const uintmax_t written = std::filesystem::file_size(path);
    frame->DestroyWindow();
    EXPECT_FALSE(view->IsWindowAlive());
    EXPECT_EQ(view->m_isRecording.load(), 0);
    EXPECT_EQ(view->m_recordThreadAlive.load(), 0);
    EXPECT_TRUE(view->m_recordArray.Empty());

    const std::vector<int16_t> recording = testsupport::ReadSamples16(path);
    // At least every sample that had reached the file before the stop.
    ASSERT_GE(recording.size(), (written - kWavHeader) / 2);
    EXPECT_TRUE(std::equal(recording.begin() + kNewBlock, recording.end(), input.begin()))
        << "the take is the input's first " << recording.size() - kNewBlock << " samples";
    Exiting = 0;
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

// A later start's recording word while recording: neither "CreateRecording"
// nor "StartRecording" touches the running take.
TEST_F(CloseWhileRecording, RecordingWordsOfALaterStartLeaveTheTakeRunning)
{
    ASSERT_NO_FATAL_FAILURE(RecordFrom(Ramp(22050 * 20)));
    Run(1000);
    for (const char* word : { "CreateRecording", "StartRecording" }) {
        SCOPED_TRACE(word);
        const uintmax_t before = std::filesystem::file_size(path);
        const RemoteStartRecord record { word, std::string(word) + " \"Hearing two\"" };
        ScopedRemoteStartRecord current(record);
        view->OnRemoteCommand();
        EXPECT_EQ(view->m_isRecording.load(), 1);
        EXPECT_EQ(CurrentFilePath.str(), path);
        Run(1000);
        EXPECT_GT(std::filesystem::file_size(path), before + 11025);
    }
    script->Expect("Tamberlyn Confirmation", "Do you want to stop recording?", IDYES);
    view->OnStopButton();
    EXPECT_EQ(view->m_isRecording.load(), 0);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

} // namespace
