// The Markers page and the marker text file: the file's exact bytes (Windows-1252,
// UTF-8 when a text needs it, line breaks inside a text), the load rules as a table,
// save and load faults that must leave file and tables alone, the page's Edit,
// Delete, Clear All and Cancel as a user drives them, and pictures of the page and
// the marker editor.
#include "tests/shell/ShellFixture.h"

#include "TestSupport.h"
#include "notes/ui/CEditMarkerDlg.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/Controls.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/ModalService.h"
#include "platform/win/PropertySheet.h"
#include "platform/win/UserInput.h"
#include "prefs/markers/MarkerFile.h"
#include "prefs/markers/OptionSettingsMarkers.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace platform::win;
namespace user = platform::win::user;
using testsupport::TempDir;

namespace {

// The script is given this text for Save As and for Open alike, so both file boxes must offer the
// same filter.
constexpr const char* kTextFilter = "Text Files (*.txt*)";

// Reads in binary mode, so CR LF pairs come back unchanged. A file that cannot be opened gives an
// empty string, not a failure, and the comparison that follows has to catch it.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The stream is a temporary that truncates the file and closes at the end of the statement, so the
// bytes can be read back as soon as this returns. A failed write is not reported here.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The expected file: the given encoded texts (marker 1..24), flags from the tables.
std::string ExpectedFile(const std::vector<std::string>& encodedTexts, const MarkerTables& t)
{
    std::string file;
    // Entry 0 of the tables has no line in the file. Each marker gives its text and then its
    // no-archive flag, 48 lines in all, so `encodedTexts` needs 25 entries even though the first
    // is unused.
    for (int i = 1; i <= 24; ++i)
        file += encodedTexts[static_cast<size_t>(i)] + "\r\n" + std::to_string(t.noArchive[static_cast<size_t>(i)]) + "\r\n";
    // The separate-note flags follow as a block of 24 lines after the pairs, not beside each text.
    // That keeps the first 48 lines identical to an older file that ends there.
    for (int i = 1; i <= 24; ++i)
        file += std::to_string(t.separateNote[static_cast<size_t>(i)]) + "\r\n";
    return file;
}

TEST(MarkerFile, WindowsTextsAndLineBreaksGiveExactlySeventyTwoCrLfLines)
{
    MarkerTables t;
    t.labels[1] = "Objection";
    // Labels are held as UTF-8, so this accented e is two bytes here and the single byte E9 in the
    // expected Windows-1252 text below.
    t.labels[2] = "Caf\u00e9 t\u00e9moin \u00a7 12";
    t.labels[13] = "Line one\r\nLine two";
    // A CR LF pair becomes one space, and so does a lone LF or a lone CR: "a\nb\rc" is written as
    // "a b c". Without this a text would take extra lines and shift every later line of the file.
    t.labels[14] = "a\nb\rc";
    t.noArchive[2] = 1;
    t.separateNote[5] = 0;
    std::vector<std::string> encoded(25);
    encoded[1] = "Objection";
    encoded[2] = "Caf\xe9 t\xe9moin \xa7 12";
    encoded[13] = "Line one Line two";
    encoded[14] = "a b c";
    const std::string bytes = markerfile::Format(t);
    EXPECT_EQ(bytes, ExpectedFile(encoded, t));

    // One text outside Windows-1252 makes the whole file UTF-8.
    t.labels[3] = "\u03a9 ohm";
    // Marker 2 did not change, but its expected bytes do, because the encoding is chosen for the
    // whole file. The comparison is exact, so a byte order mark at the front would fail it too.
    encoded[2] = "Caf\u00e9 t\u00e9moin \u00a7 12";
    encoded[3] = "\u03a9 ohm";
    EXPECT_EQ(markerfile::Format(t), ExpectedFile(encoded, t));
}

// Start tables the load cases change or keep: every text "old", every
// no-archive flag 1, every separate-note flag 0.
MarkerTables Before()
{
    MarkerTables t;
    // Runs from 0 so that the unused entry also starts with a text, which lets the load cases see
    // it cleared. The start values differ from what a load resets to, "" for texts and 1 for
    // separate-note flags, so a reset can be told from a kept value.
    for (int i = 0; i < 25; ++i) {
        t.labels[static_cast<size_t>(i)] = "old";
        t.noArchive[static_cast<size_t>(i)] = 1;
        t.separateNote[static_cast<size_t>(i)] = 0;
    }
    return t;
}

// The line end follows the last line too, so { "A", "0" } gives "A\r\n0\r\n".
std::string Lines(const std::vector<std::string>& lines, const char* end = "\r\n")
{
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// 48 lines: marker i is "M<i>" with no-archive flag `flag`.
std::vector<std::string> FirstPart(const std::string& flag)
{
    std::vector<std::string> lines;
    // Marker i has its text at index 2 * (i - 1) and its flag at 2 * i - 1. The load cases count
    // on this: index 9 is the flag of marker 5.
    for (int i = 1; i <= 24; ++i) {
        lines.push_back("M" + std::to_string(i));
        lines.push_back(flag);
    }
    return lines;
}

TEST(MarkerFile, LoadCases)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(const MarkerTables&)> check;
    };
    std::vector<std::string> flagTexts = FirstPart("0");
    // Odd indices 1 to 9 are the flags of markers 1 to 5; marker 6 keeps "0" as the plain case.
    // The expected rule is that a text worth zero, "00" included, gives 0, other non-empty text
    // gives 1, and an empty line leaves the table's value.
    flagTexts[1] = "1";
    flagTexts[3] = "2";
    flagTexts[5] = "yes";
    flagTexts[7] = "00";
    flagTexts[9] = "";
    std::vector<std::string> full = FirstPart("0");
    for (int i = 1; i <= 24; ++i)
        full.push_back(i == 2 ? "0" : i == 3 ? "" : "1");
    const std::string longText(300, 'x');
    const Case cases[] = {
        { "an older file of 48 lines", Lines(FirstPart("0")),
          [](const MarkerTables& t) {
              // With no separate-note lines in the file, the flags must still end at 1, although
              // the start tables hold 0.
              for (int i = 1; i <= 24; ++i) {
                  EXPECT_EQ(t.labels[static_cast<size_t>(i)], "M" + std::to_string(i));
                  EXPECT_EQ(t.noArchive[static_cast<size_t>(i)], 0);
                  EXPECT_EQ(t.separateNote[static_cast<size_t>(i)], 1);
              }
          } },
        { "flag texts", Lines(flagTexts),
          [](const MarkerTables& t) {
              EXPECT_EQ(t.noArchive[1], 1);
              EXPECT_EQ(t.noArchive[2], 1);
              EXPECT_EQ(t.noArchive[3], 1);
              EXPECT_EQ(t.noArchive[4], 0);
              EXPECT_EQ(t.noArchive[5], 1); // empty: kept
              EXPECT_EQ(t.noArchive[6], 0);
          } },
        { "separate-note lines", Lines(full),
          [](const MarkerTables& t) {
              EXPECT_EQ(t.separateNote[1], 1);
              EXPECT_EQ(t.separateNote[2], 0);
              EXPECT_EQ(t.separateNote[3], 1); // empty after the reset to 1
          } },
        { "a short file", Lines({ "A", "0", "B" }),
          [](const MarkerTables& t) {
              // The file ends after the text of marker 2. Its flag line is absent, so the flag
              // stays at the starting 1, while the texts from marker 3 on are cleared and not left
              // at "old".
              EXPECT_EQ(t.labels[1], "A");
              EXPECT_EQ(t.noArchive[1], 0);
              EXPECT_EQ(t.labels[2], "B");
              EXPECT_EQ(t.noArchive[2], 1);
              EXPECT_EQ(t.labels[3], "");
              EXPECT_EQ(t.labels[24], "");
              EXPECT_EQ(t.noArchive[24], 1);
              EXPECT_EQ(t.separateNote[24], 1);
          } },
        { "a long text, bare line feeds, Windows-1252", Lines({ longText, "0", "Caf\xe9", "1" }, "\n"),
          [longText](const MarkerTables& t) {
              // A text of 300 characters must arrive uncut, so the reader may not use a short
              // fixed line buffer. The single byte E9 in the next text is not valid UTF-8, so the
              // file has to be read as Windows-1252.
              EXPECT_EQ(t.labels[1], longText);
              EXPECT_EQ(t.labels[2], "Caf\u00e9");
              EXPECT_EQ(t.noArchive[2], 1);
          } },
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("markers.txt");
        WriteBytes(path, c.bytes);
        // Fresh tables for each case, since a load keeps some old values and the result of one
        // case would otherwise leak into the next.
        MarkerTables t = Before();
        ASSERT_TRUE(markerfile::Load(path, t));
        // The file carries nothing for entry 0, yet each load must clear its text.
        EXPECT_EQ(t.labels[0], "");
        c.check(t);
    }
}

// Modal windows block, so a test first queues what it expects, sheet first and then the boxes
// opened from inside it, and calls Run last. The queued callbacks drive the controls while Run is
// waiting.
class MarkersPageTest : public ShellTest {
protected:
    std::vector<std::string> failures;
    std::unique_ptr<platform::ModalScript> script;
    TempDir dir;

    void SetUp() override
    {
        ShellTest::SetUp();
        // The script reports problems through this callback. They are collected and turned into a
        // test failure in TearDown.
        script = std::make_unique<platform::ModalScript>([this](const std::string& m) { failures.push_back(m); });
    }
    void TearDown() override
    {
        // The simulated fault is global state, so it is cleared here in case a test ended while
        // one was set.
        platform::SimulateWriteFault(std::nullopt);
        EXPECT_TRUE(script->AllAnswered());
        script.reset();
        // The message is evaluated only when the check fails, so front() is not reached on an
        // empty vector.
        EXPECT_TRUE(failures.empty()) << failures.front();
        ShellTest::TearDown();
    }
    // Expects the one-page sheet; `act` drives the page, then OK (or Cancel).
    // What the page shows inside is expected after this.
    void Sheet(std::function<void(OptionSettingsMarkers&)> act, bool ok = true)
    {
        // `act` and `ok` are captured by value because the callback runs during Run, after this
        // function has returned.
        script->ExpectSheet("Markers", [act, ok](CDialog& d) {
            auto& sheet = static_cast<CPropertySheet&>(d);
            act(*static_cast<OptionSettingsMarkers*>(sheet.GetPage(0)));
            user::ClickId(sheet, ok ? IDOK : IDCANCEL);
        });
    }
    // Returns true after OK and false after Cancel; `tables` takes the page's changes only on OK.
    static bool Run(MarkerTables& tables) { return RunMarkersSheet("Markers", tables, nullptr, nullptr); }
    static CListBox& List(OptionSettingsMarkers& page) { return *static_cast<CListBox*>(page.GetDlgItem(1364)); }
    static std::string Line(OptionSettingsMarkers& page, int i)
    {
        CString text;
        List(page).GetText(i, text);
        return text.str();
    }
    // Marker `line` edited through the marker dialog: key, text and flags.
    void ExpectEditor(int key, const char* text, bool noArchive, bool separate)
    {
        // `key` is the zero-based position in the key list, so 4 is F5 and 12 is Shift+F1. `text`
        // is captured as a pointer and must outlive the Run call, which string literals do.
        script->ExpectDialog(275, [=](CDialog& d) {
            user::Select(*d.GetDlgItem(1365), key);
            user::SetText(*d.GetDlgItem(1008), text);
            user::SetCheck(*d.GetDlgItem(1289), noArchive);
            user::SetCheck(*d.GetDlgItem(1483), separate);
            user::ClickId(d, IDOK);
        });
    }
};

TEST_F(MarkersPageTest, ListShowsTheKeysAndEditCopiesToAnEmptyKeyOnly)
{
    MarkerTables t;
    t.labels[3] = "Exhibit";
    t.labels[13] = "Recess";
    Sheet([this](OptionSettingsMarkers& page) {
        EXPECT_EQ(List(page).GetCount(), 24);
        EXPECT_EQ(Line(page, 0), "       F1 ");
        EXPECT_EQ(Line(page, 2), "       F3 Exhibit");
        EXPECT_EQ(Line(page, 12), "shift-F1 Recess");
        EXPECT_EQ(List(page).GetCurSel(), 0); // the first line at the start
        // The three rounds meet the three editors queued below, in that order. The line is
        // selected again each time because an edit can leave the list without a selection, as the
        // check after the loop shows.
        for (int round = 0; round < 3; ++round) {
            user::Select(List(page), 2);
            user::ClickId(page, 1008);
            EXPECT_EQ(List(page).GetCount(), 24);
        }
        EXPECT_EQ(List(page).GetCurSel(), LB_ERR);
    });
    ExpectEditor(4, "Exhibit A", true, false); // F3 edited onto the empty F5
    ExpectEditor(12, "Other", false, false);   // F3 onto Shift+F1: taken
    script->Expect("Key Assignment Error", "This Function Key is already assigned a different string.", IDOK);
    ExpectEditor(2, "Exhibit B", false, true); // F3 kept on F3: replaced
    ASSERT_TRUE(Run(t));
    // Key position 4 in the editor is table entry 5. F3 itself was not cleared by this copy; the
    // third edit then replaces its text.
    EXPECT_EQ(t.labels[5], "Exhibit A");
    EXPECT_EQ(t.noArchive[5], 1);
    EXPECT_EQ(t.separateNote[5], 0);
    EXPECT_EQ(t.labels[3], "Exhibit B");
    EXPECT_EQ(t.noArchive[3], 0);
    EXPECT_EQ(t.separateNote[3], 1);
    EXPECT_EQ(t.labels[13], "Recess");
}

TEST_F(MarkersPageTest, DeleteAndClearAll)
{
    MarkerTables t;
    t.labels[14] = "Sidebar";
    t.noArchive[14] = 1;
    t.separateNote[14] = 0;
    t.labels[1] = "Keep";
    Sheet([this](OptionSettingsMarkers& page) {
        user::Select(List(page), 13);
        user::ClickId(page, 1367);
        // The list shows the deletion at once, before OK.
        EXPECT_EQ(Line(page, 13), "shift-F2 ");
        user::ClickId(page, 1361); // No
    });
    script->Expect("Clear Markers", "Are you sure you want to clear all your markers?", IDNO);
    ASSERT_TRUE(Run(t));
    EXPECT_EQ(t.labels[14], "");
    // Delete puts the flags back to 0 and 1 as well as removing the text; they were set the other
    // way round above so that this shows.
    EXPECT_EQ(t.noArchive[14], 0);
    EXPECT_EQ(t.separateNote[14], 1);
    EXPECT_EQ(t.labels[1], "Keep");

    // Entry 0 and a marker without text get unusual flags, so the loop below proves that Clear All
    // resets all 25 entries and not just the markers that have a text.
    t.separateNote[0] = 0;
    t.noArchive[2] = 1;
    Sheet([](OptionSettingsMarkers& page) { user::ClickId(page, 1361); });
    script->Expect("Clear Markers", "Are you sure you want to clear all your markers?", IDYES);
    ASSERT_TRUE(Run(t));
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(t.labels[static_cast<size_t>(i)], "");
        EXPECT_EQ(t.noArchive[static_cast<size_t>(i)], 0);
        EXPECT_EQ(t.separateNote[static_cast<size_t>(i)], 1);
    }
}

TEST_F(MarkersPageTest, SaveThenLoadRoundTripsAndCancelAfterLoadKeepsTheTables)
{
    const std::string path = dir.file("court.txt");
    MarkerTables t;
    t.labels[1] = "Objection";
    // The fraction exists in Windows-1252, so this file stays in that encoding. No text here has a
    // line break, since one would come back as a space and break the round trip.
    t.labels[24] = "Adjourned \u00bd";
    t.noArchive[7] = 1;
    t.separateNote[9] = 0;
    Sheet([](OptionSettingsMarkers& page) { user::ClickId(page, 1368); });
    script->Expect("Save As", kTextFilter, IDOK, path, "FileSave");
    ASSERT_TRUE(Run(t));
    EXPECT_EQ(Bytes(path).size(), markerfile::Format(t).size());

    MarkerTables other;
    Sheet([](OptionSettingsMarkers& page) { user::ClickId(page, 1369); });
    script->Expect("Open", kTextFilter, IDOK, path, "FileOpen");
    ASSERT_TRUE(Run(other));
    EXPECT_EQ(other.labels, t.labels);
    EXPECT_EQ(other.noArchive, t.noArchive);
    EXPECT_EQ(other.separateNote, t.separateNote);

    MarkerTables untouched;
    Sheet([this](OptionSettingsMarkers& page) {
        user::ClickId(page, 1369);
        // The loaded texts are already on the page, yet Cancel must drop them: a load changes the
        // page's working copy, not the caller's tables.
        EXPECT_EQ(Line(page, 0), "       F1 Objection");
    }, false);
    script->Expect("Open", kTextFilter, IDOK, path, "FileOpen");
    EXPECT_FALSE(Run(untouched));
    EXPECT_EQ(untouched.labels[1], "");
}

TEST_F(MarkersPageTest, FailedWritesAndReadsLeaveFileAndTablesAsTheyWere)
{
    const std::string path = dir.file("court.txt");
    const std::string old = "old file\r\n";
    MarkerTables t;
    t.labels[2] = "New";
    const platform::WriteFault faults[] = { { 0, 28, true, true }, { 20, 5, false, true } };
    for (const platform::WriteFault& fault : faults) {
        WriteBytes(path, old);
        Sheet([&fault](OptionSettingsMarkers& page) {
            // The fault is set just around the click, so it can hit the save and nothing else.
            platform::SimulateWriteFault(fault);
            user::ClickId(page, 1368);
            platform::SimulateWriteFault(std::nullopt);
        });
        script->Expect("Save As", kTextFilter, IDOK, path, "FileSave");
        script->Expect("Tamberlyn Warning", "Failed to write marker file!", IDOK);
        ASSERT_TRUE(Run(t));
        // The old bytes must be complete, which rules out a save that truncates the target before
        // the new contents are written.
        EXPECT_EQ(Bytes(path), old);
    }
    // Two kinds of failed read are covered: a path that exists but is a directory, and a path that
    // does not exist.
    std::filesystem::create_directory(dir.file("folder.txt"));
    for (const std::string& bad : { dir.file("folder.txt"), dir.file("missing.txt") }) {
        Sheet([](OptionSettingsMarkers& page) { user::ClickId(page, 1369); });
        script->Expect("Open", kTextFilter, IDOK, bad, "FileOpen");
        script->Expect("Tamberlyn Warning", "Failed to read marker file!", IDOK);
        ASSERT_TRUE(Run(t));
        // A load that succeeds clears texts the file lacks, so "New" surviving shows that a failed
        // one did not get as far as changing the tables.
        EXPECT_EQ(t.labels[2], "New");
    }
}

TEST_F(MarkersPageTest, PageAndEditorPictures)
{
    MarkerTables t;
    t.labels[1] = "Objection sustained";
    t.labels[2] = "Witness sworn";
    t.labels[13] = "Recess";
    script->ExpectSheet("Markers", [](CDialog& d) {
        auto& sheet = static_cast<CPropertySheet&>(d);
        auto& page = *static_cast<OptionSettingsMarkers*>(sheet.GetPage(0));
        const LayoutReport report = CheckLayout(page, "prefs_page274");
        for (const std::string& p : report.problems)
            ADD_FAILURE() << "274: " << p;
        EXPECT_FALSE(report.picture.empty());
        user::DoubleClickItem(List(page), 1);
        user::ClickId(sheet, IDCANCEL);
    });
    script->ExpectDialog(275, [](CDialog& d) {
        const LayoutReport report = CheckLayout(d, "prefs_dialog275");
        for (const std::string& p : report.problems)
            ADD_FAILURE() << "275: " << p;
        EXPECT_FALSE(report.picture.empty());
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(1365))->GetCurSel(), 1);
        user::ClickId(d, IDCANCEL);
    });
    Run(t);
}

} // namespace
