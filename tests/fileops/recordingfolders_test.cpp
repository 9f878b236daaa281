// The default recording folder: variables expanded ("%VAR%", "$VAR", "${VAR}",
// a leading "~"), the fall-back with its separator after a folder that cannot be
// entered, the temporary notes file and the export folders; the name prefix.
#include "tests/shell/ShellFixture.h"

#include "base/helpers/ExportFolders.h"
#include "platform/files/UserFolders.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "shell/view/CSndEditView.h"
#include "TestSupport.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Turns a typed recording folder into the paths the view works with, and cleans a file name
// prefix. SetUp builds a home of its own in a temporary directory and points HOME, XDG_CONFIG_HOME
// and two test variables into it, so each expected path can be computed from dir. The environment
// has to be in place before a view is made, because a new view already stands on the documents
// folder.
class RecordingFoldersTest : public ShellTest {
protected:
    testsupport::TempDir dir;
    std::string docs;
    void SetUp() override
    {
        ShellTest::SetUp();
        docs = dir.file("Documents");
        fs::create_directories(dir.file("config"));
        fs::create_directories(docs);
        // The entry is written relative to $HOME, so DocumentsFolder returns docs only when both
        // HOME and XDG_CONFIG_HOME lead into dir.
        testsupport::WriteText(dir.file("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
        setenv("HOME", dir.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        setenv("REC_ROOT", dir.path().c_str(), 1);
        setenv("REC_SUB", "Court", 1);
    }
};

TEST_F(RecordingFoldersTest, ExpansionOfTypedFolders)
{
    struct Case {
        const char* typed;
        std::string expanded;
    };
    // A "~" inside a path, a lone "%" and a closing "$" stay as typed. An unset %VAR% becomes
    // nothing, so "%UNSET_VAR_XYZ%/a" gives "/a". Braces end a name where text follows directly,
    // as in "${REC_ROOT}x".
    const std::vector<Case> cases = {
        { "%REC_ROOT%/a", dir.path().string() + "/a" },
        { "$REC_ROOT/$REC_SUB", dir.path().string() + "/Court" },
        { "${REC_ROOT}x/${REC_SUB}", dir.path().string() + "x/Court" },
        { "~/Rec", dir.path().string() + "/Rec" },
        { "~", dir.path().string() },
        { "/a/~b/100%/$", "/a/~b/100%/$" },
        { "%UNSET_VAR_XYZ%/a", "/a" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ExpandEnvironmentPath(c.typed), c.expanded) << c.typed;
    EXPECT_EQ(platform::DocumentsFolder(), docs);
}

TEST_F(RecordingFoldersTest, DefaultFolderItsFallBackAndTheFoldersUnderIt)
{
    // Has to exist first: SetDefaultRecordingDir enters a folder and does not make it, as the
    // missing "nowhere" below shows.
    fs::create_directories(dir.file("Court"));
    CSndEditView view;
    EXPECT_EQ(view.m_defaultDir.str(), docs + "/");
    // Only empty folders are filled in from the new default. Emptied here, they follow it to
    // Court; set by then, the LAN folder stays there when the default changes again.
    view.m_lanArchiveDir.Empty();
    view.m_webArchiveDir.Empty();
    view.m_backupDir.Empty();
    view.SetDefaultRecordingDir("$REC_ROOT/${REC_SUB}");
    EXPECT_EQ(view.m_defaultDirRaw.str(), "$REC_ROOT/${REC_SUB}");
    EXPECT_EQ(view.m_defaultDir.str(), dir.file("Court") + "/");
    EXPECT_EQ(fs::current_path(), fs::path(dir.file("Court")));
    EXPECT_EQ(view.m_tempNotesPath.str(), dir.file("Court") + "/temp" + NotesExtension);
    EXPECT_EQ(view.m_lanArchiveDir.str(), dir.file("Court") + "/LANArchive/");
    EXPECT_TRUE(fs::is_directory(dir.file("Court/WebArchive")));
    EXPECT_EQ(BackupPath.str(), dir.file("Court") + "/");
    EXPECT_EQ(WebArchivePath.str(), dir.file("Court") + "/WebArchive/");

    // A folder that cannot be entered: the documents folder, with its separator.
    std::vector<std::string> failures;
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    script.Expect("Tamberlyn Warning",
        "An error occurred while trying to change your default directory to:\n" + dir.file("nowhere") + "/", IDOK);
    view.SetDefaultRecordingDir(dir.file("nowhere").c_str());
    EXPECT_EQ(view.m_defaultDir.str(), docs + "/");
    EXPECT_EQ(fs::current_path(), fs::path(docs));
    EXPECT_EQ(view.m_lanArchiveDir.str(), dir.file("Court") + "/LANArchive/"); // set folders stay
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(RecordingFoldersTest, PrefixAndLastFolderOption)
{
    CSndEditView view;
    // A writable array, since the cleaning replaces dot, slash and backslash in the caller's own
    // buffer as well as in the member.
    char prefix[] = "Court.A/B\\C";
    view.SetFilePrefix(prefix);
    EXPECT_EQ(view.m_filePrefix.str(), "Court_A_B_C");
    EXPECT_STREQ(prefix, "Court_A_B_C");
    std::string longPrefix(200, 'p');
    view.SetFilePrefix(longPrefix.data());
    EXPECT_EQ(view.m_filePrefix.str().size(), 155u);
    view.SetFileNameOption(1);
    EXPECT_EQ(view.m_useLastDir, 1);
}

} // namespace
