// The agenda panel and the agenda editing dialogs: placing the panel on the
// screen, its list font, Add Item's note (time, kind, title, wall time), the
// close requests the view's tick carries out, the keys it swallows, and the
// agenda editor's numbering, details and text files.
#include "ShellFixture.h"

#include "TestSupport.h"
#include "WavFixture.h"
#include "engine/workers/WorkerGlobals.h"
#include "notes/ui/CAgendaItemsDlg.h"
#include "notes/ui/CEditAgendaDlg.h"
#include "notes/ui/CompanionPanels.h"
#include "notes/ui/PanelPlacement.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "platform/win/WindowExtras.h"
#include "shell/view/CSndEditView.h"

#include <QApplication>
#include <QWidget>

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace user = platform::win::user;

namespace {

constexpr std::time_t kNow = 1'700'000'000;
std::time_t FixedNow() { return kNow; }

std::vector<std::string> Items(const CBookmarks& list)
{
    std::vector<std::string> items;
    for (const CBookmarks::Note& note : list.Notes())
        items.push_back(std::to_string(note.timeMs) + " " + note.title);
    return items;
}

void FillAgenda(CBookmarks& list, int count)
{
    list.ClearEntries();
    for (int i = 1; i <= count; ++i)
        list.AppendNote(static_cast<uint32_t>(i), "Item " + std::to_string(i), "");
}

TEST(PanelPlacement, KeptOnTheScreen)
{
    struct Row {
        const char* name;
        CRect main;
        int x, y, w, h;
        CRect placed;
        int x2, y2;
    };
    const CSize screen(1920, 1080);
    const Row rows[] = {
        { "defaults beside the window", CRect(100, 50, 888, 616), 0, 266, 250, 280, CRect(888, 316, 1138, 596), 0, 266 },
        { "left of the window", CRect(600, 50, 1388, 616), -1038, 0, 250, 280, CRect(350, 50, 600, 330), -1038, 0 },
        { "off the left edge", CRect(100, 50, 888, 616), -1200, 0, 250, 280, CRect(0, 50, 250, 330), -1200, 0 },
        { "off the right edge", CRect(1000, 50, 1788, 616), 0, 0, 250, 280, CRect(1670, 50, 1920, 330), -118, 0 },
        { "above the screen", CRect(100, 50, 888, 616), 0, -100, 250, 280, CRect(888, 0, 1138, 280), 0, -50 },
        { "below the screen", CRect(100, 400, 888, 966), 0, 700, 250, 280, CRect(888, 400, 1138, 680), 0, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PanelPlace p = PlacePanel(row.main, screen, row.x, row.y, row.w, row.h);
        EXPECT_EQ(p.rect, row.placed);
        EXPECT_EQ(p.x, row.x2);
        EXPECT_EQ(p.y, row.y2);
        // The size never grows.
        EXPECT_EQ(p.w, row.w);
        EXPECT_EQ(p.h, row.h);
    }
}

TEST(AgendaPanelLook, ListFontByNotesFontSize)
{
    struct Row {
        int size, touch, font, item;
    };
    const Row rows[] = {
        { 0, 0, 13, 13 }, { 1, 0, 16, 16 }, { 5, 0, 10, 10 }, { 9, 0, 10, 10 }, { 14, 0, 14, 14 },
        { 22, 0, 22, 22 }, { 30, 0, 22, 22 }, { 0, 1, 16, 25 }, { 1, 1, 16, 25 }, { 12, 1, 16, 25 },
        { 20, 1, 20, 25 }, { 28, 1, 28, 28 },
    };
    for (const Row& row : rows) {
        const int font = PanelListFontHeight(row.size, row.touch);
        EXPECT_EQ(font, row.font) << row.size << " touch " << row.touch;
        EXPECT_EQ(PanelListItemHeight(font, row.touch), row.item) << row.size << " touch " << row.touch;
    }
}

TEST(AgendaEditText, DetailsUnescapedInOnePass)
{
    struct Row {
        std::string stored, shown;
    };
    const Row rows[] = {
        { "a\\parb", "a\r\nb" },
        { "a\\\\parb", "a\\parb" },
        { "a\\\\b", "a\\b" },
        { "\\\\\\par", "\\\r\n" }, // an escaped backslash, then a line break
        { "\\\\\\\\par", "\\\\par" },
        { "plain", "plain" },
        { "ends with \\", "ends with \\" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(CEditAgendaDlg::UnescapeDetails(row.stored), row.shown) << row.stored;
    EXPECT_EQ(CEditAgendaDlg::TextFileLine("1.\tOpening"), "1.     Opening");
    EXPECT_EQ(CEditAgendaDlg::TextFileLine("\t\t"), std::string(10, ' '));
}

class AgendaPanel : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InitTamberlynFeatures(EDITION_HALDEN);
        savedNow = CBookmarks::NowSeconds;
        CBookmarks::NowSeconds = FixedNow;
        frame = std::make_unique<CFrameWnd>();
        view = std::make_unique<CSndEditView>();
        ASSERT_TRUE(CreateMainWindow(*frame, *view));
        frame->GetWidget()->show();
        view->m_fileState = 1;
        view->m_recordingType = 1;
        view->m_notesListMode = 1;
        view->m_defaultDir = CString(dir.path().string() + "/");
        FillAgenda(view->m_agenda, 3);
        view->m_agenda.m_defaultTexts.assign(CBookmarks::DefaultTextCount, "");
    }
    void TearDown() override
    {
        CurrentTime = 0.0;
        view->m_isRecording = 0;
        view->m_followLive = 0;
        view->DestroyAgendaPanel();
        frame->DestroyWindow();
        view.reset();
        frame.reset();
        CBookmarks::NowSeconds = savedNow;
        ShellTest::TearDown();
    }
    CAgendaItemsDlg& Panel() { return *view->m_pAgendaDlg; }
    std::unique_ptr<CFrameWnd> frame;
    std::unique_ptr<CSndEditView> view;
    std::time_t (*savedNow)() = nullptr;
    testsupport::TempDir dir;
};

// Add Item puts the selected item into the notes at the current position, by
// what the program is doing; past the last line it adds nothing more.
TEST_F(AgendaPanel, AddItemMakesANoteAtTheCurrentTime)
{
    view->m_agenda.ReplaceEntry(1, 2, 7, "Item 2", "motion text", 0, 0, 0);
    view->OpenAgendaPanel();
    ASSERT_TRUE(view->m_pAgendaDlg);
    EXPECT_EQ(Panel().List().GetCount(), 3);
    EXPECT_EQ(Panel().List().GetCurSel(), 0);
    EXPECT_TRUE(Panel().GetWidget()->isVisible());

    // The recording followed is 20 s long on disk. (While recording, the
    // recording's own time: the hearing tests record one.)
    const std::string followed = dir.file("followed.wav");
    wavfixture::Write(followed, 8000, 1, 16, std::vector<uint8_t>(2 * 8000 * 20, 0));
    view->m_lastFile = CString(followed);
    struct Step {
        const char* name;
        int following, monitoring;
        uint32_t timeMs, wallTime;
        const char* title;
    };
    const Step steps[] = {
        // Without a wall time of its own a note takes the one its time gives.
        { "stopped", 0, 0, 0, 0, "Item 1" },
        { "following", 1, 0, 21500, 21, "Item 2" },
        { "following and monitoring", 1, 1, 1500, 1, "Item 3" },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        view->m_followLive = s.following;
        view->m_monitoring = s.monitoring;
        const int before = view->m_notes.GetCount();
        user::ClickId(Panel(), 1008);
        ASSERT_EQ(view->m_notes.GetCount(), before + 1);
        bool found = false;
        for (const CBookmarks::Note& n : view->m_notes.Notes()) {
            if (n.title != s.title)
                continue;
            found = true;
            EXPECT_EQ(n.timeMs, s.timeMs);
            EXPECT_EQ(n.wallTime, s.wallTime);
            if (n.title == "Item 2") {
                EXPECT_EQ(n.kind, 7);
                EXPECT_EQ(n.text, "motion text");
            }
        }
        EXPECT_TRUE(found);
    }
    // The last line was added: no line is selected and Add Item adds nothing.
    EXPECT_EQ(Panel().List().GetCurSel(), -1);
    const int count = view->m_notes.GetCount();
    user::ClickId(Panel(), 1008);
    EXPECT_EQ(view->m_notes.GetCount(), count);
}

// The close box and the toggle only ask; the panel goes at the next tick of
// timer 9, and its selection is kept for the next opening.
TEST_F(AgendaPanel, CloseRequestsActAtTheNextTick)
{
    view->OpenAgendaPanel();
    ASSERT_TRUE(view->m_pAgendaDlg);
    user::Select(Panel().List(), 2);
    user::CloseBox(Panel());
    EXPECT_TRUE(view->m_pAgendaDlg);
    EXPECT_TRUE(Panel().GetWidget()->isVisible());
    EXPECT_EQ(view->m_agendaSelection, 2);
    view->UiTick();
    EXPECT_FALSE(view->m_pAgendaDlg);

    view->OpenAgendaPanel();
    ASSERT_TRUE(view->m_pAgendaDlg);
    EXPECT_EQ(Panel().List().GetCurSel(), 2);
    view->OnAgendaMenu(); // the toggle on an open panel
    EXPECT_TRUE(view->m_pAgendaDlg);
    view->UiTick();
    EXPECT_FALSE(view->m_pAgendaDlg);
    view->UiTick();
    EXPECT_FALSE(view->m_pAgendaDlg);
}

// "ADD_NEXT_AGENDA_ITEM" goes through the open panel, and does nothing without one.
TEST_F(AgendaPanel, NextAgendaItemOnlyWithThePanel)
{
    view->SendMessage(RegisterWindowMessage("ADD_NEXT_AGENDA_ITEM"));
    EXPECT_EQ(view->m_notes.GetCount(), 0);
    view->OpenAgendaPanel();
    view->SendMessage(RegisterWindowMessage("ADD_NEXT_AGENDA_ITEM"));
    view->SendMessage(RegisterWindowMessage("ADD_NEXT_AGENDA_ITEM"));
    ASSERT_EQ(view->m_notes.GetCount(), 2);
    EXPECT_EQ(Panel().List().GetCurSel(), 2);
}

// Keys in the panel do nothing, floating or docked in the main window: F5 adds
// no marker note, Escape and Enter neither close nor hide it.
TEST_F(AgendaPanel, KeysDoNothingFloatingOrDocked)
{
    // F5 in the main window puts marker 5's label into the note entry.
    view->m_agenda.SetMarkerLabel(5, "Objection");
    // A marker that waits in the entry rather than making a note of its own.
    if (view->m_agenda.m_markerSeparateNote.size() <= 5)
        view->m_agenda.m_markerSeparateNote.resize(6, 0);
    view->m_agenda.m_markerSeparateNote[5] = 0;
    view->m_editNewNote.SetFocus();
    user::PressKey(view->m_editNewNote, Qt::Key_F5);
    ASSERT_EQ(view->m_editNewNote.GetWindowText().str().rfind("Objection", 0), 0u);
    view->m_strNewNote.Empty();
    view->m_editNewNote.SetWindowText("");
    int notes = view->m_notes.GetCount();

    view->OpenAgendaPanel();
    ASSERT_TRUE(view->m_pAgendaDlg);
    for (bool docked : { false, true }) {
        SCOPED_TRACE(docked ? "docked" : "floating");
        if (docked) {
            QWidget* panel = Panel().GetWidget();
            panel->setParent(view->GetWidget(), Qt::Widget);
            panel->move(0, 0);
            panel->show();
            EXPECT_FALSE(panel->isWindow());
        }
        for (Qt::Key key : { Qt::Key_F5, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter }) {
            Panel().List().SetFocus();
            user::PressKey(Panel().List(), key);
            EXPECT_EQ(view->m_notes.GetCount(), notes) << key;
            EXPECT_EQ(view->m_editNewNote.GetWindowText().str(), "") << key;
            EXPECT_TRUE(Panel().GetWidget()->isVisible()) << key;
            EXPECT_EQ(view->m_agendaShown.load(), 0) << key;
        }
        // Add Item still adds in either place.
        user::ClickId(Panel(), 1008);
        EXPECT_EQ(view->m_notes.GetCount(), ++notes);
    }
}

// A click in the list hands the focus back to the note entry half a second later.
TEST_F(AgendaPanel, FocusGoesBackToTheNoteEntry)
{
    platform::win::SetManualTimers(true);
    view->OpenAgendaPanel();
    Panel().OnListFocus();
    EXPECT_TRUE(Panel().IsTimerSet(1));
    EXPECT_EQ(Panel().TimerPeriod(1), 500u);
    Panel().FireTimer(1);
    EXPECT_FALSE(Panel().IsTimerSet(1));
    QApplication::processEvents();
    EXPECT_EQ(view->GetWidget()->window()->focusWidget(), view->m_editNewNote.GetWidget());
    platform::win::SetManualTimers(false);
}

TEST_F(AgendaPanel, AgendaMenuEnabling)
{
    struct Row {
        int fileState, type, layout, fullWidth;
        bool enabled;
    };
    const Row rows[] = {
        { 1, 1, 0, 0, true }, { 0, 1, 0, 0, false }, { 1, 2, 0, 0, false },
        { 1, 1, 2, 0, false }, { 1, 1, 2, 1, true }, { 1, 1, 1, 0, true },
    };
    for (const Row& row : rows) {
        view->m_fileState = row.fileState;
        view->m_recordingType = row.type;
        view->m_layoutMode = row.layout;
        view->m_fullWidth = row.fullWidth;
        CCmdUI ui(32913, nullptr, nullptr);
        view->OnUpdateAgendaMenu(&ui);
        EXPECT_EQ(ui.m_enabled, row.enabled) << row.fileState << row.type << row.layout << row.fullWidth;
    }
    view->m_layoutMode = 0;
    view->m_fullWidth = 0;
}

// The foot pedal's Add Note with note details off adds an empty note at once;
// "ADD_NOTE_WITH_EDITOR" posted from another thread opens the editor only when
// the main window is the active one.
TEST_F(AgendaPanel, NoteThroughTheEditorFromOtherThreads)
{
    view->m_noteDetailsEnabled = 0;
    view->SendMessage(RegisterWindowMessage("PEDAL_ADD_NOTE"));
    ASSERT_EQ(view->m_notes.GetCount(), 1);
    EXPECT_EQ(view->m_notes.Notes()[0].title, "");
    EXPECT_EQ(view->m_notes.Notes()[0].kind, 0);

    const auto postFromThread = [this] {
        const HWND window = view->GetSafeHwnd();
        std::thread([window] { ::PostMessage(window, RegisterWindowMessage("ADD_NOTE_WITH_EDITOR")); }).join();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    };
    // Another window in front: nothing opens.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(platform::win::IsTopLevelActive(*view));
    {
        platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
        postFromThread();
        EXPECT_TRUE(script.AllAnswered());
    }
    EXPECT_EQ(view->m_notes.GetCount(), 1);

    QApplication::setActiveWindow(frame->GetWidget());
    ASSERT_TRUE(platform::win::IsTopLevelActive(*view));
    {
        platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
        script.ExpectDialog(239, [](CDialog& d) {
            user::SetText(*d.GetDlgItem(1007), "0:00:00"); // no audio here: nothing lies past 0
            user::SetText(*d.GetDlgItem(1179), "Typed in the editor");
            user::ClickId(d, IDOK);
        });
        postFromThread();
        EXPECT_TRUE(script.AllAnswered());
    }
    ASSERT_EQ(view->m_notes.GetCount(), 2);
    EXPECT_EQ(view->m_notes.IndexOfEntry(0, 0, "Typed in the editor", ""), 0);
}

// "ADD_NEXT_AGENDA_ITEM" arriving while the note editor runs adds a note before
// the one being edited: OK changes the chosen note and only it.
TEST_F(AgendaPanel, AgendaItemAddedWhileEditingANote)
{
    InitTamberlynFeatures(EDITION_VANTREL); // no length limit without a recording
    view->m_notes.InsertNoteWithWallTime(10000, 0, 0, "Opening", "");
    view->m_notes.InsertNoteWithWallTime(20000, 0, 0, "Evidence", "");
    view->RefreshNotesList(0);
    view->OpenAgendaPanel();
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    script.ExpectDialog(239, [&](CDialog& d) {
        view->SendMessage(RegisterWindowMessage("ADD_NEXT_AGENDA_ITEM"));
        user::SetText(*d.GetDlgItem(1179), "Evidence of Mr Hale");
        user::ClickId(d, IDOK);
    });
    view->m_listNotes.SetCurSel(1);
    view->OnEditNote();
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(Items(view->m_notes),
        (std::vector<std::string> { "0 Item 1", "10000 Opening", "20000 Evidence of Mr Hale" }));
}

class AgendaEditor : public AgendaPanel {
protected:
    // Runs the live editor with `step` acting on it; the result of the run.
    INT_PTR Run(const std::function<void(CEditAgendaDlg&)>& step, int expectResult = IDOK)
    {
        platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
        script.ExpectDialog(241, [&](CDialog& d) { step(static_cast<CEditAgendaDlg&>(d)); });
        for (const auto& e : extra)
            e(script);
        CEditAgendaDlg dialog(view.get());
        dialog.m_view = view.get();
        dialog.m_liveMode = live;
        dialog.m_templateName = templateName;
        dialog.SetAgendaSource(&view->m_agenda);
        const INT_PTR result = dialog.DoModal();
        EXPECT_EQ(result, expectResult);
        EXPECT_TRUE(script.AllAnswered());
        extra.clear();
        return result;
    }
    int live = 1;
    CString templateName;
    std::vector<std::function<void(platform::ModalScript&)>> extra;
};

TEST_F(AgendaEditor, NumberingOfAddedDeletedAndMovedItems)
{
    struct Row {
        const char* name;
        int agendaItems;
        int select;
        int button;
        std::vector<std::string> after;
    };
    const std::vector<Row> rows = {
        { "add after the first", 3, 0, 1189, { "1 Item 1", "1 Put your own title text here.", "3 Item 2", "4 Item 3" } },
        { "add after the last", 3, 2, 1189, { "1 Item 1", "2 Item 2", "3 Item 3", "3 Put your own title text here." } },
        { "add with none selected", 2, -1, 1189, { "0 Put your own title text here.", "1 Item 1", "2 Item 2" } },
        { "delete the second", 4, 1, 1221, { "1 Item 1", "2 Item 3", "3 Item 4" } },
        { "up", 3, 1, 1288, { "1 Item 2", "2 Item 1", "3 Item 3" } },
        { "up from the first", 3, 0, 1288, { "1 Item 1", "2 Item 2", "3 Item 3" } },
        { "down", 3, 1, 1289, { "1 Item 1", "2 Item 3", "3 Item 2" } },
        { "down from the last", 3, 2, 1289, { "1 Item 1", "2 Item 2", "3 Item 3" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FillAgenda(view->m_agenda, row.agendaItems);
        if (row.button == 1189)
            extra.push_back([](platform::ModalScript& s) { s.ExpectDialog(243, [](CDialog& d) { user::ClickId(d, IDOK); }); });
        Run([&](CEditAgendaDlg& d) {
            user::Select(*d.GetDlgItem(1177), row.select);
            user::ClickId(d, row.button);
            user::ClickId(d, IDOK);
        });
        EXPECT_EQ(Items(view->m_agenda), row.after);
    }
}

TEST_F(AgendaEditor, EditItemShowsDetailsAsLinesAndMoveNeedsASelection)
{
    view->m_agenda.ReplaceEntry(1, 2, 4, "Item 2", "a\\parb", 1, 0, 0);
    extra.push_back([](platform::ModalScript& s) {
        s.ExpectDialog(243, [](CDialog& d) {
            CString details;
            d.GetDlgItemText(1168, details);
            EXPECT_EQ(details.str(), "a\r\nb");
            user::SetText(*d.GetDlgItem(1179), "Budget");
            user::ClickId(d, IDOK);
        });
        // Without a selection the editor opens empty, and its OK changes nothing.
        s.ExpectDialog(243, [](CDialog& d) {
            CString title;
            d.GetDlgItemText(1179, title);
            EXPECT_EQ(title.str(), "");
            user::SetText(*d.GetDlgItem(1179), "Nowhere");
            user::ClickId(d, IDOK);
        });
        s.Expect("Tamberlyn Confirmation", "Please select an agenda item to move.", IDOK);
    });
    Run([](CEditAgendaDlg& d) {
        user::Select(*d.GetDlgItem(1177), 1);
        user::ClickId(d, 1216);
        user::Select(*d.GetDlgItem(1177), -1);
        user::ClickId(d, 1216);
        user::ClickId(d, 1288);
        user::ClickId(d, IDOK);
    });
    EXPECT_EQ(Items(view->m_agenda), (std::vector<std::string> { "1 Item 1", "2 Budget", "3 Item 3" }));
    const CBookmarks::Note& edited = view->m_agenda.Notes()[1];
    EXPECT_EQ(edited.title, "Budget");
    EXPECT_EQ(edited.timeMs, 2u);
    EXPECT_EQ(edited.kind, 0);
    EXPECT_EQ(edited.noArchive, 0);
}

// Agenda text files in either encoding; lines become items, the first selected
// line the title and the others its details; a missing file is reported.
TEST_F(AgendaEditor, TextFileLinesBecomeItems)
{
    struct Row {
        const char* name;
        std::string bytes;
        bool exists;
        std::vector<std::string> lines;
    };
    const std::vector<Row> rows = {
        { "Windows-1252", "1.\tCaf\xE9 licence\r\nsecond\r\n\r\nthird\r\n", true,
            { "1.     Caf\xC3\xA9 licence", "second", "", "third" } },
        { "UTF-8", "1.\tCaf\xC3\xA9 licence\nsecond\n\nthird", true, { "1.     Caf\xC3\xA9 licence", "second", "", "third" } },
        { "missing", "", false, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FillAgenda(view->m_agenda, 1);
        const std::string path = dir.file(std::string(row.name) + ".txt");
        if (row.exists)
            std::ofstream(path, std::ios::binary) << row.bytes;
        else
            extra.push_back([path](platform::ModalScript& s) {
                s.Expect("Tamberlyn Warning", "The file " + path + " could not be opened.", IDOK);
            });
        Run([&](CEditAgendaDlg& d) {
            EXPECT_EQ(d.LoadTextFile(path), row.exists);
            auto& lines = static_cast<CListBox&>(*d.GetDlgItem(1214));
            ASSERT_EQ(lines.GetCount(), static_cast<int>(row.lines.size()));
            for (size_t i = 0; i < row.lines.size(); ++i) {
                CString text;
                lines.GetText(static_cast<int>(i), text);
                EXPECT_EQ(text.str(), row.lines[i]);
            }
            if (row.exists) {
                // Lines 0 and 1 make one item after item 1; the selection moves
                // past the blank line to "third".
                lines.SetSel(1, TRUE);
                user::Select(*d.GetDlgItem(1177), 0);
                user::ClickId(d, 1225);
                EXPECT_EQ(lines.GetSelCount(), 1);
                EXPECT_EQ(lines.GetSel(3), 1);
            }
            user::ClickId(d, IDOK);
        });
        if (row.exists) {
            ASSERT_EQ(view->m_agenda.GetCount(), 2);
            EXPECT_EQ(view->m_agenda.Notes()[1].title, "1.     Caf\xC3\xA9 licence");
            EXPECT_EQ(view->m_agenda.Notes()[1].text, "second\r\n");
        }
    }
}

// Template mode: OK asks where to save; Cancel there, or a file that cannot be
// written, keeps the dialog open with its work.
TEST_F(AgendaEditor, TemplateSaveCancelledOrFailedStaysOpen)
{
    live = 0;
    const std::string agd = dir.file("board.agd");
    const std::string unwritable = dir.file("no such folder/board.agd");
    templateName = CString(agd);
    extra.push_back([&](platform::ModalScript& s) {
        s.Expect("Save As", "Agenda Files (*.agd)", IDCANCEL, "", "FileSave");
        s.Expect("Save As", "Agenda Files (*.agd)", IDOK, unwritable, "FileSave");
        s.Expect("Tamberlyn Error", "Error attempting to create agenda file!", IDOK);
        s.Expect("Save As", "Agenda Files (*.agd)", IDOK, agd, "FileSave");
    });
    Run([](CEditAgendaDlg& d) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            user::ClickId(d, IDOK);
            EXPECT_TRUE(platform::win::DialogStillOpen(d));
            EXPECT_EQ(d.WorkingCopy().GetCount(), 3);
        }
        user::ClickId(d, IDOK);
    });
    CBookmarks read;
    ASSERT_EQ(view->ReadAgendaFile(agd, read), 1);
    EXPECT_EQ(Items(read), Items(view->m_agenda));
}

// Editing the live agenda: OK takes the items and the dialog's title into the
// notes, the agenda and the title field; Cancel changes nothing.
TEST_F(AgendaEditor, LiveEditTakesItemsAndTitle)
{
    view->m_agenda.m_title = "Board, 1 May";
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    script.ExpectDialog(241, [](CDialog& d) {
        user::Select(*d.GetDlgItem(1177), 0);
        user::ClickId(d, 1221);
        user::ClickId(d, IDCANCEL);
    });
    script.ExpectDialog(241, [](CDialog& d) {
        user::Select(*d.GetDlgItem(1177), 0);
        user::ClickId(d, 1221);
        d.SetDlgItemText(1284, "Board, 2 May");
        user::ClickId(d, IDOK);
    });
    view->OnEditAgenda();
    EXPECT_EQ(view->m_agenda.GetCount(), 3);
    view->OnEditAgenda();
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(Items(view->m_agenda), (std::vector<std::string> { "1 Item 2", "2 Item 3" }));
    EXPECT_EQ(view->m_agenda.m_title, "Board, 2 May");
    EXPECT_EQ(view->m_notes.m_title, "Board, 2 May");
    EXPECT_EQ(view->m_strTitle.str(), "Board, 2 May");
}

} // namespace
