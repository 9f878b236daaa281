// The backup: the space it asks for, the folder name, an existing folder, the
// files it copies (byte for byte, with their mode bits and times), a failed
// copy, a cancel between files, the job on a worker thread, the dialog and the
// view's command.
#include "tests/fileops/ScriptedDialogTest.h"
#include "tests/fileops/RecordingViewTest.h"

#include "EventPump.h"

#include "fileops/backup/Backup.h"
#include "base/helpers/ExportFolders.h"
#include "notes/bookmarks/Bookmarks.h"
#include "platform/files/FreeSpace.h"
#include "platform/files/SafeFiles.h"
#include "platform/sys/SleepBlock.h"
#include "platform/win/UserInput.h"

#include <atomic>
#include <filesystem>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace user = platform::win::user;
namespace fs = std::filesystem;
using testsupport::ReadText;
using testsupport::WriteText;

namespace {

constexpr uint64_t kTiB = uint64_t(1) << 40;
constexpr const char* kAudioFailure = "Can't copy audio file. Backup is incomplete.";

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class BackupTest : public ScriptedDialogTest {
protected:
    void TearDown() override
    {
        platform::SimulateFreeSpace(std::nullopt);
        platform::SimulateWriteFault(std::nullopt);
        ScriptedDialogTest::TearDown();
    }

    // A recording "hearing.wav" in rec/ with its device files (1-2), (3-4)...
    // for `devices` > 1, and the notes files asked for.
    std::string Recording(int devices, bool notes, bool liveNotes)
    {
        const std::string folder = dir.file("rec");
        fs::create_directories(folder);
        const std::string path = folder + "/hearing.wav";
        WriteText(path, std::string(3000, 'a'));
        for (int d = 1; d < devices; ++d)
            WriteText(folder + "/hearing(" + std::to_string(2 * d - 1) + "-" + std::to_string(2 * d) + ").wav",
                std::string(1000 + d, char('a' + d)));
        if (notes)
            WriteText(folder + "/hearing.bkm", "notes file");
        if (liveNotes)
            WriteText(folder + "/hearing.bkc", "live notes file");
        return path;
    }

    void Fill(BackupJob& job, const std::string& source, int devices)
    {
        job.m_sourcePath = source;
        job.m_fileSize = static_cast<double>(fs::file_size(source));
        job.m_copies = devices;
        job.m_notes = &notes;
        job.m_backupRoot = dir.path().string();
        job.m_backupName = "hearing Backup";
    }
    std::string Folder() const { return dir.file("hearing Backup"); }

    CBookmarks notes;
};

TEST_F(BackupTest, SpaceNeededAndItsStepsIn64Bits)
{
    BackupJob job;
    job.m_fileSize = 100.0 * 1048576;
    EXPECT_EQ(job.NeededKB(), 107400u);
    job.m_copies = 3;
    EXPECT_EQ(job.NeededKB(), 102400u * 3 + 5000);

    // 5 TiB free is enough for a 2 TiB recording of two devices; the figures
    // do not wrap at 32 bits.
    const std::string source = Recording(1, false, false);
    platform::SimulateFreeSpace(5 * kTiB);
    Fill(job, source, 2);
    job.m_fileSize = 2.0 * kTiB;
    ASSERT_EQ(job.PrepareBackupFolder(), 1);
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_EQ(job.m_steps.load(), int(2 * kTiB / 6291456) * 2);

    // 3 TiB on three devices is not, and the box says so with both figures.
    fs::remove(Folder());
    job.m_fileSize = 3.0 * kTiB;
    job.m_copies = 3;
    script.Expect("Tamberlyn Warning",
        "You don't have enough disk space (5368709120K) to perform the backup (9663681416K).", IDOK);
    EXPECT_EQ(job.PrepareBackupFolder(), 0);
    EXPECT_FALSE(fs::exists(Folder()));

    // A 3 MB recording is one step: two ticks of the 500 ms timer.
    platform::SimulateFreeSpace(std::nullopt);
    Fill(job, source, 1);
    job.m_fileSize = 3.0 * 1048576;
    ASSERT_EQ(job.PrepareBackupFolder(), 1);
    EXPECT_EQ(job.m_steps.load(), 1);
    ASSERT_EQ(job.DoBackup(), 1);
    EXPECT_EQ(job.m_steps.load(), 2);
}

TEST_F(BackupTest, FreeSpaceIsAskedOfTheNearestFolderThatExists)
{
    // A root not made yet: its drive is the one of its nearest existing
    // folder, and the backup is refused only because the root cannot be made.
    BackupJob job;
    Fill(job, Recording(1, false, false), 1);
    job.m_backupRoot = dir.file("not/made/yet");
    script.Expect("Tamberlyn Warning", "Can't create specified backup disk directory. Backup is incomplete.", IDOK);
    EXPECT_EQ(job.PrepareBackupFolder(), 0);
}

TEST_F(BackupTest, TheFolderNameIsOnePlainName)
{
    BackupJob job;
    Fill(job, Recording(1, false, false), 1);
    fs::create_directories(dir.file("a"));
    for (const char* name : { "", ".", "..", "a/b", "../escape" }) {
        SCOPED_TRACE(name);
        job.m_backupName = name;
        script.Expect("Invalid character", "Please enter valid folder name", IDOK);
        EXPECT_EQ(job.PrepareBackupFolder(), 0);
    }
    EXPECT_FALSE(fs::exists(dir.file("a/b")));
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape"));
}

TEST_F(BackupTest, AnExistingFolderIsReplacedOnlyWhenTheUserSaysSo)
{
    BackupJob job;
    Fill(job, Recording(1, false, false), 1);
    fs::create_directories(Folder() + "/old/deeper");
    WriteText(Folder() + "/old/deeper/kept.txt", "old");
    // A link inside points at a file outside: the link goes, its target stays.
    const std::string outside = dir.file("outside.txt");
    WriteText(outside, "not ours");
    fs::create_symlink(outside, Folder() + "/link.txt");
    fs::create_directory_symlink(dir.path() / "rec", Folder() + "/linked folder");

    const char* question = "The backup folder already exists.  Do you want to replace its contents?";
    script.Expect("Tamberlyn Confirmation", question, IDNO);
    EXPECT_EQ(job.PrepareBackupFolder(), 0);
    EXPECT_EQ(ReadText(Folder() + "/old/deeper/kept.txt"), "old");

    script.Expect("Tamberlyn Confirmation", question, IDYES);
    ASSERT_EQ(job.PrepareBackupFolder(), 1);
    EXPECT_TRUE(NamesIn(Folder()).empty());
    EXPECT_EQ(ReadText(outside), "not ours");
    EXPECT_TRUE(fs::exists(dir.file("rec/hearing.wav")));
}

// With nobody to ask, nothing is asked and nothing earlier is lost: the backup
// goes into the first free "<name> (n)" beside the folders already there.
TEST_F(BackupTest, WithoutPromptsAnExistingFolderIsKeptAndTheBackupGoesBesideIt)
{
    BackupJob job;
    Fill(job, Recording(1, false, false), 1);
    job.m_prompts = 0;
    for (const std::string& taken : { Folder(), Folder() + " (2)" }) {
        fs::create_directories(taken);
        WriteText(taken + "/hearing.wav", "earlier");
    }
    ASSERT_EQ(job.RunWithoutWindow(), 1);
    EXPECT_EQ(job.m_backupName, "hearing Backup (3)");
    EXPECT_EQ(ReadText(Folder() + " (3)/hearing.wav"), ReadText(dir.file("rec/hearing.wav")));
    for (const std::string& taken : { Folder(), Folder() + " (2)" })
        EXPECT_EQ(ReadText(taken + "/hearing.wav"), "earlier");
}

TEST_F(BackupTest, EveryFileOfAThreeDeviceRecordingIsCopiedWithItsModeAndTime)
{
    const std::string source = Recording(3, true, true);
    notes.AppendNote(1000, "Opening", "The court is in session");
    // Read-only and executable bits, and an old time, all kept.
    ASSERT_EQ(::chmod(source.c_str(), 0555), 0);
    const struct timespec old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), old, 0), 0);

    BackupJob job;
    Fill(job, source, 3);
    ASSERT_EQ(job.RunWithoutWindow(), 1);
    EXPECT_EQ(job.m_done.load(), 1);
    EXPECT_EQ(NamesIn(Folder()), (std::set<std::string> { "hearing.bkm", "hearing.bkc", "hearing.txt",
                                      "hearing.wav", "hearing(1-2).wav", "hearing(3-4).wav" }));
    for (const char* name : { "hearing.bkm", "hearing.bkc", "hearing.wav", "hearing(1-2).wav", "hearing(3-4).wav" })
        EXPECT_EQ(ReadText(Folder() + "/" + name), ReadText(dir.file("rec/") + name)) << name;
    EXPECT_NE(ReadText(Folder() + "/hearing.txt").find("The court is in session"), std::string::npos);
    struct stat st { };
    ASSERT_EQ(::stat((Folder() + "/hearing.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0555u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

TEST_F(BackupTest, WithoutNotesFilesOnlyTheAudioIsCopied)
{
    notes.AppendNote(1000, "Opening", "");
    BackupJob job;
    Fill(job, Recording(1, false, false), 1);
    ASSERT_EQ(job.RunWithoutWindow(), 1);
    EXPECT_EQ(NamesIn(Folder()), std::set<std::string> { "hearing.wav" });
}

TEST_F(BackupTest, AFailedCopyLeavesNoPartOfItsFile)
{
    BackupJob job;
    Fill(job, Recording(2, true, false), 2);
    // The notes file copies; the recording fails half-way.
    platform::SimulateWriteFault(platform::WriteFault { 10 + 1500 });
    script.Expect("Tamberlyn Warning", kAudioFailure, IDOK);
    EXPECT_EQ(job.RunWithoutWindow(), 0);
    EXPECT_EQ(job.m_done.load(), 0);
    EXPECT_EQ(NamesIn(Folder()), (std::set<std::string> { "hearing.bkm" }));
}

// The last device file is a pipe the test feeds: the job is inside the copy
// of a known file when the cancel (here: the system announcing a suspend)
// comes; that file is finished, the next one is not begun.
TEST_F(BackupTest, ACancelStopsTheJobBetweenFiles)
{
    const std::string source = Recording(2, false, false);
    const std::string pipe = dir.file("rec/hearing(3-4).wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    fs::rename(dir.file("rec/hearing(1-2).wav"), dir.file("rec/first.wav"));
    ASSERT_EQ(::mkfifo(dir.file("rec/hearing(1-2).wav").c_str(), 0644), 0);

    BackupJob job;
    Fill(job, source, 3);
    ASSERT_EQ(job.PrepareBackupFolder(), 1);
    std::atomic<int> result { -1 };
    std::thread worker([&] { result = job.DoBackup(); });
    // Opening the pipe for writing waits until the job opened it to copy.
    const int feed = ::open(dir.file("rec/hearing(1-2).wav").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    sys::SleepBlock::AnnounceSuspend();
    ASSERT_EQ(::write(feed, "device", 6), 6);
    ::close(feed);
    worker.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(job.m_done.load(), 0);
    EXPECT_EQ(NamesIn(Folder()), (std::set<std::string> { "hearing.wav", "hearing(1-2).wav" }));
    EXPECT_EQ(ReadText(Folder() + "/hearing(1-2).wav"), "device");
}

// Auto Archive's way: the job on its own thread. Its question is posted to
// the UI thread and the job waits for the answer.
TEST_F(BackupTest, OnAWorkerTheReplaceQuestionIsPostedAndWaitedFor)
{
    BackupJob job;
    Fill(job, Recording(1, false, false), 1);
    fs::create_directories(Folder());
    WriteText(Folder() + "/stale.wav", "x");
    script.Expect("Tamberlyn Confirmation",
        "The backup folder already exists.  Do you want to replace its contents?", IDYES);
    std::atomic<int> result { -1 };
    std::thread worker([&] { result = job.RunWithoutWindow(); });
    EXPECT_TRUE(PumpUntil([&] { return result.load() != -1; }));
    worker.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(NamesIn(Folder()), std::set<std::string> { "hearing.wav" });
}

TEST_F(BackupTest, TheDialogCopiesAndEndsWithOk)
{
    const std::string source = Recording(1, true, false);
    Backup dialog;
    Fill(dialog, source, 1);
    dialog.m_backupRoot = dir.file("elsewhere");
    fs::create_directories(dialog.m_backupRoot);
    script.ExpectDialog(264, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Backup Files");
        EXPECT_EQ(Text(d, 1), CString("Begin Backup"));
        EXPECT_EQ(Text(d, 1007), CString(dir.file("elsewhere")));
        EXPECT_EQ(Text(d, 1322), CString("hearing Backup"));
        Shot(d, "fileops_dialog264_backup");
        // The name the user typed is the one used.
        user::SetText(*d.GetDlgItem(1322), "kept copy");
        user::ClickId(d, IDOK);
        EXPECT_FALSE(d.GetDlgItem(1008)->IsWindowEnabled());
        EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.m_thread.joinable());
    EXPECT_EQ(NamesIn(dir.file("elsewhere/kept copy")), (std::set<std::string> { "hearing.bkm", "hearing.wav" }));
}

TEST_F(BackupTest, TheDialogsProgressWrapsAndAFailureOrCancelEndsWithCancel)
{
    const std::string source = Recording(1, false, false);
    {
        // The simulated bar: ticks up to the steps, then from 0 again.
        Backup dialog;
        Fill(dialog, source, 1);
        script.ExpectDialog(264, [&](CDialog&) {
            dialog.m_steps = 2;
            std::vector<double> shown;
            for (int i = 0; i < 4; ++i) {
                dialog.AdvanceProgress();
                shown.push_back(dialog.m_percent);
            }
            EXPECT_EQ(shown, (std::vector<double> { 50, 100, 0, 50 }));
            EXPECT_EQ(dialog.m_progress.GetPos(), 50);
            user::ClickId(dialog, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(fs::exists(Folder()));
    }
    {
        // A failed copy ends the dialog as a cancel.
        Backup dialog;
        Fill(dialog, source, 1);
        platform::SimulateWriteFault(platform::WriteFault { 100 });
        script.ExpectDialog(264, [&](CDialog& d) {
            user::ClickId(d, IDOK);
            EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
        });
        script.Expect("Tamberlyn Warning", kAudioFailure, IDOK);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(NamesIn(Folder()), std::set<std::string> {});
    }
    {
        // Cancel while copying: asked, then the run stops after its file.
        fs::remove_all(Folder());
        const std::string pipe = dir.file("rec/hearing(1-2).wav");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        WriteText(dir.file("rec/hearing(3-4).wav"), "never copied");
        Backup dialog;
        Fill(dialog, source, 3);
        script.ExpectDialog(264, [&](CDialog& d) {
            user::ClickId(d, IDOK);
            const int feed = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(feed, 0);
            user::ClickId(d, IDCANCEL);
            EXPECT_FALSE(Ended(d)); // still copying
            ASSERT_EQ(::write(feed, "x", 1), 1);
            ::close(feed);
            EXPECT_TRUE(PumpUntil([&] { return Ended(d); }));
        });
        script.Expect("Tamberlyn Confirmation", "Do you want to cancel the backup process?", IDYES);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(NamesIn(Folder()), (std::set<std::string> { "hearing.wav", "hearing(1-2).wav" }));
    }
}

// The view's command: the loaded recording, finished, backed up under its
// name + " Backup" in the backup folder, and loaded again; its read-only mark
// stays, and the copy keeps it.
class BackupViewTest : public RecordingViewTest {
protected:
    void SetUp() override
    {
        RecordingViewTest::SetUp();
        OpenRecordingView(EDITION_TESSALY);
    }
    testsupport::TempDir backups;
};

TEST_F(BackupViewTest, TheCommandBacksUpTheLoadedRecordingAndOpensItAgain)
{
    const std::string source = folder.file("meeting.wav");
    wavfixture::Write(source, 8000, 1, 16, wavfixture::Bytes(std::vector<int16_t>(16000, 1000)));
    ASSERT_TRUE(platform::SetReadOnlyMark(source, true));
    ASSERT_EQ(view->OpenAudioFile(CString(source), 1, 0), 1);
    view->StopPlaybackOnly();
    BackupPath = CString(backups.path().string() + "/");
    script->ExpectDialog(264, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Make it so");
        CString name;
        d.GetDlgItemText(1322, name);
        EXPECT_EQ(name, CString("meeting Backup"));
        user::ClickId(d, IDOK);
        // Timers fire by hand here: the copy ends, then one tick ends the dialog.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return static_cast<Backup&>(d).m_running.load() == 0; }));
        d.FireTimer(Backup::kProgressTimer);
        EXPECT_EQ(d.GetModalResult(), IDOK);
    });
    EXPECT_EQ(view->MakeBackup("Make it so"), IDOK);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(ReadText(backups.file("meeting Backup/meeting.wav")), ReadText(source));
    EXPECT_TRUE(platform::IsReadOnly(source));
    EXPECT_TRUE(platform::IsReadOnly(backups.file("meeting Backup/meeting.wav")));
    EXPECT_EQ(CurrentFilePath, CString(source));
    EXPECT_EQ(view->m_transport.m_canPlay.load(), 1);
}

} // namespace
