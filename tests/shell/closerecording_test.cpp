// Closing the program while it records, on the virtual card and the virtual
// clock with the real workers and ticker: Exit with the stop question answered
// No leaves the program and the recording running, nothing closed under the
// record worker; the window destroyed while recording (the session's end)
// stops and finishes the recording without asking, every block kept.
#include "TransportFixture.h"

#include "shell/view/StartupArguments.h"
#include "tests/support/ReadSamples.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

// The first block New writes before any take.
constexpr size_t kNewBlock = 128;
constexpr uintmax_t kWavHeader = 44;

class CloseWhileRecording : public TransportTest {
protected:
    // A meeting recording made as New makes it, recording the card's input.
    void RecordFrom(const std::vector<int16_t>& input) { RecordInto(path, input); }
    void RecordInto(const std::string& file, const std::vector<int16_t>& input)
    {
        wavfixture::Write(card.file("input1.wav"), 22050, 1, 16, wavfixture::Bytes(input));
        OpenView(EDITION_POMBREY);
        ApplyType(RECTYPE_MEETING);
        MakeFileAsNew(file);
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

// A take that fills its disk ends as the free-space check ends one: the
// disk-full warning, no overload note, and a header that tells the truth.
TEST_F(CloseWhileRecording, ATakeThatFillsItsDiskStopsWithTheDiskFullWarning)
{
    const std::string small = folder.file("small");
    std::filesystem::create_directory(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    struct Unmount {
        std::string folder;
        ~Unmount() { ::umount2(folder.c_str(), MNT_DETACH); }
    } unmount { small };
    // The free-space check sees room to spare: only the write finds the disk full.
    platform::SimulateFreeSpace(uint64_t(1) << 40);
    const std::string file = small + "/Meeting 121726.wav";
    ASSERT_NO_FATAL_FAILURE(RecordInto(file, Ramp(22050 * 20)));

    // The stop's notes find no room either, then the warning says why the take ended.
    script->Expect("Tamberlyn Error", "Failed to write notes file!", IDOK);
    script->Expect("Tamberlyn Warning",
        "You are about to run out of disk space. Recording has been stopped.\n"
        "(Delete some files and/or empty your Recycle Folder to free up more disk space.)",
        IDOK);
    for (int i = 0; i < 50 && view->m_isRecording.load(); ++i)
        Run(200);
    EXPECT_EQ(view->m_isRecording.load(), 0);
    EXPECT_TRUE(script->AllAnswered());
    for (int i = 0; i < view->m_notes.GetCount(); ++i)
        EXPECT_EQ(view->m_notes.GetTitleAt(i, 200).find("CPU overload"), std::string::npos);

    const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(file);
    ASSERT_GT(bytes.size(), kWavHeader + 22050);
    const auto le32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16
            | uint32_t(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(le32(4), bytes.size() - 8);
    EXPECT_EQ(le32(40), bytes.size() - kWavHeader);
    for (const auto& f : failures)
        ADD_FAILURE() << f;
}

} // namespace
