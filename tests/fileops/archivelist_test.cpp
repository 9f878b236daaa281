// The archive list through the modal script: reading "archivelist.txt", the
// lines the dialog offers, the path of the chosen entry, the refused OK, Cancel,
// rows without a folder or with an unsafe one, and an index that cannot be read.
#include "tests/shell/ShellFixture.h"

#include "fileops/archiveindex/ArchiveIndex.h"
#include "fileops/archivelist/CArchiveList.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace user = platform::win::user;

namespace {

// Runs the archive list as a user would: a test writes an index into a temporary folder, loads it
// with LoadArchiveList, then opens dialog 286 with DoModal. A ModalScript must be in place before
// DoModal, because its callback picks lines and presses buttons while that call is blocked. The
// outcome is read from the DoModal result and m_resultPath. Script mismatches are gathered in one
// vector and fail the test in TearDown.
class ArchiveListTest : public ShellTest {
protected:
    testsupport::TempDir dir;
    std::vector<std::string> failures;
    platform::ModalScript::FailureFn Fail()
    {
        // The function captures the fixture, which outlives the scripts made in the test bodies,
        // so a mismatch reported as a script is destroyed is still recorded.
        return [this](const std::string& m) { failures.push_back(m); };
    }
    void TearDown() override
    {
        EXPECT_TRUE(failures.empty()) << failures.front();
        ShellTest::TearDown();
    }
    void WriteList(const std::string& text) { testsupport::WriteText(dir.file("archivelist.txt"), text); }
    CString Folder() const { return CString(dir.path().string()); }
    // The lines the dialog shows, then the line `choose` is picked with OK.
    std::vector<std::string> Show(CArchiveList& list, int choose, INT_PTR* result)
    {
        std::vector<std::string> lines;
        platform::ModalScript script(Fail());
        script.ExpectDialog(286, [&](CDialog& d) {
            auto& box = static_cast<CListBox&>(*d.GetDlgItem(1266));
            for (int i = 0; i < box.GetCount(); ++i) {
                CString t;
                box.GetText(i, t);
                lines.push_back(t.str());
            }
            // A negative choice leaves the dialog's own selection in place, so OK then tests what
            // was selected on opening.
            if (choose >= 0)
                user::Select(box, choose);
            user::ClickId(d, IDOK);
        });
        *result = list.DoModal();
        return lines;
    }
};

TEST_F(ArchiveListTest, IndexFormsAndTheLinesOffered)
{
    struct Case {
        const char* text;
        // 1 when at least one line can be offered and 0 otherwise, including when the text parses
        // but its rows are all refused.
        int loaded;
        std::vector<std::string> lines;
    };
    // Folders and titles pair by position, and a refused row takes its title with it: in the row
    // with five folders, B is fifth and so gets the fifth title, Good.
    const std::vector<Case> cases = {
        { "Files=A|B|&Titles=One|Two|&", 1, { "One", "Two" } },
        { "Files=&Titles=&", 0, {} },
        { "Files=Hearing 1|&Titles=Smith + Jones|&", 1, { "Smith + Jones" } },
        { "Files=A|&Titles=One|", 1, { "One" } },         // no final "&"
        { "Files=A|B|", 0, {} },                          // no second "="
        { "no equals sign", 0, {} },
        { "Files=A|&Titles=|&", 1, { "" } },              // an empty title is shown as stored
        // Titles without a folder are not offered.
        { "Files=A|&Titles=One|Two|Three|&", 1, { "One" } },
        // Folders that would lead out of the archive folder are not offered.
        { "Files=..|x/y|.|\\evil|B|&Titles=Up|Sub|Dot|Back|Good|&", 1, { "Good" } },
        { "Files=../../etc|&Titles=Escape|&", 0, {} },
        // Windows-1252 text is read into UTF-8.
        { "Files=A|&Titles=Caf\xE9|&", 1, { "Caf\xC3\xA9" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteList(c.text);
        CArchiveList list;
        ASSERT_EQ(list.LoadArchiveList(Folder()), c.loaded);
        // Checked before the early continue, since the folder is remembered even when the load
        // returns 0.
        EXPECT_EQ(list.m_archiveDir.str(), dir.path().string());
        if (!c.loaded)
            continue;
        INT_PTR result = 0;
        // -2 picks nothing, yet OK is accepted below, so the dialog must open with a line already
        // selected.
        EXPECT_EQ(Show(list, -2, &result), c.lines);
        EXPECT_EQ(result, IDOK);
    }
}

TEST_F(ArchiveListTest, ChoosingALineGivesItsArchiveFile)
{
    WriteList("Files=A|B|&Titles=One|Two|&");
    CArchiveList list;
    ASSERT_EQ(list.LoadArchiveList(Folder()), 1);
    INT_PTR result = 0;
    Show(list, 1, &result);
    EXPECT_EQ(result, IDOK);
    // The path is built from the index text alone; no folder B is created in this test.
    EXPECT_EQ(list.m_resultPath.str(), dir.file("B/archive.af3"));

    // With an unsafe row before it, the line still leads to its own entry.
    WriteList("Files=..|C|&Titles=Up|Three|&");
    CArchiveList shifted;
    ASSERT_EQ(shifted.LoadArchiveList(Folder()), 1);
    Show(shifted, 0, &result);
    EXPECT_EQ(shifted.m_resultPath.str(), dir.file("C/archive.af3"));
}

TEST_F(ArchiveListTest, OkWithoutASelectionAsksAgainAndCancelEmptiesTheResult)
{
    WriteList("Files=A|&Titles=One|&");
    CArchiveList list;
    ASSERT_EQ(list.LoadArchiveList(Folder()), 1);
    // A leftover value shows that Cancel clears the path instead of merely leaving it unset.
    list.m_resultPath = "stale";
    platform::ModalScript script(Fail());
    script
        .ExpectDialog(286,
            [&](CDialog& d) {
                // Clears the selection the dialog opens with; otherwise OK would be accepted and
                // the message would not appear.
                user::Select(*d.GetDlgItem(1266), -1);
                user::ClickId(d, IDOK);
                // The message box has been answered by the script's second entry by now, and the
                // dialog must have survived it to receive Escape.
                EXPECT_TRUE(platform::win::DialogStillOpen(d));
                user::PressKey(d, Qt::Key_Escape);
            })
        .Expect("Selection Error", "Please select an Archive to open.", IDOK);
    EXPECT_EQ(list.DoModal(), IDCANCEL);
    EXPECT_TRUE(list.m_resultPath.IsEmpty());
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(ArchiveListTest, MissingUnreadableAndOversizedIndexes)
{
    CArchiveList list;
    EXPECT_EQ(list.LoadArchiveList(Folder()), 0); // no index: no message

    WriteList("Files=A|&Titles=One|&");
    ::chmod(dir.file("archivelist.txt").c_str(), 0);
    // Root can read a file whose mode is 0, so the expected result depends on who runs the test: a
    // message and 0, or no message and 1.
    const bool rootReads = ::access(dir.file("archivelist.txt").c_str(), R_OK) == 0;
    {
        platform::ModalScript script(Fail());
        if (!rootReads)
            script.Expect("Tamberlyn Error",
                "The archive list could not be read:\n" + dir.file("archivelist.txt") + ": Permission denied.", IDOK);
        EXPECT_EQ(CArchiveList().LoadArchiveList(Folder()), rootReads ? 1 : 0);
    }
    ::chmod(dir.file("archivelist.txt").c_str(), 0644);

    std::string big = "Files=A|&Titles=One|&";
    // One byte over the limit. The text starts as a valid index and is padded with spaces, leaving
    // its size as the reason for refusal.
    big.resize(archiveindex::kMaxIndexBytes + 1, ' ');
    WriteList(big);
    platform::ModalScript script(Fail());
    script.Expect("Tamberlyn Error", "The archive list is too large to be read:\n" + dir.file("archivelist.txt"), IDOK);
    EXPECT_EQ(CArchiveList().LoadArchiveList(Folder()), 0);
}

TEST_F(ArchiveListTest, DialogAsTheUserSeesIt)
{
    WriteList("Files=H1|H2|H3|&Titles=Morning hearing, Courtroom 4|Smith + Jones, afternoon session|Council|&");
    CArchiveList list;
    ASSERT_EQ(list.LoadArchiveList(Folder()), 1);
    platform::ModalScript script(Fail());
    script.ExpectDialog(286, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText().str(), "Archive Files");
        const platform::win::LayoutReport report = platform::win::CheckLayout(d, "fileops_dialog286");
        EXPECT_TRUE(report.Clean()) << report.problems.front();
        // Return with no line picked must open the first entry, which is why the path below is in
        // H1.
        user::PressKey(d, Qt::Key_Return);
    });
    EXPECT_EQ(list.DoModal(), IDOK);
    EXPECT_EQ(list.m_resultPath.str(), dir.file("H1/archive.af3"));
}

} // namespace
