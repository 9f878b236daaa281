// The CD image and archive export dialog through the modal script: the
// view's command with its refused name, the replacement question and a run
// to its end; an archive caller's dialog cancelled during the export and
// during the backup step; and an unattended run without a window.
#include "tests/fileops/ScriptedDialogTest.h"

#include <filesystem>
#include <thread>

#include <QDialog>

#include "fileops/cdimage/CExportToCDImage.h"
#include "fileops/cdimage/DoneEvent.h"
#include "base/helpers/ExportFolders.h"
#include "platform/win/Controls.h"
#include "platform/win/UserInput.h"
#include "shell/view/CSndEditView.h"
#include "tests/fileops/ConversionFiles.h"

using namespace conversionfiles;
namespace user = platform::win::user;
namespace fs = std::filesystem;

namespace {

// A text's shape: capitals as "A", small letters as "a", digits as "9".
std::string Shape(const std::string& text)
{
    std::string shape = text;
    for (char& c : shape) {
        if (c >= 'A' && c <= 'Z')
            c = 'A';
        else if (c >= 'a' && c <= 'z')
            c = 'a';
        else if (c >= '0' && c <= '9')
            c = '9';
    }
    return shape;
}

// Script entries are queued before the dialog opens and are played while it is up, so a scripted
// test lists its ExpectDialog and Expect steps first and makes the opening call last. The lambdas
// capture locals by reference, which works because that call returns before the test body ends.
class CdImageDialogTest : public ScriptedDialogTest {
protected:
    // Writes a 440 Hz mono tone at 8 kHz; 5 seconds gives 40000 frames. The name is fixed, so a
    // second call in one test would replace the first file, and its stem "rec" is what later
    // checks look for.
    std::string Rec(int seconds)
    {
        const std::string path = dir.file("rec.wav");
        WriteWav(path, 8000, 1, 8000 * seconds, [](int64_t f, int) { return Tone(f, 440, 8000); });
        return path;
    }
    static CString Selected(CDialog& d, int id)
    {
        // The control must exist, be a combo box and have a selection, because neither the cast
        // nor the index is checked here.
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(id));
        CString text;
        combo->GetLBText(combo->GetCurSel(), text);
        return text;
    }
    // An archive caller's set-up (web archive).
    void SetUpArchive(CExportToCDImage& dialog, CBookmarks& notes, const std::string& source, double seconds)
    {
        // The dialog is handed a pointer, so the bookmarks must outlive it; the tests declare them
        // before the dialog.
        dialog.m_notes = &notes;
        dialog.m_recordingLength = seconds;
        dialog.SetSource(source, dir.file("web"), 0);
        dialog.SetFormat(8000, 2, 1, CdImageJob::kArchiveCopy);
        dialog.m_caption = "Add Recording To Archive";
        dialog.m_dirLabel = "Web Archive Directory:";
        dialog.m_kind = CdImageJob::kWeb;
        dialog.m_showFormatChoices = 0;
        dialog.Job().programFolder = dir.file("program");
    }
};

TEST_F(CdImageDialogTest, ViewCommandRefusesANameReplacesTheFolderAndExports)
{
    // An edition with the CD image command and its "Archive CD".
    InitTamberlynFeatures(EDITION_POMBREY);
    // Worked out before the view runs, while the current folder is still the one the test started
    // in. From /x/build/tests the part before "/build/" is kept, giving /x/build/screens.
    const std::string screens = [] {
        const std::string cwd = fs::current_path().string();
        const size_t at = cwd.find("/build/");
        return (at == std::string::npos ? cwd : cwd.substr(0, at)) + "/build/screens";
    }();
    const std::string source = Rec(5);
    CSndEditView view;
    ASSERT_EQ(view.m_audio.OpenFile(source), 0);
    CurrentFilePath = CString(source);
    view.m_fileState = 1;
    view.m_notes.InsertNote(0, 0, "Start", "");
    view.m_notes.InsertNote(3000, 0, "Witness", "");
    // The ampersand sits in the parent folder on purpose: there it is accepted, while the same
    // character in the new folder's name is refused below. The old file makes "disc" a folder with
    // contents, which brings up the replacement question.
    BackupPath = CString(dir.file("A&B"));
    fs::create_directories(dir.file("A&B/disc"));
    testsupport::WriteText(dir.file("A&B/disc/old.txt"), "old");

    script.ExpectDialog(253, [&](CDialog& d) {
        // The export folder keeps its "&".
        EXPECT_EQ(Text(d, 1007), CString(dir.file("A&B") + "/"));
        const std::string folder = Text(d, 1257).str();
        const std::string shape = Shape(folder);
        // Two shapes are allowed because the hour has one or two digits. Shape turns letters into
        // classes, so it would accept any three small letters and any two capitals; the "rec ("
        // prefix and the AM or PM ending are therefore checked on the real text.
        EXPECT_TRUE(folder.rfind("rec (", 0) == 0
            && (shape == "aaa (Aaa-99-99 9-99-99 AA)" || shape == "aaa (Aaa-99-99 99-99-99 AA)")
            && (folder.find(" AM)") != std::string::npos || folder.find(" PM)") != std::string::npos))
            << folder;
        EXPECT_EQ(Text(d, 1260), CString("rec"));
        EXPECT_EQ(Selected(d, 1307), CString("Archive CD"));
        EXPECT_EQ(Selected(d, 1310), CString("Unlimited"));
        EXPECT_FALSE(d.GetDlgItem(1310)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(1499)->IsWindowVisible());
        // The view moves the working folder: the picture goes where the others do.
        for (const std::string& p : platform::win::CheckLayout(d, "fileops_dialog253_cdimage", screens).problems)
            ADD_FAILURE() << p;

        // The refused name must leave the dialog open with OK enabled again, or the second attempt
        // below could not be made.
        user::SetText(*d.GetDlgItem(1257), CString("a&b"));
        user::ClickId(d, IDOK);
        EXPECT_FALSE(Ended(d));
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());

        // The second attempt names the existing folder. The bar in the title is not refused: it
        // comes out as a slash in both the bookmarks and the agenda.
        user::SetText(*d.GetDlgItem(1257), CString("disc"));
        user::SetText(*d.GetDlgItem(1260), CString("x|y"));
        user::ClickId(d, IDOK);
        // The click returns while the export is still going, with the name field locked, so
        // messages have to be pumped until the dialog closes itself.
        EXPECT_FALSE(d.GetDlgItem(1257)->IsWindowEnabled());
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
        EXPECT_EQ(d.GetModalResult(), IDOK);
    });
    // These answer the two OK clicks in turn: the first click's bad name, then the second click's
    // existing folder.
    script.Expect("Invalid character", "Please do not use folder names containing the ampersand ('&') character.", IDOK);
    script.Expect("Tamberlyn Confirmation", "This folder already exists.  Do you want to replace its contents?", IDYES);
    view.OnExportToCDImage();

    EXPECT_EQ(view.m_notes.m_title, "x/y");
    EXPECT_EQ(view.m_agenda.m_title, "x/y");
    EXPECT_FALSE(fs::exists(dir.file("A&B/disc/old.txt")));
    // Five seconds at 8000 Hz is 40000 frames, and the MP3 may differ from that by two at most.
    EXPECT_NEAR(double(ReadSound(dir.file("A&B/disc/rec.mp3")).frames()), 8000 * 5, 2);
    EXPECT_TRUE(fs::exists(dir.file("A&B/disc/rec.bkm")));
    EXPECT_TRUE(fs::exists(dir.file("A&B/disc/rec.txt")));
    // The edition is set through a free function and does not go away with the view, so the test
    // ends by selecting another one.
    InitTamberlynFeatures(EDITION_TOBRIN);
}

TEST_F(CdImageDialogTest, ArchiveCancelDuringTheExport)
{
    // Ten minutes of sound gives the export enough work to be still running when Escape is pressed
    // right after the click.
    const std::string source = Rec(600);
    CBookmarks notes;
    notes.InsertNote(0, 0, "Start", "");
    CExportToCDImage dialog;
    SetUpArchive(dialog, notes, source, 600);
    script.ExpectDialog(253, [&](CDialog& d) {
        EXPECT_EQ(Text(d, 1281), CString("Web Archive Directory:"));
        EXPECT_FALSE(d.GetDlgItem(1307)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(1499)->IsWindowVisible());
        Shot(d, "fileops_dialog253_webarchive");
        user::SetText(*d.GetDlgItem(1257), CString("entry"));
        user::ClickId(d, IDOK);
        EXPECT_TRUE(dialog.IsRunning());
        // Escape only asks; the scripted Yes sets the cancel flag, and the dialog closes once the
        // pumped messages let the run wind down.
        user::PressKey(d, Qt::Key_Escape);
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
        EXPECT_EQ(d.GetModalResult(), IDCANCEL);
    });
    script.Expect("Tamberlyn Confirmation", "Do you want to cancel the archive process?", IDYES);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.m_cancel.load());
    EXPECT_FALSE(fs::exists(dir.file("web/entry/playlist.txt")));
}

TEST_F(CdImageDialogTest, CancelInTheBackupStepEndsTheRun)
{
    const std::string source = Rec(5);
    CBookmarks notes;
    CExportToCDImage dialog;
    SetUpArchive(dialog, notes, source, 5);
    dialog.m_backupFirst = 1;
    dialog.m_progressLabel = "Auto Archive";
    // A backup that goes on until it is told to stop.
    dialog.Job().backupStep = [](CdImageJob& job) {
        // The step returns 1, the same value a completed backup gives, so it is the cancel flag
        // and not the return value that ends this run.
        while (!job.cancelFlag().load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 1;
    };
    script.ExpectDialog(253, [&](CDialog& d) {
        EXPECT_EQ(Text(d, 1309), CString("Auto Archive"));
        user::SetText(*d.GetDlgItem(1257), CString("entry"));
        user::ClickId(d, IDOK);
        // Escape has to wait for this text. The question depends on the phase, and pressing
        // earlier could bring up the archive wording instead of the backup wording the script
        // expects.
        EXPECT_TRUE(PumpUntil([&] { return Text(d, 1309) == CString("Backing up to: entry Backup..."); }));
        user::PressKey(d, Qt::Key_Escape);
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
    });
    script.Expect("Tamberlyn Confirmation", "Do you want to cancel the backup process?", IDYES);
    script.Expect("Tamberlyn", "Please wait for the current file to finish.", IDOK);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The backup comes before the entry folder is made, so a cancel at this point leaves no folder
    // behind.
    EXPECT_FALSE(fs::exists(dir.file("web/entry")));
}

TEST_F(CdImageDialogTest, UnattendedRunWithoutAWindow)
{
    const std::string source = Rec(5);
    CBookmarks notes;
    notes.InsertNote(0, 0, "Start", "");
    CExportToCDImage dialog;
    SetUpArchive(dialog, notes, source, 5);
    CDoneEvent done;
    dialog.m_archivePrompts = 0;
    dialog.m_doneEvent = &done;
    // Create is used in place of DoModal, so no modal loop runs and the test drives the dialog
    // itself. No script entries are queued, so no prompt is expected.
    ASSERT_TRUE(dialog.Create(CExportToCDImage::IDD, nullptr));
    EXPECT_EQ(dialog.GetDialogWidget()->width(), 0);
    dialog.OnOK();
    // This wait blocks without pumping messages, so the job must finish without help from this
    // thread. Join then makes sure the thread has ended before its result is read.
    done.Wait();
    dialog.Job().Join();
    EXPECT_EQ(dialog.Job().Result(), 1);
    EXPECT_FALSE(dialog.m_cancel.load());
    EXPECT_TRUE(fs::exists(dir.file("web/" + dialog.m_folderName + "/playlist.txt")));
    // The dialog's timer ends it on its next tick.
    EXPECT_TRUE(PumpUntil([&] { return dialog.RunResult() == IDOK; }));
    dialog.DestroyWindow();
}

} // namespace
