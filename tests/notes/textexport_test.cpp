// Notes as text: the exact lines, the empty list, a file that cannot be created.
#include "notes/bookmarks/Bookmarks.h"
#include "notes/export/NotesTextExport.h"

#include "TestSupport.h"
#include "platform/files/SafeFiles.h"
#include "platform/locale/LocaleFormats.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ReadText;

class TextExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        platform::LocaleFormats f;
        f.shortDate = "M/d/yyyy";
        f.dateSeparator = "/";
        f.timeFormat = "h:mm tt";
        f.twelveHourClock = true;
        f.timeSeparator = ":";
        platform::OverrideLocaleFormats(f);
    }
    void TearDown() override { platform::OverrideLocaleFormats(std::nullopt); }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(TextExport, LinesAreExact)
{
    CBookmarks list;
    list.InsertNoteWithWallTime(5000, 1204884900, 0, "Opening", "two\r\nlines"); // 10:15 UTC
    list.InsertNoteWithWallTime(36000000, 1204920000, 0, "Late", "a\tb"); // 20:00 UTC
    list.InsertNoteWithWallTime(65000, 1204884960, 0, "x", "");
    // Titles can only hold tabs and line breaks when set without the insert's cleaning.
    list.ReplaceEntryWithWallTime(1, 65000, 0, 0, "T\r\nwo", "", 0, 0, 0);
    list.m_recordWallTime = 0;
    std::string path = dir.file("notes.txt");
    ASSERT_TRUE(ExportNotesAsText(path, list).ok());
    EXPECT_EQ(ReadText(path),
        " 0:00:05\t10:15\tOpening\ttwo lines\r\n"
        " 0:01:05\t0\tT wo\t\r\n"
        "10:00:00\t08:00\tLate\ta        b\r\n");
}

TEST_F(TextExport, TitleAndDetailTabsAndEmptyWallText)
{
    // Tabs reaching the export (a title or text set directly) become three and four blanks.
    struct TabbedList : CBookmarks {
        void Put(const std::string& title, const std::string& text)
        {
            m_notes.push_back(Note { 1000, 0, 0, {}, text, title, 0, 0, 0 });
            SetCurrent(0);
        }
    } list;
    list.Put("a\tb", "c\td\n");
    EXPECT_EQ(NotesTextLine(list), " 0:00:01\t0\ta   b\tc    d ");
    platform::LocaleFormats f; // unknown time format: the wall text is empty
    platform::OverrideLocaleFormats(f);
    list.SetWallTime(0, 1204884900);
    EXPECT_EQ(NotesTextLine(list), " 0:00:01\t        \ta   b\tc    d ");
}

TEST_F(TextExport, EmptyListAndUnwritableFolder)
{
    std::string path = dir.file("keep.txt");
    testsupport::WriteFileBytes(path, { 'o', 'l', 'd' });
    CBookmarks empty;
    EXPECT_TRUE(ExportNotesAsText(path, empty).ok());
    EXPECT_EQ(ReadText(path), "old");

    CBookmarks list;
    list.InsertNote(1000, 0, "n", "");
    platform::ModalScript boxes([](const std::string& m) { ADD_FAILURE() << m; });
    boxes.Expect("Tamberlyn Warning", "Couldn't open file for exporting notes as text.", IDOK);
    EXPECT_FALSE(ExportNotesAsText(dir.file("no/such/folder/notes.txt"), list).ok());
    // A file marked read-only cannot be opened for writing either, and stays as it was.
    platform::SetReadOnlyMark(path, true);
    boxes.Expect("Tamberlyn Warning", "Couldn't open file for exporting notes as text.", IDOK);
    EXPECT_FALSE(ExportNotesAsText(path, list).ok());
    EXPECT_EQ(ReadText(path), "old");
}
