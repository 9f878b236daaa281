// The view's agenda template commands: saving the agenda as a template, copying a
// template into a recording's agenda (whole or not at all), and their enabling.
#include "ShellFixture.h"

#include "TestSupport.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/MemoryFile.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/CmdUI.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "notes/ui/CAgendaItemsDlg.h"
#include "notes/ui/MarkersDlg.h"
#include "shell/view/CSndEditView.h"

#include <fstream>
#include <memory>
#include <iterator>
#include <vector>

namespace {

// Drives the agenda template commands of a real view in its frame window, with file dialogs and
// message boxes answered from a script. SetUp builds the window with the agenda wording,
// FillAgenda gives an agenda known contents, and RecordOf turns one into the bytes a template file
// is compared with or made from. The tests save and copy templates in a temporary directory, feed
// in files that cannot be read, check which commands are enabled, and follow the open panels
// through the menu's commands. The answers have to be queued in the script before the command that
// asks for them.
const char* const kFilter = "Tamberlyn Agenda Files (*.agd)";

// Reads the file unformatted through stream buffer iterators, so blanks and line ends survive. A
// file that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before a test reads it. Opening it this way also empties a file that was there
    // before.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string RecordOf(CBookmarks& list)
{
    CMemoryFile file;
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
    // The archive is closed before the bytes are taken, so that nothing it still holds back is
    // missing from the record.
    ar.Close();
    return file.Bytes();
}

// Reduces a list to one string per note, such as "2 Council item 2", so that a mismatch prints
// readably. The details text is not part of the comparison.
std::vector<std::string> Titles(const CBookmarks& list)
{
    std::vector<std::string> titles;
    for (const CBookmarks::Note& note : list.Notes())
        titles.push_back(std::to_string(note.timeMs) + " " + note.title);
    return titles;
}

// An agenda of three numbered items with marker tables and default texts of its own.
void FillAgenda(CBookmarks& list, const std::string& prefix)
{
    // Clearing first keeps the count at three when a test fills the same agenda again.
    list.ClearEntries();
    for (uint32_t i = 1; i <= 3; ++i)
        list.AppendNote(i, prefix + " item " + std::to_string(i), "details " + std::to_string(i));
    // Labels are counted from 1: F1 is 1 and Shift+F12 is 24, so both ends of the table are
    // exercised. The two flags below use different indexes, 2 and 3, so that one table cannot pass
    // for the other.
    list.SetMarkerLabel(1, prefix + " F1");
    list.SetMarkerLabel(24, prefix + " Shift+F12");
    list.m_markerNoArchive[2] = 1;
    list.m_markerSeparateNote[3] = 1;
    list.SetDefaultText(3, prefix + " category");
}

class AgendaTemplates : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The edition is chosen before the frame and view are made, since the window is built for
        // it.
        InitTamberlynFeatures(EDITION_HALDEN);
        frameOwner = std::make_unique<CFrameWnd>();
        viewOwner = std::make_unique<CSndEditView>();
        ASSERT_TRUE(CreateMainWindow(*frameOwner, *viewOwner));
        view().m_defaultDir = CString(dir.path().string());
        // The Halden view starts with its notes list on, which is docket mode;
        // these tests use the agenda wording unless they say otherwise.
        DocketMode = 0;
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp stopped early, so the frame may not exist. The window is
        // destroyed while the view object is still alive, and the view is released before the
        // frame.
        if (frameOwner)
            frameOwner->DestroyWindow();
        viewOwner.reset();
        frameOwner.reset();
        ShellTest::TearDown();
    }
    // Made once the application exists.
    std::unique_ptr<CFrameWnd> frameOwner;
    std::unique_ptr<CSndEditView> viewOwner;
    CSndEditView& view() { return *viewOwner; }
    testsupport::TempDir dir;
};

TEST_F(AgendaTemplates, SaveAsTemplateWritesOneRecordByteForByte)
{
    FillAgenda(view().m_agenda, "Council");
    view().m_agenda.m_title = "Council, 12 May";
    const std::string agd = dir.file("council.agd");
    {
        platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
        // The first round is cancelled: no file may appear and no template name may be remembered.
        // The second round then accepts the same dialog.
        script.Expect("Save As", kFilter, IDCANCEL, "", "FileSave");
        view().OnSaveAsTemplate();
        EXPECT_FALSE(platform::FileExists(agd));
        EXPECT_TRUE(view().m_templateName.IsEmpty());
        script.Expect("Save As", kFilter, IDOK, agd, "FileSave");
        view().OnSaveAsTemplate();
        EXPECT_TRUE(script.AllAnswered());
    }
    EXPECT_EQ(view().m_templateName.str(), agd);
    const std::string written = Bytes(agd);
    // The file is exactly what the agenda's own Serialize stores, with nothing before or after it.
    EXPECT_EQ(written, RecordOf(view().m_agenda));
    ASSERT_GE(written.size(), 2u);
    // The record opens with a 16-bit number, low byte first: bytes 0D 00 give 13 | 0 << 8 = 13.
    // The size check above keeps both indexes in range.
    EXPECT_EQ(static_cast<unsigned char>(written[0]) | static_cast<unsigned char>(written[1]) << 8, 13);

    // Copied back into another recording's agenda: the same numbered items and
    // marker tables, under that recording's own title.
    CBookmarks saved;
    // The copy is taken now because the next line overwrites the view's agenda.
    saved.CopyFrom(view().m_agenda);
    FillAgenda(view().m_agenda, "Other");
    view().m_agenda.m_title = "Planning, 3 June";
    {
        platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
        script.Expect("Open", kFilter, IDOK, agd, "FileOpen");
        view().OnCopyAgendaFromTemplate();
        EXPECT_TRUE(script.AllAnswered());
    }
    EXPECT_EQ(view().m_agenda.m_title, "Planning, 3 June");
    EXPECT_EQ(Titles(view().m_agenda), Titles(saved));
    EXPECT_EQ(view().m_agenda.m_markerLabels, saved.m_markerLabels);
    EXPECT_EQ(view().m_agenda.m_markerNoArchive, saved.m_markerNoArchive);
    EXPECT_EQ(view().m_agenda.m_markerSeparateNote, saved.m_markerSeparateNote);
    EXPECT_EQ(view().m_agenda.GetDefaultText(3), "Council category");
    // Copying a template in counts as a change to the recording's agenda.
    EXPECT_EQ(view().m_agenda.m_modified, 1);
}

TEST_F(AgendaTemplates, DocketWordingInTheFileDialog)
{
    // The mode changes the wording of the filter but not the file extension. It is a global, so it
    // is put back before the checks.
    DocketMode = 1;
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    script.Expect("Open", "Tamberlyn Docket Files (*.agd)", IDCANCEL, "", "FileOpen");
    FillAgenda(view().m_agenda, "Court");
    view().OnCopyAgendaFromTemplate();
    DocketMode = 0;
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(view().m_agenda.GetCount(), 3); // cancelled: nothing changed
}

// A template that cannot be read in full leaves the agenda as it was.
TEST_F(AgendaTemplates, UnreadableTemplateLeavesTheAgendaIntact)
{
    CBookmarks source;
    FillAgenda(source, "Template");
    const std::string whole = RecordOf(source);
    struct Case {
        const char* name;
        bool exists;
        std::string bytes;
    };
    // Four ways for a read to fail: no file, a record cut to a third of its length, its first two
    // bytes alone, and no bytes. All must end in the same error box.
    const std::vector<Case> cases = {
        { "missing", false, "" },
        { "cut in the items", true, whole.substr(0, whole.size() / 3) },
        { "only the version", true, whole.substr(0, 2) },
        { "empty file", true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The live agenda is rebuilt for each case, so a case that did change it cannot disturb
        // the next one.
        FillAgenda(view().m_agenda, "Live");
        view().m_agenda.m_title = "Hearing 12";
        const std::vector<std::string> before = Titles(view().m_agenda);
        const std::string path = dir.file(std::string(c.name) + ".agd");
        if (c.exists)
            WriteBytes(path, c.bytes);
        platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
        script.Expect("Tamberlyn Error", "Failed to read agenda file!", IDOK);
        // The path is passed directly, so no Open dialog comes first and the error box is the one
        // answer queued.
        view().CopyAgendaFromTemplate(path);
        EXPECT_TRUE(script.AllAnswered());
        EXPECT_EQ(Titles(view().m_agenda), before);
        EXPECT_EQ(view().m_agenda.m_title, "Hearing 12");
        // Labels and default texts are checked besides the items, because a partial read could
        // spoil one and spare the other.
        EXPECT_EQ(view().m_agenda.m_markerLabels[1], "Live F1");
        EXPECT_EQ(view().m_agenda.GetDefaultText(3), "Live category");
    }
}

TEST_F(AgendaTemplates, EnablingByState)
{
    // One state of the view and the expected state of six commands. 32846 and 32847 need file
    // state 1, 32848 and 32863 need at least one item, and 32849 and 32850 need file state 0.
    // Recording types 2 and 13 turn the first four off even with items present.
    struct Row {
        int fileState;
        int recordingType;
        int agendaItems;
        // 32846 32847 32848 32863 32849 32850
        bool enabled[6];
    };
    // The order must match the columns of Row::enabled, since both are read with the same index.
    const UINT ids[6] = { 32846, 32847, 32848, 32863, 32849, 32850 };
    const Row rows[] = {
        { 0, 1, 0, { false, false, false, false, true, true } },
        { 0, 1, 2, { false, false, true, true, true, true } },
        { 1, 1, 0, { true, true, false, false, false, false } },
        { 1, 1, 2, { true, true, true, true, false, false } },
        { 1, 2, 2, { false, false, false, false, false, false } }, // dictation keeps no agenda
        { 1, 8, 1, { true, true, true, true, false, false } },
        { 1, 13, 1, { false, false, false, false, false, false } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("file " + std::to_string(row.fileState) + " type " + std::to_string(row.recordingType)
            + " items " + std::to_string(row.agendaItems));
        view().m_fileState = row.fileState;
        view().m_recordingType = row.recordingType;
        view().m_agenda.ClearEntries();
        for (int i = 1; i <= row.agendaItems; ++i)
            view().m_agenda.AppendNote(i, "item", "");
        for (int i = 0; i < 6; ++i) {
            // A fresh object for each command, so that no enabled state is carried over from the
            // one before.
            CCmdUI ui(ids[i]);
            EXPECT_TRUE(ui.DoUpdate(&view())) << ids[i];
            EXPECT_EQ(ui.m_enabled, row.enabled[i]) << ids[i];
        }
    }
}

// The open panels follow the agenda commands given from the menu: the markers
// panel shows the markers a template or the agenda editor brings, and
// "Clear All Agenda Items" leaves the agenda panel empty, so that neither
// Add Item nor the pedal's next item acts on an item that is gone.
TEST_F(AgendaTemplates, OpenPanelsFollowTheAgendaCommands)
{
    CFrameWnd& frame = *frameOwner;
    // With items present, this is the state in which the enabling table has 32846, 32847 and 32848
    // enabled.
    view().m_fileState = 1;
    view().m_recordingType = 1;
    view().m_notesListMode = 1;
    FillAgenda(view().m_agenda, "Live");
    CBookmarks source;
    FillAgenda(source, "Template");
    const std::string agd = dir.file("template.agd");
    WriteBytes(agd, RecordOf(source));
    ASSERT_TRUE(frame.RunCommand(32912));
    ASSERT_TRUE(view().m_pMarkersDlg);
    auto markerLine = [&](int i) {
        CString line;
        static_cast<CListBox*>(view().m_pMarkersDlg->GetDlgItem(1364))->GetText(i, line);
        return line.str();
    };
    EXPECT_EQ(markerLine(0), "       F1 Live F1");

    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    script.Expect("Open", kFilter, IDOK, agd, "FileOpen");
    ASSERT_TRUE(frame.RunCommand(32846));
    EXPECT_EQ(markerLine(0), "       F1 Template F1");
    ASSERT_TRUE(view().m_pAgendaDlg) << "the template's agenda is shown";

    // The agenda editor, even cancelled, shows the agenda's markers again.
    view().m_agenda.SetMarkerLabel(1, "Changed F1");
    script.ExpectDialog(241, [](CDialog& d) { platform::win::user::ClickId(d, IDCANCEL); });
    ASSERT_TRUE(frame.RunCommand(32847));
    EXPECT_EQ(markerLine(0), "       F1 Changed F1");

    // The reference is kept across the clear command, so the same panel must stay open and be
    // emptied in place.
    auto& panelList = *static_cast<CListBox*>(view().m_pAgendaDlg->GetDlgItem(1381));
    EXPECT_EQ(panelList.GetCount(), 3);
    ASSERT_TRUE(frame.RunCommand(32848));
    EXPECT_EQ(view().m_agenda.GetCount(), 0);
    EXPECT_EQ(panelList.GetCount(), 0);
    EXPECT_FALSE(view().m_pAgendaDlg->GetDlgItem(1008)->IsWindowEnabled());
    // SendMessage returns after the message has been handled, so a note wrongly made from a
    // cleared item would already be counted below.
    view().SendMessage(RegisterWindowMessage("ADD_NEXT_AGENDA_ITEM"));
    EXPECT_EQ(view().m_notes.GetCount(), 0);

    // A change allowed on a protected file remembers the open markers panel.
    EXPECT_EQ(view().AllowFileModification(CString()), ModifyAnswer::Yes);
    EXPECT_EQ(view().m_reopenMarkers, 1);
    EXPECT_TRUE(script.AllAnswered());
}

} // namespace
