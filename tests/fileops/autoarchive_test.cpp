// Auto Archive on the view: a run that backs up, archives, lists and trashes
// the recording; a recording another program holds open; a cancel and a
// failed export that leave every file as it was; and the unattended run
// before the program exits, which shows nothing.
#include "tests/fileops/RecordingViewTest.h"

#include "fileops/archiveindex/ArchiveIndex.h"
#include "fileops/cdimage/CExportToCDImage.h"
#include "fileops/names/ExportFolders.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/UserInput.h"
#include "tests/fileops/ConversionFiles.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace user = platform::win::user;
using namespace conversionfiles;

namespace {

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
    void ExpectArchivedAndGone()
    {
        const archiveindex::ReadResult index = archiveindex::ReadStrict(folder.file("lan"));
        ASSERT_EQ(index.entries.size(), 1u);
        const std::string entry = index.entries.files[0];
        EXPECT_FALSE(fs::is_empty(folder.file("lan/" + entry)));
        EXPECT_TRUE(fs::exists(folder.file("backups/" + entry + " Backup/hearing.wav")));
        EXPECT_TRUE(fs::exists(Trash() / "info" / "hearing.wav.trashinfo"));
        EXPECT_FALSE(fs::exists(source));
        EXPECT_TRUE(CurrentFilePath.IsEmpty());
        EXPECT_TRUE(view->m_lastFile.IsEmpty());
        EXPECT_EQ(view->m_autoArchiveFailed, 0);
    }
};

TEST_F(AutoArchiveTest, ARunBacksUpArchivesListsAndTrashesTheRecording)
{
    for (int edition : { EDITION_HALDEN, EDITION_POMBREY }) {
        SCOPED_TRACE(edition);
        Load(edition);
        EXPECT_EQ(view->CanAutoArchive(), 1);
        script->ExpectDialog(253, [&](CDialog& d) { StartAndFinish(d); });
        script->Expect("Tamberlyn Confirmation", "Your files were successfully backed up and archived.", IDOK);
        view->OnAutoArchive();
        EXPECT_TRUE(failures.empty()) << failures.front();
        ExpectArchivedAndGone();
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

TEST_F(AutoArchiveTest, UnattendedBeforeExitShowsNothing)
{
    Load(EDITION_POMBREY);
    view->m_archivePrompts = 0;
    view->OnAutoArchive();
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(script->Seen().empty());
    ExpectArchivedAndGone();
}

} // namespace
