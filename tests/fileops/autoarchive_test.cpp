// Auto Archive on the view: a run that backs up, archives, lists and trashes
// the recording; a recording another program holds open; a cancel and a
// failed export that leave every file as it was; and the unattended run
// before the program exits, which shows nothing.
#include "tests/fileops/RecordingViewTest.h"

#include "fileops/archiveindex/ArchiveIndex.h"
#include "fileops/cdimage/CExportToCDImage.h"
#include "base/helpers/ExportFolders.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/UserInput.h"
#include "tests/fileops/ConversionFiles.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace user = platform::win::user;
using namespace conversionfiles;

namespace {

// The Auto Archive command of the menu and the archive button.
constexpr UINT kAutoArchiveCommand = 32920;

bool PumpUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 30000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ::usleep(1000);
    }
    return done();
}

class AutoArchiveTest : public RecordingViewTest {
protected:
    std::string source;

    // The view of the edition with a loaded recording.
    void Load(int edition)
    {
        OpenView(edition);
        view->m_lastFile = "last";
        view->m_tempNotesPath = folder.file("temp.bkm");
        source = folder.file("hearing.wav");
        WriteWav(source, 8000, 1, 8000 * 3, [](int64_t f, int) { return Tone(f, 440, 8000); });
        ASSERT_EQ(view->OpenAudioFile(CString(source), 1, 0), 1);
        view->StopPlaybackOnly();
        // A note as loaded with the recording (not a change of the notes).
        view->m_notes.InsertNote(1000, 0, "Opening", "The court is in session");
        view->m_notes.m_modified = 0;
        LanArchivePath = CString(folder.file("lan") + "/");
        BackupPath = CString(folder.file("backups") + "/");
        fs::create_directories(folder.file("backups"));
    }
    std::map<std::string, std::string> Originals() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(folder.path()))
            if (e.is_regular_file())
                files[e.path().filename().string()] = testsupport::ReadText(e.path().string());
        return files;
    }
    // Starts the exporter the view shows and lets its run end.
    void StartAndFinish(CDialog& d)
    {
        auto& exporter = static_cast<CExportToCDImage&>(d);
        EXPECT_EQ(d.GetWindowText(), "Auto Archive (including Backup)");
        user::ClickId(d, IDOK);
        ASSERT_TRUE(PumpUntil([&] { return !exporter.Job().Running(); }));
        d.FireTimer(CExportToCDImage::kExportTimer);
        EXPECT_NE(d.GetModalResult(), -1);
    }
    // What a finished run leaves: the archive index's one entry, whose folder
    // holds the archive copy of the whole recording under the recording's
    // name (at 48 kbit/s) with its notes file and notes text; the recording
    // byte for byte in "<entry> Backup<suffix>"; the recording in the trash
    // and nothing loaded. Returns the entry's folder name.
    std::string ExpectArchivedAndGone(const std::string& audio, const std::string& backupSuffix = "")
    {
        const archiveindex::ReadResult index = archiveindex::ReadStrict(folder.file("lan"));
        EXPECT_EQ(index.entries.size(), 1u);
        if (index.entries.size() != 1)
            return "";
        const std::string name = index.entries.files[0];
        const std::string entry = folder.file("lan/" + name + "/");
        // The player folders copied beside them are the program folder's.
        std::set<std::string> written;
        for (const auto& e : fs::directory_iterator(entry))
            if (std::set<std::string> { ".mp3", ".bkm", ".txt", ".wav", ".af3" }.count(e.path().extension()))
                written.insert(e.path().filename().string());
        EXPECT_EQ(written, (std::set<std::string> { "hearing.mp3", "hearing.bkm", "hearing.txt" }));
        const Sound copy = ReadSound(entry + "hearing.mp3");
        EXPECT_EQ(copy.rate, 8000);
        EXPECT_NEAR(double(copy.frames()) / copy.rate, 3.0, 0.1);
        EXPECT_NEAR(double(fs::file_size(entry + "hearing.mp3")), 3 * 48000 / 8, 1500);
        EXPECT_GT(fs::file_size(entry + "hearing.bkm"), 0u);
        EXPECT_NE(testsupport::ReadText(entry + "hearing.txt").find("The court is in session"), std::string::npos);

        const std::string backup = folder.file("backups/" + name + " Backup" + backupSuffix + "/");
        EXPECT_EQ(testsupport::ReadText(backup + "hearing.wav"), audio);
        EXPECT_TRUE(fs::exists(Trash() / "info" / "hearing.wav.trashinfo"));
        EXPECT_FALSE(fs::exists(source));
        EXPECT_TRUE(CurrentFilePath.IsEmpty());
        EXPECT_TRUE(view->m_lastFile.IsEmpty());
        EXPECT_EQ(view->m_autoArchiveFailed, 0);
        return name;
    }
};

// The exporter names the entry after the recording and the local time it
// starts at: the names a run may take within `seconds` from now.
std::vector<std::string> EntryNamesFromNow(const std::string& base, int seconds)
{
    std::vector<std::string> names;
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s < seconds; ++s) {
        const std::time_t t = now + s;
        std::tm local {};
        localtime_r(&t, &local);
        char date[64], rest[32];
        std::strftime(date, sizeof date, " (%b-%d-%y ", &local);
        std::strftime(rest, sizeof rest, "%M-%S %p)", &local);
        const int hour = local.tm_hour > 12 ? local.tm_hour - 12 : local.tm_hour;
        names.push_back(base + date + std::to_string(hour) + "-" + rest);
    }
    return names;
}

TEST_F(AutoArchiveTest, ARunBacksUpArchivesListsAndTrashesTheRecording)
{
    for (int edition : { EDITION_HALDEN, EDITION_POMBREY }) {
        SCOPED_TRACE(edition);
        Load(edition);
        EXPECT_EQ(view->CanAutoArchive(), 1);
        script->ExpectDialog(253, [&](CDialog& d) { StartAndFinish(d); });
        script->Expect("Tamberlyn Confirmation", "Your files were successfully backed up and archived.", IDOK);
        const std::string audio = testsupport::ReadText(source);
        view->OnAutoArchive();
        EXPECT_TRUE(failures.empty()) << failures.front();
        ExpectArchivedAndGone(audio);
        EXPECT_EQ(view->CanAutoArchive(), 0);
        CloseView();
        fs::remove_all(folder.file("lan"));
        fs::remove_all(folder.file("backups"));
        fs::remove_all(Trash());
    }
}

TEST_F(AutoArchiveTest, ARecordingOpenElsewhereIsLeftAlone)
{
    struct Case {
        int edition;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        { EDITION_HALDEN,
            { "Cannot archive the file while it is open in Vantrel. Please close Vantrel before archiving the file." } },
        { EDITION_POMBREY, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        Load(c.edition);
        const auto before = Originals();
        // Another program's stream on the file holds its shared lock.
        const int peer = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(peer, 0);
        ASSERT_EQ(::flock(peer, LOCK_SH), 0);
        for (const std::string& text : c.boxes)
            script->Expect("Tamberlyn Error", text, IDOK);
        view->OnAutoArchive();
        ::close(peer);
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_TRUE(script->AllAnswered());
        EXPECT_EQ(view->m_autoArchiveFailed, 1);
        EXPECT_EQ(Originals(), before);
        EXPECT_EQ(CurrentFilePath, CString(source));
        EXPECT_FALSE(fs::exists(folder.file("lan")));
        CloseView();
    }
}

TEST_F(AutoArchiveTest, ACancelOrAFailedExportKeepsEveryFile)
{
    Load(EDITION_HALDEN);
    const auto before = Originals();
    // Closed before its start.
    script->ExpectDialog(253, [&](CDialog& d) { user::ClickId(d, IDCANCEL); });
    script->Expect("Tamberlyn Warning", "Your files were NOT automatically archived.", IDOK);
    view->OnAutoArchive();
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(Originals(), before);
    EXPECT_EQ(CurrentFilePath, CString(source));

    // "Both" pages and program: the export fails after the backup.
    view->m_exportPlayMode = 2;
    view->m_archivePrompts = 0;
    script->Expect("Tamberlyn Warning", "Your files were NOT automatically archived.", IDOK);
    view->OnAutoArchive();
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(Originals(), before);
    EXPECT_EQ(CurrentFilePath, CString(source));
    EXPECT_TRUE(archiveindex::ReadStrict(folder.file("lan")).entries.files.empty());
}

// While the run waits for the exporter the main window is disabled: Auto
// Archive asked again through the menu's route does not start a second run.
TEST_F(AutoArchiveTest, UnattendedBeforeExitShowsNothingAndTakesNoCommandWhileItWaits)
{
    Load(EDITION_POMBREY);
    view->m_archivePrompts = 0;
    const std::string audio = testsupport::ReadText(source);
    bool sawWait = false, ranAgain = true;
    QTimer::singleShot(0, [&] {
        if (frame->IsWindowEnabled())
            return;
        sawWait = true;
        ranAgain = frame->RunCommand(kAutoArchiveCommand);
    });
    ASSERT_TRUE(frame->RunCommand(kAutoArchiveCommand));
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(script->Seen().empty());
    ExpectArchivedAndGone(audio);
    EXPECT_TRUE(sawWait);
    EXPECT_FALSE(ranAgain);
    EXPECT_TRUE(frame->IsWindowEnabled());
}

// Nobody is there to say whether an earlier backup of the same name may go:
// it stays as it was, and the new one is made beside it.
TEST_F(AutoArchiveTest, UnattendedAnEarlierBackupOfTheSameNameIsKept)
{
    Load(EDITION_POMBREY);
    view->m_archivePrompts = 0;
    const std::string audio = testsupport::ReadText(source);
    for (const std::string& name : EntryNamesFromNow("hearing", 60)) {
        fs::create_directories(folder.file("backups/" + name + " Backup"));
        testsupport::WriteText(folder.file("backups/" + name + " Backup/hearing.wav"), "earlier");
    }
    view->OnAutoArchive();
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(script->Seen().empty());
    const std::string name = ExpectArchivedAndGone(audio, " (2)");
    EXPECT_EQ(testsupport::ReadText(folder.file("backups/" + name + " Backup/hearing.wav")), "earlier");
}

} // namespace
