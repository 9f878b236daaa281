// The file-processing dialog: its first look per operation (with the layout
// shots), a conversion and an append run from the recorder through the view,
// Stop during each, and a failed append's outcome.
#include "tests/fileops/ScriptedDialogTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

#include "fileops/progress/ProgressMsgDialog.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "shell/view/CSndEditView.h"
#include "tests/fileops/ConversionFiles.h"

using namespace platform::win;
using namespace conversionfiles;
namespace user = platform::win::user;

namespace {

// The append test expects the Open box with exactly this text, so a change to the filter in the
// program has to be made here as well.
const char kSoundFilter[]
    = "AU Files (*.au);;Wave Files (*.wav);;AIFF Files (*.aiff);;All Sound Files (*.wav *.au *.aiff)";

// Answers are queued on the script before the call that opens the box, and a dialog's function
// runs while that dialog is up.
class ProgressDialogTest : public ScriptedDialogTest {
protected:
};

TEST_F(ProgressDialogTest, FirstLookOfEachOperation)
{
    // The two entries have the same dialog number and are told apart by their order: the append
    // dialog must be opened first.
    script.ExpectDialog(147, [](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Tamberlyn  File Processing");
        EXPECT_EQ(Text(d, 1017), "Click the Begin button to start appending.");
        EXPECT_EQ(Text(d, IDOK), "Begin append");
        // An append offers none of the conversion settings, so their controls must be hidden and
        // not merely disabled.
        for (int id : { 1249, 1250, 1005, 1006, 1145, 1068, 1067 })
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        Shot(d, "fileops_dialog147_append");
        user::ClickId(d, IDCANCEL);
    });
    script.ExpectDialog(147, [](CDialog& d) {
        EXPECT_EQ(Text(d, 1017), "Click the Begin button to start converting to Wav.");
        EXPECT_EQ(Text(d, IDOK), "Begin conversion");
        auto* list = static_cast<CComboBox*>(d.GetDlgItem(1067));
        EXPECT_EQ(list->GetCount(), 3);
        EXPECT_EQ(list->GetCurSel(), 0);
        EXPECT_EQ(d.IsDlgButtonChecked(1068), BST_CHECKED);
        // The placement counts from 0, so the 1 set below selects the second button, 1006.
        EXPECT_EQ(d.GetCheckedRadioButton(1005, 1006), 1006);
        for (int id : { 1067, 1005, 1006 })
            EXPECT_TRUE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        Shot(d, "fileops_dialog147_wav");
        // Clearing the VoiceBoost check must disable the list and both placement buttons, which
        // have no effect without it.
        user::ClickId(d, 1068);
        for (int id : { 1067, 1005, 1006 })
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        user::ClickId(d, IDCANCEL);
    });
    ProgressMsgDialog append;
    append.SetOperation(PROGRESS_APPEND);
    EXPECT_EQ(append.DoModal(), IDCANCEL);
    ProgressMsgDialog wav;
    wav.SetOperation(PROGRESS_WAV);
    // Set before DoModal, because the dialog's first look is what shows them: the check on 1068
    // and the button 1006.
    wav.SetApplyVoiceBoost(1);
    wav.SetMicPlacement(1);
    EXPECT_EQ(wav.DoModal(), IDCANCEL);
}

TEST_F(ProgressDialogTest, ConversionFromTheRecorderRunsOnTheDialogsWorker)
{
    const std::string in = dir.file("in.wav"), out = dir.file("out.wav");
    // Two seconds of 500 Hz on the left and silence on the right; the mono mix must still carry
    // the tone.
    WriteWav(in, 44100, 2, 88200, [](int64_t f, int c) { return c == 0 ? Tone(f, 500, 44100) : int16_t(0); });
    CSndEditView view;
    ASSERT_EQ(view.m_audio.OpenFile(in), 0);
    view.m_audio.SetOutputSampleRate(22050.0f);
    view.m_audio.SetOutputChannels(1);
    view.m_audio.SetOutputEncoding(2);
    view.m_audio.SetMonoMix(1);
    script.ExpectDialog(147, [&](CDialog& d) {
        auto& dialog = dynamic_cast<ProgressMsgDialog&>(d);
        user::ClickId(d, IDOK);
        // These checks come straight after the click, before any messages are pumped, so the
        // dialog still shows the running state however fast the worker is.
        EXPECT_EQ(Text(d, 1017), "Converting File...");
        EXPECT_EQ(Text(d, IDCANCEL), "Stop");
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        ASSERT_NE(dialog.Bar2(), nullptr);
        Shot(d, "fileops_dialog147_running");
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
        EXPECT_EQ(dialog.Job().Bar2Position(), 100);
        // The second bar exists during the run only, so the pointer must not be kept beyond it.
        EXPECT_EQ(dialog.Bar2(), nullptr);
    });
    // The call returns after the dialog has closed, so the file can be read at once. No click
    // follows the run: a conversion that succeeds closes the dialog by itself.
    EXPECT_EQ(view.m_audio.ConvertToWav(out, 0, 0, 0), 0);
    const Sound s = ReadSound(out);
    EXPECT_EQ(s.rate, 22050.0f);
    // 88200 frames at 44100 Hz are 2 s, which makes 44100 frames at 22050 Hz.
    EXPECT_NEAR(s.frames(), 44100, 2);
    EXPECT_NEAR(Frequency(s, 0), 500.0, 5.0);
}

TEST_F(ProgressDialogTest, StopDuringAConversion)
{
    const std::string in = dir.file("in.wav"), out = dir.file("out.wav");
    WriteWav(in, 8000, 1, 400000, [](int64_t f, int) { return int16_t(f % 4000); });
    CSndEditView view;
    ASSERT_EQ(view.m_audio.OpenFile(in), 0);
    view.m_audio.SetOutputSampleRate(8000.0f);
    view.m_audio.SetOutputChannels(1);
    view.m_audio.SetOutputEncoding(2);
    script.ExpectDialog(147, [&](CDialog& d) {
        auto& dialog = dynamic_cast<ProgressMsgDialog&>(d);
        // A slow disk: each block takes a little while.
        dialog.Job().SetReadFunction([](AudioObject* s, int32_t* b, int64_t n, int64_t* got) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return AudioObjectRead(s, b, n, got);
        });
        user::ClickId(d, IDOK);
        // The bar follows the run through the posted steps.
        ASSERT_TRUE(PumpUntil([&] { return dialog.Job().Reports() >= 3 && dialog.Bar2()->GetPos() > 0; }));
        user::ClickId(d, IDCANCEL);
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
        EXPECT_EQ(Text(d, 1017), "You stopped the process. Press the Dismiss button.");
    });
    // The warning appears once the dialog has gone, so it is queued behind the dialog's entry.
    script.Expect("Tamberlyn Warning", "WAV conversion was stopped before completing.", IDOK);
    EXPECT_EQ(view.m_audio.ConvertToWav(out, 0, 0, 0), 1);
    const Sound s = ReadSound(out);
    // Three reports were seen before the stop, so at least two blocks must be in the file, yet not
    // all 400000 frames.
    EXPECT_GE(s.frames(), 2 * ProgressJob::kBlockSamples);
    EXPECT_LT(s.frames(), 400000);
    // The partial file is kept, so its header has to state the length that was really written.
    ExpectHeaderMatchesSize(out);
}

TEST_F(ProgressDialogTest, StopDuringAnAppend)
{
    const std::string main = dir.file("main.wav"), more = dir.file("more.wav");
    WriteWav(main, 8000, 1, 1000, [](int64_t f, int) { return int16_t(f); });
    WriteWav(more, 8000, 1, 400000, [](int64_t f, int) { return int16_t(-(f % 3000)); });
    // Taken before the recorder opens the file, as the state that a stopped append has to restore.
    const std::vector<uint8_t> before = testsupport::ReadFileBytes(main);
    CSndEditView view;
    ASSERT_EQ(view.m_audio.OpenFile(main), 0);
    script.Expect("Open", kSoundFilter, IDOK, more, "FileOpen");
    script.ExpectDialog(147, [&](CDialog& d) {
        user::ClickId(d, IDOK);
        // Stop before the worker's end can be seen: the run ends as stopped,
        // whether the worker had finished or not.
        user::ClickId(d, IDCANCEL);
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
    });
    script.Expect("Tamberlyn Warning", "Append was stopped before completing.", IDOK);
    EXPECT_EQ(view.m_audio.AppendFile(), CAudioObjectRecord::kAppendRefused);
    // Closed before the comparison, so that the bytes are those left on disk once the recorder has
    // let go of the file.
    view.m_audio.CloseFile();
    EXPECT_EQ(testsupport::ReadFileBytes(main), before);
}

TEST_F(ProgressDialogTest, FailuresWaitForDismissWithTheirText)
{
    const std::string more = dir.file("more.wav");
    WriteWav(more, 8000, 1, 100, [](int64_t f, int) { return int16_t(f); });

    // An append whose output cannot be opened for update.
    script.ExpectDialog(147, [&](CDialog& d) {
        // Queued inside the dialog's function because the box comes up in answer to the Begin
        // click, while the dialog is still open.
        script.Expect("Tamberlyn error", "Failed to create output file for append operation!", IDOK);
        user::ClickId(d, IDOK);
        // A failed run leaves the dialog open, so that its text can be read until Dismiss is
        // pressed.
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(Text(d, 1017), "Process failed. Press the Dismiss button.");
        EXPECT_EQ(Text(d, IDCANCEL), "Dismiss");
        user::ClickId(d, IDCANCEL);
    });
    ProgressMsgDialog append;
    append.SetOperation(PROGRESS_APPEND);
    append.SetInputFileName(more.c_str());
    // The folder "gone" was never made, so the output cannot be opened.
    append.SetOutputFileName(dir.file("gone/main.wav").c_str());
    EXPECT_EQ(append.DoModal(), IDCANCEL);

    // A conversion whose input fails to read.
    script.ExpectDialog(147, [&](CDialog& d) {
        auto& dialog = dynamic_cast<ProgressMsgDialog&>(d);
        dialog.Job().SetReadFunction([](AudioObject*, int32_t*, int64_t, int64_t* got) {
            *got = 0;
            // The read delivers no samples along with the error code, so the failure comes on the
            // first block.
            return int(QL_FILE_IO_ERROR);
        });
        user::ClickId(d, IDOK);
        // Waits for the worker and not for Ended, which stays false until Dismiss is pressed after
        // a failure.
        EXPECT_TRUE(PumpUntil([&] { return !dialog.Running(); }));
        EXPECT_FALSE(Ended(d));
        EXPECT_EQ(Text(d, 1017),
            "File I/O problems. May be out of disk space or read-only disk. Press the Dismiss button.");
        EXPECT_EQ(Text(d, IDCANCEL), "Dismiss");
        // The settings locked for the run are free again. The list depends on the VoiceBoost check
        // too, which is why SetApplyVoiceBoost is called below.
        EXPECT_TRUE(d.GetDlgItem(1067)->IsWindowEnabled());
        user::ClickId(d, IDCANCEL);
    });
    ProgressMsgDialog wav;
    wav.SetOperation(PROGRESS_WAV);
    wav.SetApplyVoiceBoost(1);
    wav.SetInputFileName(more.c_str());
    wav.SetOutputFileName(dir.file("out.wav").c_str());
    wav.SetOutputFormat(8000, 2, 1);
    EXPECT_EQ(wav.DoModal(), IDCANCEL);
    // A conversion that failed leaves no output, whereas one that was stopped keeps what it had
    // written.
    EXPECT_FALSE(platform::FileExists(dir.file("out.wav")));
}

TEST_F(ProgressDialogTest, MissingNamesEndWithoutARun)
{
    // Begin is the one click here: after the error box the dialog closes by itself, with IDCANCEL
    // as its result.
    script.ExpectDialog(147, [&](CDialog& d) {
        script.Expect("Tamberlyn error", "No input/output filename specified!", IDOK);
        user::ClickId(d, IDOK);
    });
    ProgressMsgDialog dialog;
    dialog.SetOperation(PROGRESS_WAV);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

} // namespace
