// The LAN and web archive manager: the index's changes (malformed, unreadable,
// two stations at once), the folder delete beside links, and the manager's
// buttons through the modal script.
#include "tests/fileops/ScriptedDialogTest.h"

#include "fileops/archives/CArchivesDlg.h"
#include "fileops/archiveindex/ArchiveIndex.h"
#include "fileops/archiveindex/DeleteFolderTree.h"
#include "base/helpers/ExportFolders.h"
#include "platform/win/UserInput.h"
#include "shell/view/StartupArguments.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace user = platform::win::user;

namespace {

// Gives 0 when the file cannot be looked up. Tests compare the number before and after a step: an
// index replaced by a new file shows up even if its text came out the same, which comparing the
// text alone would miss.
ino_t Inode(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Writes to the index through the same change function but without any dialog, so it can play
// another station. Name and title are pushed together because the two lists are paired by
// position. Only a status of Written counts as success.
bool AddEntry(const std::string& folder, const std::string& name, const std::string& title)
{
    return archiveindex::Change(folder, [&](archiveindex::Entries& e) {
        e.files.push_back(name);
        e.titles.push_back(title);
        return true;
    }).status == archiveindex::ChangeStatus::Written;
}

// Fixture for the manager: each test works in its own folder, and the two launch hooks record what
// would be opened or started instead of doing it. Expected boxes and dialogs must be queued in the
// script before the call that raises them.
class ArchivesTest : public ScriptedDialogTest {
protected:
    std::string Index() const { return dir.file("archivelist.txt"); }
    void WriteIndex(const std::string& text) { testsupport::WriteText(Index(), text); }
    std::string ReadIndex() const { return testsupport::ReadText(Index()); }
    // An entry folder holding the given files.
    void MakeEntry(const std::string& name, std::initializer_list<const char*> files = {})
    {
        // Made even when no files are given, which is how a test gets an entry with an empty
        // folder.
        fs::create_directories(dir.file(name));
        for (const char* f : files)
            testsupport::WriteText(dir.file(name + "/" + f), "x");
    }
    // The control is dereferenced unchecked, so this must be given the manager (dialog 259), not
    // the edit dialog (260).
    static CListBox& List(CDialog& d) { return static_cast<CListBox&>(*d.GetDlgItem(1266)); }
    static std::vector<std::string> Lines(CDialog& d)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < List(d).GetCount(); ++i) {
            CString t;
            List(d).GetText(i, t);
            lines.push_back(t.str());
        }
        return lines;
    }
    // Runs the manager on the test folder with `step` acting on it, then Close.
    void RunManager(CArchivesDlg& dialog, const std::function<void(CDialog&)>& step)
    {
        // Set before DoModal because the list is loaded before the script gets the dialog.
        dialog.m_archiveDir = CString(dir.path().string());
        // The step runs inside DoModal, so what it captures by reference is still alive. It must
        // leave the manager open, since the Close click follows it.
        script.ExpectDialog(259, [&](CDialog& d) {
            step(d);
            user::ClickId(d, IDOK);
        });
        dialog.DoModal();
    }

    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        // The hooks are static and so shared by every manager. Returning true reports a successful
        // launch, and the manager raises no box of its own for it.
        CArchivesDlg::s_openPage = [this](const std::string& p) {
            opened.push_back(p);
            return true;
        };
        CArchivesDlg::s_startProgram = [this](const std::string& p, const std::vector<std::string>& a) {
            started.emplace_back(p, a);
            return true;
        };
    }
};

TEST_F(ArchivesTest, IndexChangesKeepWhatTheyCannotRewrite)
{
    struct Case {
        const char* before;   // nullptr: no index
        const char* name;
        const char* title;
        const char* after;    // nullptr: left as it was
        const char* backup;   // nullptr: none kept
    };
    // "&" and "|" are the index's own marks, so a title gets "+" and "/" in their place: "Smith &
    // Jones | Co" is stored as "Smith + Jones / Co". In the third row ".." is dropped together
    // with its title "Up", and "Three" goes because no folder is left to pair with it; "C" and
    // "Four" then follow the two good pairs.
    const std::vector<Case> cases = {
        { nullptr, "A", "One", "Files=A|&Titles=One|&", nullptr },
        { "Files=A|&Titles=One|&", "B", "Smith & Jones | Co", "Files=A|B|&Titles=One|Smith + Jones / Co|&", nullptr },
        // An incomplete pair and a folder leading elsewhere: only complete,
        // plain pairs stay, the old file is kept first.
        { "Files=A|B|..|&Titles=One|Two|Up|Three|&", "C", "Four", "Files=A|B|C|&Titles=One|Two|Four|&",
            "Files=A|B|..|&Titles=One|Two|Up|Three|&" },
        // No end mark after the titles: not an index this program can extend.
        { "Files=A|&Titles=One|", "C", "Four", nullptr, nullptr },
        { "Files=A|&", "C", "Four", nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(none)");
        // Both files go before each row; a backup left by an earlier row would upset the check
        // that none was kept. Removing a file that is not there is no error.
        fs::remove(Index());
        fs::remove(dir.file("archivelist.txt.bak"));
        if (c.before)
            WriteIndex(c.before);
        CArchivesDlg dialog;
        dialog.m_archiveDir = CString(dir.path().string());
        dialog.m_folderName = c.name;
        dialog.m_title = c.title;
        EXPECT_EQ(dialog.AddToArchiveList(), c.after ? 1 : 0);
        // A row without an "after" must have a "before", as that is the text compared here.
        EXPECT_EQ(ReadIndex(), c.after ? c.after : c.before);
        EXPECT_EQ(fs::exists(dir.file("archivelist.txt.bak")), c.backup != nullptr);
        if (c.backup) {
            EXPECT_EQ(testsupport::ReadText(dir.file("archivelist.txt.bak")), c.backup);
        }
    }
    // A folder name that is not one plain name is never added.
    WriteIndex("Files=&Titles=&");
    CArchivesDlg dialog;
    dialog.m_archiveDir = CString(dir.path().string());
    dialog.m_title = "t";
    // In turn: empty, the parent folder, a path of two parts, and a name holding the index's
    // separator.
    for (const char* bad : { "", "..", "a/b", "a|b" }) {
        dialog.m_folderName = bad;
        EXPECT_EQ(dialog.AddToArchiveList(), 0) << bad;
    }
    EXPECT_EQ(ReadIndex(), "Files=&Titles=&");
}

TEST_F(ArchivesTest, AnIndexThatCannotBeReadIsNeverRewritten)
{
    // Too large to be an index this program wrote.
    std::string big = "Files=A|&Titles=One|&";
    // The text starts as a valid index and is padded with spaces to one byte over the limit, so
    // size alone is the reason for refusing it.
    big.resize(archiveindex::kMaxIndexBytes + 1, ' ');
    WriteIndex(big);
    const ino_t before = Inode(Index());

    CArchivesDlg add;
    add.m_archiveDir = CString(dir.path().string());
    add.m_folderName = "B";
    add.m_title = "Two";
    EXPECT_EQ(add.AddToArchiveList(), 0);

    // The manager reports it and shows nothing; an export result changes nothing.
    // (The load's box comes before the dialog is handed to the script.)
    script.Expect("Tamberlyn Error", "The archive list is too large to be read:\n" + Index(), IDOK);
    CArchivesDlg manager;
    RunManager(manager, [&](CDialog& d) {
        EXPECT_TRUE(Lines(d).empty());
        script.Expect("Tamberlyn Error", "The archive list is too large to be read:\n" + Index(), IDOK);
        // With a readable index this result would list "B"; here it must end in the same box as
        // the load.
        manager.ApplyExportResult(IDOK, "B", "Two");
    });
    // The inode shows that no new file took the index's place, the text that the old one was not
    // written into.
    EXPECT_EQ(Inode(Index()), before);
    EXPECT_EQ(ReadIndex(), big);
}

TEST_F(ArchivesTest, TwoStationsAddingAtOnceLoseNothing)
{
    WriteIndex("Files=&Titles=&");
    const std::string folder = dir.path().string();
    std::vector<pid_t> children;
    for (int station = 0; station < 2; ++station) {
        // Real processes rather than threads, so the two writers share nothing but the folder, as
        // two stations would.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            // The add is evaluated before the old value of ok, so one failure does not skip the
            // adds after it, yet is still remembered in the exit code. The child leaves by _exit
            // so that it neither runs the rest of the test nor removes the parent's folder.
            for (int i = 0; i < 20; ++i)
                ok = AddEntry(folder, "S" + std::to_string(station) + "-" + std::to_string(i), "t") && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The exit code means something only if the child ended normally, so that is tested first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const archiveindex::ReadResult read = archiveindex::ReadStrict(folder);
    EXPECT_EQ(read.status, archiveindex::ReadStatus::Ok);
    // Two stations with 20 adds each, all under different names ("S0-0" to "S1-19"); a lost update
    // would leave fewer than 40.
    EXPECT_EQ(read.entries.size(), 40u);
}

TEST_F(ArchivesTest, DeletingAFolderRemovesLinksWithoutEnteringThem)
{
    // Kept in a separate temporary folder, so whatever goes missing here was reached through a
    // link.
    testsupport::TempDir outside;
    fs::create_directories(outside.file("keep"));
    testsupport::WriteText(outside.file("keep/precious.txt"), "precious");
    testsupport::WriteText(outside.file("file.txt"), "file");

    MakeEntry("Entry", { "archive.af3", "index.html" });
    fs::create_directories(dir.file("Entry/sub/deeper"));
    testsupport::WriteText(dir.file("Entry/sub/deeper/a.txt"), "a");
    ::chmod(dir.file("Entry/archive.af3").c_str(), 0444);
    fs::create_directory_symlink(outside.file("keep"), dir.file("Entry/sub/linkdir"));
    fs::create_symlink(outside.file("file.txt"), dir.file("Entry/linkfile"));
    // An entry that is itself a link to a folder elsewhere.
    fs::create_directory_symlink(outside.file("keep"), dir.file("Linked"));

    CArchivesDlg dialog;
    EXPECT_EQ(dialog.DeleteArchiveFolder(CString(dir.file("Entry"))), 1);
    EXPECT_EQ(dialog.DeleteArchiveFolder(CString(dir.file("Linked"))), 1);
    // A folder that is already gone counts as deleted.
    EXPECT_EQ(dialog.DeleteArchiveFolder(CString(dir.file("Gone"))), 1);
    // symlink_status looks at the link itself. A check that follows links would describe the
    // target instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("Entry"))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("Linked"))));
    EXPECT_EQ(testsupport::ReadText(outside.file("keep/precious.txt")), "precious");
    EXPECT_EQ(testsupport::ReadText(outside.file("file.txt")), "file");

    // A folder reached through a link is not listed at all.
    fs::create_directory_symlink(outside.file("keep"), dir.file("Again"));
    EXPECT_EQ(DeleteFolderTree(dir.file("Again"), "*.*"), 0);
    EXPECT_TRUE(fs::exists(outside.file("keep/precious.txt")));
}

TEST_F(ArchivesTest, WithoutASelectionEveryEntryButtonAsks)
{
    CArchivesDlg dialog;
    RunManager(dialog, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Manage LAN Archive");
        EXPECT_TRUE(Lines(d).empty());
        // The add button stays off here; the move test below sets m_canAdd and a recording path
        // and finds it on.
        EXPECT_FALSE(d.GetDlgItem(1008)->IsWindowEnabled());
        const std::vector<std::pair<int, const char*>> asks = {
            { 1267, "Please select a recording to delete." },
            { 1268, "Please select an archive to edit." },
            { 1273, "Please select an archive to move." },
            { 1274, "Please select an archive to move." },
            { 1272, "Please select an archive to play." },
        };
        for (const auto& [button, text] : asks) {
            script.Expect("Tamberlyn Confirmation", text, IDOK);
            user::ClickId(d, button);
        }
    });
    // Asking for a selection must not create an index as a side effect.
    EXPECT_FALSE(fs::exists(Index()));
}

TEST_F(ArchivesTest, MovingRenamingAndDeletingRewriteTheIndexAroundOtherStations)
{
    // The empty part between the last two "|" is C's title; it has to keep its place, or later
    // titles would slide onto the wrong folders.
    WriteIndex("Files=A|B|C|&Titles=One|Two||&");
    MakeEntry("A", { "archive.af3" });
    MakeEntry("B");
    MakeEntry("C", { "archive.af3" });
    CArchivesDlg dialog;
    dialog.m_canAdd = 1;
    // No such file is made; the test needs only its name, shown without the extension as the
    // suggested title.
    dialog.m_recordingPath = CString(dir.file("Hearing.wav"));
    RunManager(dialog, [&](CDialog& d) {
        EXPECT_EQ(Text(d, 1257), "Hearing");
        EXPECT_TRUE(d.GetDlgItem(1008)->IsWindowEnabled());
        // An empty title shows its folder name.
        EXPECT_EQ(Lines(d), (std::vector<std::string> { "One", "Two", "C" }));
        EXPECT_EQ(List(d).GetCurSel(), 0);
        Shot(d, "fileops_dialog259_manage_archives");

        // Up on the first line and Down on the last change nothing on disk.
        const ino_t unchanged = Inode(Index());
        user::ClickId(d, 1273);
        user::Select(List(d), 2);
        user::ClickId(d, 1274);
        EXPECT_EQ(Inode(Index()), unchanged);

        // Another station adds an entry while the manager is open.
        ASSERT_TRUE(AddEntry(dir.path().string(), "D", "Four"));
        user::Select(List(d), 0);
        // Down swaps A with B, and each title travels with its folder: "One|Two" becomes
        // "Two|One", while C's empty title and D's "Four" stay put.
        user::ClickId(d, 1274);
        EXPECT_EQ(ReadIndex(), "Files=B|A|C|D|&Titles=Two|One||Four|&");
        EXPECT_EQ(List(d).GetCurSel(), 1);

        // Rename: "&" refused in the dialog; a folder that exists keeps the
        // old name, the title still changes.
        script.ExpectDialog(260, [&](CDialog& e) {
            EXPECT_EQ(Text(e, 1007), "A");
            EXPECT_EQ(Text(e, 1008), "One");
            Shot(e, "fileops_dialog260_edit_archive_names");
            e.SetDlgItemText(1007, "A&B");
            script.Expect("Invalid character",
                "Please do not use folder names containing the ampersand ('&') character.", IDOK);
            user::ClickId(e, IDOK);
            // A refused name leaves the dialog open, so the next attempts go on in the same one.
            EXPECT_FALSE(Ended(e));
            e.SetDlgItemText(1007, "../A");
            script.Expect("Invalid character",
                "Please enter a folder name that is one plain name, without '/', '\\' or '|'.", IDOK);
            user::ClickId(e, IDOK);
            // Folder C exists, so the rename fails, but the new title is saved all the same, with
            // its "|" turned into "/".
            e.SetDlgItemText(1007, "C");
            e.SetDlgItemText(1008, "Uno | 1");
            script.Expect("Tamberlyn Confirmation", "This folder could not be renamed.", IDOK);
            user::ClickId(e, IDOK);
        });
        user::ClickId(d, 1268);
        EXPECT_EQ(ReadIndex(), "Files=B|A|C|D|&Titles=Two|Uno / 1||Four|&");
        script.ExpectDialog(260, [&](CDialog& e) {
            e.SetDlgItemText(1007, "Renamed");
            user::ClickId(e, IDOK);
        });
        user::ClickId(d, 1268);
        // The title was not touched in the dialog and is written back as it was; index and folder
        // on disk carry the new name together.
        EXPECT_EQ(ReadIndex(), "Files=B|Renamed|C|D|&Titles=Two|Uno / 1||Four|&");
        EXPECT_TRUE(fs::exists(dir.file("Renamed/archive.af3")));
        EXPECT_FALSE(fs::exists(dir.file("A")));

        // Delete: No keeps it; Yes on the last line removes entry and folder
        // and selects the new last line.
        user::Select(List(d), 2);
        script.Expect("Tamberlyn Confirmation", "Delete selected recording from archive?", IDNO);
        user::ClickId(d, 1267);
        EXPECT_TRUE(fs::exists(dir.file("C")));
        user::Select(List(d), 3);
        script.Expect("Tamberlyn Confirmation", "Delete selected recording from archive?", IDYES);
        user::ClickId(d, 1267);
        EXPECT_EQ(ReadIndex(), "Files=B|Renamed|C|&Titles=Two|Uno / 1||&");
        EXPECT_EQ(List(d).GetCurSel(), 2);
        user::Select(List(d), 2);
        script.Expect("Tamberlyn Confirmation", "Delete selected recording from archive?", IDYES);
        user::ClickId(d, 1267);
        EXPECT_FALSE(fs::exists(dir.file("C")));
        EXPECT_EQ(Lines(d), (std::vector<std::string> { "Two", "Uno / 1" }));
    });
}

TEST_F(ArchivesTest, ExportResultsListRetitleOrRemoveTheEntry)
{
    WriteIndex("Files=A|B|&Titles=One|Two|&");
    MakeEntry("New", { "archive.af3" });
    CArchivesDlg dialog;
    RunManager(dialog, [&](CDialog& d) {
        // A is already listed, so its title changes in place; New is not, so it is appended at the
        // end.
        dialog.ApplyExportResult(IDOK, "A", "Smith & Jones");
        dialog.ApplyExportResult(IDOK, "New", "Three");
        EXPECT_EQ(ReadIndex(), "Files=A|B|New|&Titles=Smith + Jones|Two|Three|&");
        EXPECT_EQ(Lines(d), (std::vector<std::string> { "Smith + Jones", "Two", "Three" }));
        // A cancelled export takes back both the index entry and the folder.
        dialog.ApplyExportResult(IDCANCEL, "New", "Three");
        EXPECT_EQ(ReadIndex(), "Files=A|B|&Titles=Smith + Jones|Two|&");
        EXPECT_FALSE(fs::exists(dir.file("New")));
        // Closed before a run: nothing.
        dialog.ApplyExportResult(0, "A", "x");
        EXPECT_EQ(ReadIndex(), "Files=A|B|&Titles=Smith + Jones|Two|&");
    });
}

TEST_F(ArchivesTest, PlayStartsTheProgramFoldersPlayerOrOpensThePage)
{
    testsupport::TempDir program;
    fs::create_directories(program.file("TamberlynTobrin"));
    testsupport::WriteText(program.file("TamberlynTobrin/TamberlynTobrin.exe"), "ours");
    // ProgramDirString and WebArchivePath are globals that outlive the test, so both are put back
    // at the end.
    const CString savedProgramDir = ProgramDirString;
    ProgramDirString = CString(program.path().string());

    // One entry for each way Play can go, told apart by the files in its folder.
    WriteIndex("Files=Player|NoPlayer|NotesOnly|Pages|Empty|&Titles=1|2|3|4|5|&");
    MakeEntry("Player", { "archive.af3", "TamberlynTobrin.exe", "index.html" });
    MakeEntry("NoPlayer", { "archive.af3", "index.html" });
    MakeEntry("NotesOnly", { "TamberlynTobrin.exe" });
    testsupport::WriteText(dir.file("NotesOnly/Hearing" + NotesExtension), "notes");
    MakeEntry("Pages", { "index.html", "indexLan.html" });
    MakeEntry("Empty");
    const std::string base = dir.path().string() + "/";
    const std::string player = program.file("TamberlynTobrin/TamberlynTobrin.exe");

    CArchivesDlg lan;
    RunManager(lan, [&](CDialog& d) {
        for (int line = 0; line < 4; ++line) {
            user::Select(List(d), line);
            user::ClickId(d, 1272);
        }
        user::Select(List(d), 4);
        script.Expect("TamberlynLAN Tobrin Not Found.", "Couldn't find the correct player for this archive.", IDOK);
        user::ClickId(d, 1272);
    });
    using Started = std::vector<std::pair<std::string, std::vector<std::string>>>;
    // The player file inside the entry only decides that a player is used; the one started is the
    // program folder's copy. It is handed archive.af3, or the notes file where there is no
    // archive.af3.
    EXPECT_EQ(started, (Started { { player, { base + "Player/archive.af3" } },
                           { player, { base + "NotesOnly/Hearing" + NotesExtension } } }));
    EXPECT_EQ(opened, (std::vector<std::string> { base + "NoPlayer/index.html", base + "Pages/index.html" }));

    opened.clear();
    const CString savedWeb = WebArchivePath;
    WebArchivePath = CString(dir.path().string());
    CArchivesDlg web;
    web.SetWebMode();
    // RunManager is not used because it would set the LAN folder; web mode takes its folder from
    // WebArchivePath.
    script.ExpectDialog(259, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Manage Web Archive");
        user::Select(List(d), 3);
        user::ClickId(d, 1272);
        // Player has a program and an index.html, but web mode wants indexLan.html and names the
        // missing file by its full path.
        user::Select(List(d), 0);
        script.Expect("Tamberlyn - Missing File:", base + "Player/indexLan.html", IDOK);
        user::ClickId(d, 1272);
        user::ClickId(d, IDOK);
    });
    web.DoModal();
    // Only the page that exists was opened; the missing one ended at its box.
    EXPECT_EQ(opened, (std::vector<std::string> { base + "Pages/indexLan.html" }));
    WebArchivePath = savedWeb;
    ProgramDirString = savedProgramDir;
}

} // namespace
