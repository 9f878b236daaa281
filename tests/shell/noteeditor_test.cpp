// The note editor and the note details box, run through the modal script as a
// user would: the time field's checks, the reserved notes, the export boxes that
// exclude each other, and the details shown read-only.
#include "ShellFixture.h"

#include "notes/ui/CEditBookmark.h"
#include "notes/ui/CShowBookmarkDetails.h"
#include "notes/ui/NoteTime.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "shell/view/CSndEditView.h"

#include <memory>
#include <vector>

namespace user = platform::win::user;

namespace {

// Each row feeds one string to ParseNoteTime and compares the seconds it returns; -1.0 is the
// answer for text it refuses. "1:02:05.5" gives 3600 + 120 + 5.5 = 3725.5. Since 0.0 is a valid
// result, a caller has to test for a negative value, not for zero.
TEST(NoteTime, OnlyTimesANoteCanHold)
{
    struct Row {
        const char* text;
        double seconds;
    };
    // The limit is a note's time in 32-bit milliseconds: 1193 h is 4294800 s, 2 min 47.295 s more
    // make 4294967.295 s, or 4294967295 ms, and one millisecond further is refused. The other
    // refusals are negative parts, a missing hours field, empty text, and "nan" and "inf", which a
    // plain number parser may accept.
    const Row rows[] = {
        { "1:02:05.5", 3725.5 },
        { "0:00:00", 0.0 },
        { "1193:02:47.295", 4294967.295 }, // the last millisecond 32 bits hold
        { "1193:02:47.296", -1.0 },        // 2^32 ms
        { "2000:00:00", -1.0 },
        { "-1:00:00", -1.0 },
        { "0:00:-1", -1.0 },
        { "62:05", -1.0 },
        { "", -1.0 },
        { "0:00:nan", -1.0 },
        { "0:00:inf", -1.0 },
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(ParseNoteTime(row.text), row.seconds) << row.text;
}

// Fixture that builds a frame and a view for each test, so that the editor has a parent window and
// a view to preview with. Tests queue their answers in a ModalScript first and then call DoModal,
// which runs the queued handler before it returns.
class NoteEditor : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        frame = std::make_unique<CFrameWnd>();
        view = std::make_unique<CSndEditView>();
        // A failure here ends SetUp and skips the test body, but TearDown still runs, so TearDown
        // has to cope with a partly built fixture.
        ASSERT_TRUE(CreateMainWindow(*frame, *view));
    }
    void TearDown() override
    {
        // The window is destroyed while both C++ objects still exist; the view is then released
        // before the frame that hosts it. The null check covers a SetUp that stopped before the
        // frame was made.
        if (frame)
            frame->DestroyWindow();
        view.reset();
        frame.reset();
        ShellTest::TearDown();
    }
    std::vector<std::string> Labels() const
    {
        // One entry more than the 24 markers, so that a label's index is its marker number; entry
        // 0 stays empty.
        std::vector<std::string> labels(25);
        for (int i = 1; i <= 24; ++i)
            labels[i] = "Marker " + std::to_string(i);
        return labels;
    }
    std::unique_ptr<CFrameWnd> frame;
    std::unique_ptr<CSndEditView> view;
};

// OK with a time typed into the editor: a time a note cannot hold keeps the
// dialog open with the format message; a good one closes it with the fields.
TEST_F(NoteEditor, OkChecksTheTypedTime)
{
    struct Row {
        const char* typed;
        bool accepted;
    };
    const Row rows[] = {
        { "0:00:05.5", true },
        { "-1:00:00", false },
        { "2000:00:00", false },
        { "1:00", false },
        { "twelve", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // The callback turns a problem reported by the script into a test failure. A new script
        // for each row keeps answers left over from one row out of the next.
        platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
        script.ExpectDialog(239, [&](CDialog& d) {
            user::SetText(*d.GetDlgItem(1007), row.typed);
            user::ClickId(d, IDOK);
            // After a refused time the dialog is still up, and DoModal would not return without
            // this Cancel. It also makes IDCANCEL the expected result for these rows; had OK
            // closed the dialog, the result would be IDOK.
            if (!row.accepted)
                user::ClickId(d, IDCANCEL); // still open after the message
        });
        // Queued for refused rows alone; AllAnswered below then proves that the message really
        // came up.
        if (!row.accepted)
            script.Expect("Tamberlyn", "Invalid Time.  Please enter form hh:mm:ss.", IDOK);
        CEditBookmark editor(view.get());
        editor.SetPreviewView(view.get());
        editor.SetTypeNames(Labels());
        NoteEditFields fields;
        fields.time = "0:00:01.0";
        fields.title = "Opening";
        // Kind 4 goes with a title that differs from its label "Marker 4". Changing just the time
        // must bring both back as they were.
        fields.kind = 4;
        editor.SetNote(fields);
        const INT_PTR result = editor.DoModal();
        EXPECT_EQ(result, row.accepted ? IDOK : IDCANCEL);
        if (row.accepted) {
            EXPECT_EQ(editor.Note().time.str(), "0:00:05.5");
            EXPECT_EQ(editor.Note().kind, 4);
            EXPECT_EQ(editor.Note().title.str(), "Opening");
        }
        EXPECT_TRUE(script.AllAnswered());
    }
}

// The members stand in the order in which the handler reads the controls: 1179, 1007, 1240, 1242,
// 1289, 1321. Both the table rows and the handler fill them by position, so a new member must go
// into the same place in all three.
struct OpenState {
    bool titleEnabled, timeEnabled, playEnabled, backEnabled, noArchiveEnabled, newCdEnabled;
};

// What the editor lets a user touch, by the note it opens on.
TEST_F(NoteEditor, OpeningStateByNote)
{
    struct Row {
        const char* name;
        const char* title;
        int noArchive, newCd;
        int recording;
        bool preview;
        OpenState state;
    };
    // Each row after the first changes one thing from "plain". A reserved title locks title, time
    // and the back button but leaves play enabled; recording, or having no preview view, disables
    // play and back alike; and each of the two export flags disables the other one's box.
    const Row rows[] = {
        { "plain", "Opening", 0, 0, 0, true, { true, true, true, true, true, true } },
        { "reserved", "Stop Recording", 0, 0, 0, true, { false, false, true, false, true, true } },
        { "new CD folder", "Part 2", 0, 1, 0, true, { true, true, true, true, false, true } },
        { "no archive", "Aside", 1, 0, 0, true, { true, true, true, true, true, false } },
        { "while recording", "Opening", 0, 0, 1, true, { true, true, false, false, true, true } },
        { "no preview view", "Opening", 0, 0, 0, false, { true, true, false, false, true, true } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view->m_isRecording = row.recording;
        // Filled inside the handler and compared after DoModal. It starts all false, so a handler
        // that did not run would fail the row.
        OpenState seen {};
        platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
        script.ExpectDialog(239, [&](CDialog& d) {
            seen = { d.GetDlgItem(1179)->IsWindowEnabled() != 0, d.GetDlgItem(1007)->IsWindowEnabled() != 0,
                d.GetDlgItem(1240)->IsWindowEnabled() != 0, d.GetDlgItem(1242)->IsWindowEnabled() != 0,
                d.GetDlgItem(1289)->IsWindowEnabled() != 0, d.GetDlgItem(1321)->IsWindowEnabled() != 0 };
            user::ClickId(d, IDCANCEL);
        });
        CEditBookmark editor(view.get());
        if (row.preview)
            editor.SetPreviewView(view.get());
        editor.SetTypeNames(Labels());
        NoteEditFields fields;
        fields.time = "0:00:01.0";
        fields.title = row.title;
        fields.noArchive = row.noArchive;
        fields.newCdFolder = row.newCd;
        editor.SetNote(fields);
        EXPECT_EQ(editor.DoModal(), IDCANCEL);
        EXPECT_EQ(seen.titleEnabled, row.state.titleEnabled);
        EXPECT_EQ(seen.timeEnabled, row.state.timeEnabled);
        EXPECT_EQ(seen.playEnabled, row.state.playEnabled);
        EXPECT_EQ(seen.backEnabled, row.state.backEnabled);
        EXPECT_EQ(seen.noArchiveEnabled, row.state.noArchiveEnabled);
        EXPECT_EQ(seen.newCdEnabled, row.state.newCdEnabled);
    }
    // All rows share one view, so the flag is cleared before TearDown destroys it.
    view->m_isRecording = 0;
}

TEST_F(NoteEditor, ExportBoxesExcludeEachOther)
{
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    // Box 1321 stands against the pair 1289 and 1290. Ticking it disables both, while either of
    // the pair is enough to keep it disabled, so it comes back when the last of the two is
    // unticked.
    script.ExpectDialog(239, [&](CDialog& d) {
        user::SetCheck(*d.GetDlgItem(1321), true);
        EXPECT_FALSE(d.GetDlgItem(1289)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(1290)->IsWindowEnabled());
        user::SetCheck(*d.GetDlgItem(1321), false);
        EXPECT_TRUE(d.GetDlgItem(1289)->IsWindowEnabled());
        user::SetCheck(*d.GetDlgItem(1289), true);
        user::SetCheck(*d.GetDlgItem(1290), true);
        user::SetCheck(*d.GetDlgItem(1289), false);
        EXPECT_FALSE(d.GetDlgItem(1321)->IsWindowEnabled()); // cut audio still ticked
        user::SetCheck(*d.GetDlgItem(1290), false);
        EXPECT_TRUE(d.GetDlgItem(1321)->IsWindowEnabled());
        user::ClickId(d, IDOK);
    });
    CEditBookmark editor(view.get());
    NoteEditFields fields;
    fields.time = "0:00:01.0";
    editor.SetNote(fields);
    EXPECT_EQ(editor.DoModal(), IDOK);
    EXPECT_EQ(editor.Note().noArchive, 0);
    // No kind and no type names were given to this editor, and OK must not invent a kind: it comes
    // back as -1.
    EXPECT_EQ(editor.Note().kind, -1);
}

TEST_F(NoteEditor, DetailsShowTheNoteReadOnly)
{
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    script.ExpectDialog(289, [&](CDialog& d) {
        CString text;
        d.GetDlgItemText(1179, text);
        EXPECT_EQ(text.str(), "Witness sworn");
        d.GetDlgItemText(1008, text);
        EXPECT_EQ(text.str(), "10:15:00");
        user::ClickId(d, IDOK);
    });
    CShowBookmarkDetails details(view.get());
    details.SetView(view.get());
    // The handler checks the second and third arguments, in controls 1008 and 1179.
    details.SetDetails("0:12:01.2", "10:15:00", "Witness sworn", "Mr Hale, for the defence");
    EXPECT_EQ(details.DoModal(), IDOK);
}

// The view's note commands on a notes list of three notes, the list box filled
// as the notes display would.
class NoteCommands : public NoteEditor {
protected:
    void SetUp() override
    {
        NoteEditor::SetUp();
        InitTamberlynFeatures(EDITION_VANTREL); // no length limit without a transport
        FillNotes();
        // The commands take the chosen note from the selected line number, so the list needs as
        // many lines as there are notes; their text plays no part.
        for (int i = 0; i < 3; ++i)
            view->m_listNotes.AddString(CString("line"));
    }
    void FillNotes()
    {
        // Clearing first lets a test call this again to undo the edits of its previous row.
        view->m_notes.ClearEntries();
        view->m_notes.InsertNoteWithWallTime(10000, 1000, 0, "Opening", "");
        view->m_notes.InsertNoteWithWallTime(20000, 2000, 5, "Marker 5", "");
        view->m_notes.InsertNoteWithWallTime(30000, 3000, 0, "Closing", "");
    }
    // One "time kind title" string per note, in list order, such as "20000 5 Marker 5". A single
    // comparison thus catches a changed field, a moved note and a wrong count.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const CBookmarks::Note& n : view->m_notes.Notes())
            lines.push_back(std::to_string(n.timeMs) + " " + std::to_string(n.kind) + " " + n.title);
        return lines;
    }
};

TEST_F(NoteCommands, NothingSelectedDoesNothing)
{
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    view->m_listNotes.SetCurSel(-1);
    const auto before = Lines();
    view->OnEditNote();
    view->ShowNoteDetails();
    view->OnDblclkNotesList();
    EXPECT_EQ(Lines(), before);
    // No dialog was queued, and the empty Seen list shows that none of the three commands opened
    // one.
    EXPECT_TRUE(script.Seen().empty());
}

TEST_F(NoteCommands, EditRulesForKindAndTime)
{
    struct Row {
        const char* name;
        const char* time; // empty: as shown
        const char* title;
        std::vector<std::string> after;
    };
    // A new title turns kind 5 into 0, since the note is no longer that marker's. A new time keeps
    // the kind but re-sorts the note: 35000 ms goes behind 30000.
    const std::vector<Row> rows = {
        { "unchanged", "", "Marker 5", { "10000 0 Opening", "20000 5 Marker 5", "30000 0 Closing" } },
        { "title edited", "", "Adjourned", { "10000 0 Opening", "20000 0 Adjourned", "30000 0 Closing" } },
        { "time moved", "0:00:35.0", "Marker 5", { "10000 0 Opening", "30000 0 Closing", "35000 5 Marker 5" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FillNotes();
        platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
        script.ExpectDialog(239, [&](CDialog& d) {
            if (*row.time)
                user::SetText(*d.GetDlgItem(1007), row.time);
            // Written in every row, so the "unchanged" row also shows that entering the same title
            // again keeps the kind.
            user::SetText(*d.GetDlgItem(1179), row.title);
            user::ClickId(d, IDOK);
        });
        view->m_listNotes.SetCurSel(1);
        view->OnEditNote();
        EXPECT_EQ(Lines(), row.after);
        EXPECT_TRUE(script.AllAnswered());
    }
}

// A note added while the editor runs moves the edited one down a line: OK still
// changes the note that was chosen, and only it.
TEST_F(NoteCommands, NoteAddedMeanwhileLeavesOthersAlone)
{
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    script.ExpectDialog(239, [&](CDialog& d) {
        // Inserted at 5000 ms while the dialog is open, this becomes note 0 and pushes the edited
        // one from index 1 to 2. Writing back by the old index would overwrite "Opening".
        view->m_notes.InsertNoteWithWallTime(5000, 500, 0, "Agenda item 1", "");
        user::SetText(*d.GetDlgItem(1179), "Witness sworn");
        user::ClickId(d, IDOK);
    });
    view->m_listNotes.SetCurSel(1);
    view->OnEditNote();
    EXPECT_EQ(Lines(),
        (std::vector<std::string> { "5000 0 Agenda item 1", "10000 0 Opening", "20000 0 Witness sworn", "30000 0 Closing" }));
}

TEST_F(NoteCommands, PastTheEndChangesNothing)
{
    // Replaces the edition chosen in SetUp with one that checks the length. The note's own 10000
    // ms already lies past a length of 0, so even an edit of the title alone is refused.
    InitTamberlynFeatures(EDITION_HALDEN);
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    script.ExpectDialog(239, [&](CDialog& d) {
        user::SetText(*d.GetDlgItem(1179), "Changed");
        user::ClickId(d, IDOK);
    });
    script.Expect("Tamberlyn Error", "Invalid Time - past end of existing file.", IDOK);
    const auto before = Lines();
    view->m_listNotes.SetCurSel(0);
    view->OnEditNote(); // the recording's length is 0 here
    EXPECT_EQ(Lines(), before);
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(NoteCommands, DoubleClickShowsDetailsInTheTobrinEdition)
{
    InitTamberlynFeatures(EDITION_TOBRIN);
    platform::ModalScript script([](const std::string& f) { ADD_FAILURE() << f; });
    // Dialog 289 is the details box; the editor would come up as 239 and not match. The title
    // "Closing" shows that the selected line, index 2, was the one used.
    script.ExpectDialog(289, [&](CDialog& d) {
        CString title;
        d.GetDlgItemText(1179, title);
        EXPECT_EQ(title.str(), "Closing");
        user::ClickId(d, IDOK);
    });
    view->m_listNotes.SetCurSel(2);
    view->OnDblclkNotesList();
    EXPECT_TRUE(script.AllAnswered());
}

} // namespace
