// The conversion and export dialogs driven through the modal script on small
// WAV files: Convert from the view with its output name and the refusals of
// that name, the simple MP3 dialog's run on its thread (controls disabled,
// cancel question, no file after a cancel), Advanced leading to the VBR
// dialog, and the conference export from its target question to its end.
#include "tests/fileops/ScriptedDialogTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "fileops/export/CConvertDialog.h"
#include "fileops/export/CExportEditedAudio.h"
#include "fileops/export/CExportToCF3.h"
#include "fileops/export/Mp3ExportDialogs.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/Controls.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "shell/view/CSndEditView.h"
#include "tests/fileops/ConversionFiles.h"
#include "tests/fileops/ExportFixtures.h"

using namespace platform::win;
using namespace conversionfiles;
namespace user = platform::win::user;

namespace {

// Tests queue the dialogs and questions they expect on the script, in the order they will appear,
// and only then make the call that opens them. A handler runs while its dialog is open, so what a
// dialog itself brings up must be queued beforehand too, after that dialog.
class ExportDialogsTest : public ScriptedDialogTest {
protected:
    // The cast is unchecked: the id must be that of a combo box in this dialog.
    static CComboBox& Combo(CDialog& d, int id) { return *static_cast<CComboBox*>(d.GetDlgItem(id)); }

    // A loaded recording in the view.
    void Load(CSndEditView& view, const std::string& path)
    {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(view.m_audio.OpenFile(path), 0);
        // The current path is a global beside the view, so both must name the same file for the
        // commands to see one loaded recording.
        CurrentFilePath = CString(path);
        view.m_playFileName = CString(path);
        view.m_fileState = 1;
        view.m_recordFileCount = 1;
    }
    // The tone is on the left channel only and the right one is silent. The rate is fixed, so
    // 44100 frames are one second.
    void WriteStereo(const std::string& path, int64_t frames, double hz = 500)
    {
        WriteWav(path, 44100, 2, frames, [hz](int64_t f, int c) { return c == 0 ? Tone(f, hz, 44100) : int16_t(0); });
    }
    // The edited-copy dialog on the view's recording and notes, run to its end.
    // Its clips come from a folder of the test's own, empty: the program
    // folder's (shared with other tests, which may fill it) would put a pause
    // sound where a stop note is.
    void RunEditedCopy(CExportEditedAudio& dialog, CSndEditView& view, const std::string& in)
    {
        // The job gets its clip folder last, after the setters, so that none of them can put
        // another folder in its place.
        dialog.SetBookmarks(view.m_notes);
        dialog.SetView(&view);
        dialog.SetSource(in, view.GetRecordingLength(), 0, 0, view.CurrentRecordingFiles());
        dialog.Job().clipFolder = dir.file("no-clips");
        dialog.DoModal();
    }
    // Comparing the full list of names also catches a partial or temporary file that a stopped run
    // left behind.
    std::vector<std::string> Files() { return exportfixtures::FolderNames(dir.path()); }
};

// Runs the command twice: once with the recording's own name as the answer, which ends in the
// warning, and once with a free name, which goes on to the conversion dialog.
TEST_F(ExportDialogsTest, ConvertWritesTheChosenChannelsAndRefusesTheRecordingsOwnFiles)
{
    const std::string in = dir.file("Hearing.wav"), out = dir.file("Hearing_converted.wav");
    WriteStereo(in, 44100);
    CSndEditView view;
    Load(view, in);
    view.m_defaultDir = CString(dir.path().string() + "/");

    // One stereo file has no channel pairs to offer, so the pair list holds a single line and is
    // disabled. The radio starts at 1023, and the click on 1022 picks the one-channel output
    // checked at the end.
    script.ExpectDialog(236, [](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Tamberlyn  File Conversion");
        EXPECT_EQ(Text(d, 1143), "44.1 kHz., 16-bit, stereo, WAV file.");
        EXPECT_EQ(d.GetCheckedRadioButton(1022, 1025), 1023);
        EXPECT_EQ(Combo(d, 1515).GetCount(), 1);
        EXPECT_FALSE(d.GetDlgItem(1515)->IsWindowEnabled());
        EXPECT_EQ(Combo(d, 1518).GetCount(), 1);
        Shot(d, "fileops_dialog236_convert");
        user::ClickId(d, 1022);
        user::ClickId(d, IDOK);
    });
    // The proposed name, then a name of the recording itself: refused.
    script.Expect("Save As", "Wave Files (*.wav)", IDOK, in, "FileSave");
    script.Expect("Tamberlyn Warning", "Output and input file names must not be the same!", IDOK);
    view.OnConvert();
    // A refusal comes before the conversion dialog, so no such dialog is queued for this first
    // run.
    EXPECT_FALSE(std::filesystem::exists(out));

    script.ExpectDialog(236, [](CDialog& d) {
        user::ClickId(d, 1022);
        user::ClickId(d, IDOK);
    });
    script.Expect("Save As", "Wave Files (*.wav)", IDOK, out, "FileSave");
    // OK starts the conversion, and the dialog closes by itself when it is done. Events have to be
    // pumped meanwhile, or its end would not be noticed.
    script.ExpectDialog(147, [&](CDialog& d) {
        user::ClickId(d, IDOK);
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
    });
    view.OnConvert();
    const Sound s = ReadSound(out);
    EXPECT_EQ(s.rate, 22050);
    EXPECT_EQ(s.channels, 1);
    // One second at 44100 Hz becomes 22050 frames; the margin leaves room for the resampler's
    // edges.
    EXPECT_NEAR(s.frames(), 22050, 64);
    const auto seen = script.Seen();
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[1].title, "Save As");
}

// Only the warning is queued, so a name question coming first would not fit the script. The call
// returns 0 and leaves the caller's buffer empty.
TEST_F(ExportDialogsTest, NothingRecordedYetIsRefusedBeforeTheNameQuestion)
{
    CSndEditView view;
    view.m_newEmptyRecording = 1;
    char name[260] = "Meeting 1.wav";
    char out[260] = "";
    script.Expect("Tamberlyn Warning", "You haven't recorded anything yet.", IDOK);
    EXPECT_EQ(view.AskOutputFileName(name, out, "wav"), 0);
    EXPECT_STREQ(out, "");
}

// Follows a run from the preset choices to the finished file. The checks made right after the
// click on OK see the dialog in mid-run, because the encoding goes on in a thread and events are
// pumped only later.
TEST_F(ExportDialogsTest, SimpleMp3RunsOnItsThreadWithControlsDisabled)
{
    const std::string in = dir.file("a.wav"), out = dir.file("a.mp3");
    WriteStereo(in, 44100 * 2);
    CMP3SimpleExportDlg dialog;
    dialog.SetSource(in, 44100, 2, 2, out, 0);
    script.ExpectDialog(246, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Export to MP3 ");
        EXPECT_EQ(Text(d, 1007), "44.1 kHz., 16-bit, stereo");
        EXPECT_EQ(Text(d, 1227), CString(in));
        CComboBox& list = Combo(d, 1005);
        ASSERT_GT(list.GetCount(), 0);
        // The last entry of the list is preselected, and so is radio 1016, which the job reports
        // as MP3_MONO below.
        EXPECT_EQ(list.GetCurSel(), list.GetCount() - 1);
        EXPECT_EQ(d.GetCheckedRadioButton(1016, 1020), 1016);
        Shot(d, "fileops_dialog246_mp3simple");
        user::ClickId(d, IDOK);
        EXPECT_TRUE(dialog.Running());
        // These controls must not change the settings of a run under way, nor start a second one.
        for (int id : { IDOK, 1005, 1008, 1016, 1494 })
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_GT(std::filesystem::file_size(out), 1000u);
    // The job can still be asked for after the dialog has ended.
    ASSERT_NE(dialog.LastJob(), nullptr);
    EXPECT_EQ(dialog.LastJob()->channelChoice, MP3_MONO);
}

// Every way of stopping a run asks first: No lets the run go on, Yes stops
// it and leaves no file, and the dialog stays open with OK enabled again.
TEST_F(ExportDialogsTest, EachWayOfStoppingARunAsksAndYesLeavesNoFile)
{
    const std::string in = dir.file("long.wav"), out = dir.file("long.mp3");
    // Two minutes of sound keep the encoder busy long enough for both questions to come up while
    // it runs.
    WriteStereo(in, 44100 * 120);
    // Each way is tried twice in one run, on a new dialog, so the three must lead to the same
    // question and the same result.
    struct Way {
        const char* what;
        std::function<void(CDialog&)> ask;
    } ways[] = {
        { "Escape", [](CDialog& d) { user::PressKey(d, Qt::Key_Escape); } },
        { "Cancel button", [](CDialog& d) { user::ClickId(d, IDCANCEL); } },
        { "left press on the dialog's face",
            [](CDialog& d) {
                // The press goes straight to the dialog's own widget, not to a control on it; the
                // global position is worked out to match.
                const QPointF at(4, 4);
                QMouseEvent press(QEvent::MouseButtonPress, at, d.GetWidget()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(d.GetWidget(), &press);
            } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        CMP3SimpleExportDlg dialog;
        dialog.SetSource(in, 44100, 2, 2, out, 0);
        script.ExpectDialog(246, [&](CDialog& d) {
            user::ClickId(d, IDOK);
            ASSERT_TRUE(dialog.Running());
            way.ask(d); // answered No
            EXPECT_TRUE(dialog.Running());
            way.ask(d); // answered Yes
            EXPECT_TRUE(PumpUntil([&] { return !dialog.Running(); }));
            // Stopping ends the run, not the dialog. OK can be pressed again, but list 1005 stays
            // disabled.
            EXPECT_FALSE(Ended(d));
            EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
            EXPECT_FALSE(d.GetDlgItem(1005)->IsWindowEnabled());
            // With no run left, Cancel closes the dialog without asking; that is why only two
            // questions are queued for three requests.
            user::ClickId(d, IDCANCEL);
        });
        script.Expect("Tamberlyn Confirmation", CMp3ExportDialogBase::kCancelQuestion, IDNO);
        script.Expect("Tamberlyn Confirmation", CMp3ExportDialogBase::kCancelQuestion, IDYES);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // The recording is the one file left, so neither the MP3 nor any interim file remains.
        EXPECT_EQ(Files(), std::vector<std::string> { "long.wav" });
    }
}

TEST_F(ExportDialogsTest, AdvancedFromTheViewEncodesVbrAndAStoppedRunIsReported)
{
    const std::string in = dir.file("rec.wav"), out = dir.file("recCopy.mp3");
    WriteStereo(in, 44100);
    CSndEditView view;
    Load(view, in);
    // Editions without the conference export have no MP3 export either.
    FeatureCf3Export = 0;
    // Nothing is queued for this call, so it has to return without opening a dialog. The feature
    // is switched on again for the rest of the test.
    view.OnExportMp3();
    FeatureCf3Export = 1;
    script.Expect("Save As", "MP3 Files (*.mp3)", IDOK, out, "FileSave");
    // Button 1008 leaves the simple dialog for the advanced one, which is queued next and works on
    // the same output name.
    script.ExpectDialog(246, [](CDialog& d) { user::ClickId(d, 1008); });
    // Controls 1005 and 1007 take turns: 1007 is disabled at first, and choosing 1009 enables it
    // and disables 1005. Entry 2 is preset, and the test takes entry 4 to run with a value other
    // than the preset one.
    script.ExpectDialog(244, [&](CDialog& d) {
        EXPECT_EQ(Text(d, 1004), "44100Hz Stereo");
        EXPECT_FALSE(d.GetDlgItem(1007)->IsWindowEnabled());
        EXPECT_EQ(Combo(d, 1007).GetCurSel(), 2);
        Shot(d, "fileops_dialog244_mp3advanced");
        user::ClickId(d, 1009);
        EXPECT_TRUE(d.GetDlgItem(1007)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(1005)->IsWindowEnabled());
        user::Select(Combo(d, 1007), 4);
        user::ClickId(d, IDOK);
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
    });
    view.OnExportMp3();
    EXPECT_GT(std::filesystem::file_size(out), 500u);

    // Cancel in the simple dialog: the command says the export stopped.
    script.Expect("Save As", "MP3 Files (*.mp3)", IDOK, out, "FileSave");
    script.ExpectDialog(246, [](CDialog& d) { user::ClickId(d, IDCANCEL); });
    script.Expect("Tamberlyn Warning", "MP3 conversion was stopped before completing", IDOK);
    view.OnExportMp3();
}

TEST_F(ExportDialogsTest, ConferenceExportAsksItsTargetAndEndsWhenDone)
{
    const std::string in = dir.file("conf.wav"), out = dir.file("conf.cf3");
    WriteStereo(in, 44100 * 2);
    // The dialog as the command runs it (the command itself, which finishes and
    // reopens the recording, is driven in the file commands' tests).
    CSndEditView view;
    Load(view, in);
    CBookmarks notes;
    // Start at 0 and stop at 2000 ms span the whole recording, 88200 frames at 44100 Hz.
    notes.AddStartRecordingNote(0);
    notes.AddStopRecordingNote(2000);
    // A new dialog is built for each call, so the cancelled second run can't lean on the target
    // the first one was given.
    const auto runExport = [&] {
        CExportToCF3 dialog(&view);
        dialog.SetBookmarks(notes);
        dialog.SetSource(in, 1, 0, { in });
        dialog.DoModal();
    };

    script.Expect("Save As", "CF3 Files (*.cf3)", IDOK, out, "FileSave");
    script.ExpectDialog(273, [&](CDialog& d) {
        EXPECT_EQ(Text(d, 1007), CString("Exporting to: " + out));
        Shot(d, "fileops_dialog273_cf3");
        user::ClickId(d, IDOK);
        // OK is disabled as soon as the run starts, and the dialog then ends by itself with IDOK
        // as its result.
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
        EXPECT_EQ(d.GetModalResult(), IDOK);
    });
    runExport();
    EXPECT_GT(std::filesystem::file_size(out), 500u);

    // A cancelled target question ends the dialog at once.
    script.Expect("Save As", "CF3 Files (*.cf3)", IDCANCEL, "", "FileSave");
    // No dialog 273 is queued here: after a cancelled question the dialog must be gone before the
    // script would meet it.
    runExport();
}

// One of four notes is moved to the right list; the dialog has to add the first and the last note
// before the job runs.
TEST_F(ExportDialogsTest, EditedCopyCompletesAPartialListWithStartAndStop)
{
    const std::string in = dir.file("rec.wav"), out = dir.file("rec_edited.wav");
    WriteWav(in, 8000, 1, 8000 * 3, [](int64_t f, int) { return Tone(f, 400, 8000); });
    CSndEditView view;
    Load(view, in);
    view.m_notes.AddStartRecordingNote(0);
    view.m_notes.InsertNote(1000, 0, "A", "");
    view.m_notes.InsertNote(2000, 0, "B", "");
    view.m_notes.AddStopRecordingNote(3000);
    script.ExpectDialog(270, [&](CDialog& d) {
        auto& dialog = dynamic_cast<CExportEditedAudio&>(d);
        auto& left = *static_cast<CListBox*>(d.GetDlgItem(1346));
        auto& right = *static_cast<CListBox*>(d.GetDlgItem(1347));
        ASSERT_EQ(left.GetCount(), 4);
        EXPECT_FALSE(d.GetDlgItem(1273)->IsWindowEnabled());
        Shot(d, "fileops_dialog270_editedcopy");
        // An index of -1 addresses every line, so this clears the selection before note 2 is
        // picked.
        left.SetSel(-1, FALSE);
        left.SetSel(2, TRUE);
        user::ClickId(d, 1008);
        ASSERT_EQ(right.GetCount(), 1);
        // The choice is made before OK, because the name question that follows depends on it: here
        // it must offer wave files.
        user::Select(Combo(d, 1358), 1);
        user::ClickId(d, IDOK);
        EXPECT_FALSE(d.GetDlgItem(1346)->IsWindowEnabled());
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
        EXPECT_EQ(d.GetModalResult(), IDOK);
        // One line is fewer than four notes, so start 0 and stop 3 were added around note 2. Note
        // 1 is skipped and gets an excerpt, but the clip folder is empty, so the excerpt lasts 0
        // and adds nothing to the frames counted below.
        EXPECT_EQ(dialog.Job().lineNotes, (std::vector<int> { 0, 2, 3 }));
    });
    script.Expect("Save As", "Wave,Bkm Files (*.wav *.bkm)", IDOK, out, "FileSave");
    CExportEditedAudio editedCopy(&view);
    RunEditedCopy(editedCopy, view, in);
    const Sound s = ReadSound(out);
    // The added start's second and B's second; the stop has no length.
    EXPECT_NEAR(s.frames(), 16000, 8);
    EXPECT_TRUE(std::filesystem::exists(dir.file("rec_edited") + NotesExtension));
}

// Chooses a channel pair in the dialog and checks by its tone that the output came from that
// pair's file and not from the mix. It also checks that the view has its own file open again after
// a refusal as well as after a success.
TEST_F(ExportDialogsTest, ConvertOfAChannelPairOfASixFileRecording)
{
    InitTamberlynFeatures(EDITION_POMBREY);
    // The stereo mix at 500 Hz, each device file at a tone of its own.
    const std::string in = dir.file("Hearing.wav"), out = dir.file("pair.wav"), link = dir.file("link.wav");
    WriteStereo(in, 44100);
    // The files of pairs 1 to 5 get 700, 900, 1100, 1300 and 1500 Hz. With the mix at 500 Hz each
    // of the six files is known by its tone; pair 2 is "(3-4)" at 500 + 200 * 2 = 900.
    for (int pair = 1; pair <= 5; ++pair) {
        std::string device = in;
        AddChannelPairSuffix(device, pair);
        WriteStereo(device, 44100, 500 + 200 * pair);
    }
    // The link's name has nothing in common with the recording's, so comparing names would let it
    // through; the refusal has to look at the file behind it.
    std::filesystem::create_symlink(dir.file("Hearing(3-4).wav"), link);
    CSndEditView view;
    Load(view, in);
    view.m_recordFileCount = 6;
    view.m_defaultRecordingType = 0;
    view.m_defaultDir = CString(dir.path().string() + "/");

    const auto choosePair = [](CDialog& d) {
        CComboBox& pairs = Combo(d, 1515);
        ASSERT_EQ(pairs.GetCount(), 6);
        EXPECT_TRUE(pairs.IsWindowEnabled());
        CString last;
        pairs.GetLBText(5, last);
        EXPECT_EQ(last, "Channels 9-10");
        user::Select(pairs, 2); // "Channels 3-4"
        user::ClickId(d, 1022);
        user::ClickId(d, IDOK);
    };
    // An output that is a link to the pair's own file is refused; the view
    // goes back to the stereo mix.
    script.ExpectDialog(236, choosePair);
    script.Expect("Save As", "Wave Files (*.wav)", IDOK, link, "FileSave");
    script.Expect("Tamberlyn Warning", "Output and input file names must not be the same!", IDOK);
    view.OnConvert();
    // The pair's file was opened for the conversion, so this shows that the refusal put the mix
    // back.
    EXPECT_EQ(view.m_audio.GetFileName(), in);

    script.ExpectDialog(236, choosePair);
    script.Expect("Save As", "Wave Files (*.wav)", IDOK, out, "FileSave");
    script.ExpectDialog(147, [&](CDialog& d) {
        user::ClickId(d, IDOK);
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
    });
    view.OnConvert();
    // After a finished conversion the view must return to the mix too, not stay on the pair's
    // file.
    EXPECT_EQ(view.m_audio.GetFileName(), in);
    const Sound s = ReadSound(out);
    EXPECT_EQ(s.rate, 22050);
    EXPECT_EQ(s.channels, 1);
    EXPECT_NEAR(Frequency(s, 0), 900, 15); // the (3-4) file's tone
}

// Checks that each device file is encoded into an output of its own, with both of its channels
// kept in place.
TEST_F(ExportDialogsTest, AllExportsEveryDeviceFileOfAThreeDeviceRecording)
{
    const std::string in = dir.file("rec.wav"), out = dir.file("out.mp3");
    // The right channel is 100 Hz above the left, giving 400/500, 700/800 and 1000/1100 Hz. No
    // tone occurs twice, so a swapped file or channel would be noticed.
    const double tones[] = { 400, 700, 1000 };
    for (int n = 0; n < 3; ++n) {
        std::string device = in;
        AddChannelPairSuffix(device, n);
        WriteWav(device, 22050, 2, 22050, [&](int64_t f, int c) { return Tone(f, tones[n] + 100 * c, 22050); });
    }
    CMP3SimpleExportDlg dialog;
    // The number of device files is given before the source is set and before the dialog opens.
    dialog.m_fileCount = 3;
    dialog.SetSource(in, 22050, 2, 2, out, 0);
    script.ExpectDialog(246, [&](CDialog& d) {
        // Radio 1020 asks for the files of all devices, not for a choice of channels in one of
        // them.
        user::ClickId(d, 1020);
        user::ClickId(d, IDOK);
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    for (int n = 0; n < 3; ++n) {
        // The outputs take the same suffixes as the sources, added to the chosen name, so the
        // number n links an output to its tones.
        std::string made = out;
        AddChannelPairSuffix(made, n);
        SCOPED_TRACE(made);
        const Sound s = ReadSound(made);
        ASSERT_EQ(s.channels, 2);
        EXPECT_NEAR(exportfixtures::PitchAt(s, 200, 600, 0), tones[n], 20);
        EXPECT_NEAR(exportfixtures::PitchAt(s, 200, 600, 1), tones[n] + 100, 20);
    }
}

// Walks through three calls of the command in this edition: one cancelled, one finished, and one
// where the folder can't be made. Along the way the view's recording and default folder must stay
// as they were.
TEST_F(ExportDialogsTest, VantrelExportGoesIntoItsFolderWithTheNotesAfterASuccessfulRun)
{
    InitTamberlynFeatures(EDITION_VANTREL);
    FeatureCf3Export = 1;
    const std::string in = dir.file("rec.wav"), folder = dir.file("rec"), out = dir.file("rec/rec.mp3");
    WriteStereo(in, 44100);
    // The extension is replaced in the string itself, hence the copy of the path; the same is done
    // for the two output names further down.
    std::string notes = in;
    ReplaceFileExtension(notes, NotesExtension);
    testsupport::WriteText(notes, "the recording's notes");
    CSndEditView view;
    Load(view, in);
    view.m_notes.AddStartRecordingNote(0);
    view.m_notes.AddStopRecordingNote(1000);
    // A folder that plays no part in the export, so any change the command made to it would show.
    view.m_defaultDir = CString("/elsewhere/");

    // A cancelled run: the folder is made, nothing is written into it.
    script.Expect("Save As", "MP3 Files (*.mp3)", IDOK, out, "FileSave");
    script.ExpectDialog(246, [](CDialog& d) { user::ClickId(d, IDCANCEL); });
    script.Expect("Tamberlyn Warning", "MP3 conversion was stopped before completing", IDOK);
    view.OnExportMp3();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Notes are written only after a successful run, so a cancelled one leaves the folder empty.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(view.m_defaultDir, "/elsewhere/");

    script.Expect("Save As", "MP3 Files (*.mp3)", IDOK, out, "FileSave");
    script.ExpectDialog(246, [&](CDialog& d) {
        user::ClickId(d, IDOK);
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
    });
    view.OnExportMp3();
    // The export writes elsewhere, but the recording stays the current file.
    EXPECT_EQ(CurrentFilePath.str(), in);
    EXPECT_EQ(view.m_defaultDir, "/elsewhere/");
    EXPECT_GT(std::filesystem::file_size(out), 500u);
    std::string notesOut = out, textOut = out;
    ReplaceFileExtension(notesOut, NotesExtension);
    ReplaceFileExtension(textOut, ".txt");
    // The notes file comes over with its exact text, though that text is no real notes format. The
    // text file is made from the view's notes instead: "Stop Recording" stands only there.
    EXPECT_EQ(testsupport::ReadText(notesOut), "the recording's notes");
    EXPECT_NE(testsupport::ReadText(textOut).find("Stop Recording"), std::string::npos);

    // A file where the folder should be.
    std::filesystem::rename(folder, dir.file("moved"));
    testsupport::WriteText(folder, "a file");
    script.Expect("Tamberlyn Warning", "Can't create specified export directory. Export is incomplete.", IDOK);
    view.OnExportMp3();
}

// Tries the edit button with two notes selected, then with one, and checks that the changed note
// takes the old one's place in both the list and the dialog's notes.
TEST_F(ExportDialogsTest, EditNoteInTheEditedCopyReplacesTheNoteAndReportsTheChange)
{
    const std::string in = dir.file("rec.wav");
    WriteWav(in, 8000, 1, 8000 * 3, [](int64_t f, int) { return Tone(f, 400, 8000); });
    CSndEditView view;
    Load(view, in);
    view.m_notes.AddStartRecordingNote(0);
    view.m_notes.InsertNote(1000, 0, "A", "");
    view.m_notes.InsertNote(2000, 0, "B", "");
    view.m_notes.AddStopRecordingNote(3000);
    script.ExpectDialog(270, [&](CDialog& d) {
        auto& left = *static_cast<CListBox*>(d.GetDlgItem(1346));
        left.SetSel(-1, FALSE);
        left.SetSel(1, TRUE);
        left.SetSel(2, TRUE);
        // The warning for this click is queued below, ahead of the note dialog, because the script
        // is met in that order.
        user::ClickId(d, 1356); // two notes: refused
        left.SetSel(1, FALSE);
        user::ClickId(d, 1356); // "B" at 2 s, moved to 0.5 s as "Witness"
        // At 500 ms the note sorts between the start at 0 and "A" at 1000 ms, so it moves from row
        // 2 to row 1. The selection has to move with it.
        EXPECT_EQ(left.GetSelCount(), 1);
        EXPECT_EQ(left.GetSel(1), 1);
        CString line;
        left.GetText(1, line);
        EXPECT_NE(line.str().find("Witness"), std::string::npos) << line.str();
        user::ClickId(d, IDCANCEL);
    });
    script.Expect("Tamberlyn Warning", "Please select a single note from the left list for editing.", IDOK);
    // The note dialog opens on "B", which shows that the remaining selection was used and not the
    // first of the earlier two.
    script.ExpectDialog(239, [&](CDialog& d) {
        EXPECT_EQ(Text(d, 1179), "B");
        user::SetText(*d.GetDlgItem(1007), "0:00:00.5");
        user::SetText(*d.GetDlgItem(1179), "Witness");
        user::ClickId(d, IDOK);
    });
    CExportEditedAudio dialog(&view);
    RunEditedCopy(dialog, view, in);
    // The change is still reported although the dialog was left with Cancel, so the caller can
    // learn that the notes differ.
    EXPECT_EQ(dialog.m_notesChanged, 1);
    const CBookmarks& notes = dialog.Notes();
    // The count stays at four: the old "B" is gone, not kept beside "Witness". "A" follows at
    // index 2.
    ASSERT_EQ(notes.GetCount(), 4);
    EXPECT_EQ(notes.Notes()[1].title, "Witness");
    EXPECT_EQ(notes.Notes()[1].timeMs, 500u);
    EXPECT_EQ(notes.Notes()[2].title, "A");
}

} // namespace
