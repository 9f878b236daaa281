// Notes editing in the offscreen main view while a file plays on the virtual
// card: the time of a typed note, the automatic adds, Enter with an empty
// entry, the Pause key, reserved titles, marker keys, search, delete, copy and
// paste, the list lines, following the play position and the title, with the
// side notes file read back after each change.
#include "NotesViewFixture.h"
#include "SideNotes.h"

#include <QClipboard>
#include <QGuiApplication>

#include "engine/voiceboost/InlineVoiceBoost.h"
#include "notes/files/NotesFiles.h"
#include "platform/sound/VirtualCard.h"
#include "platform/sys/Clock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "shell/view/CSndEditView.h"
#include "tests/fuzz/NotesHost.h"
#include "TestSupport.h"
#include "WavFixture.h"

using namespace platform::win;
namespace user = platform::win::user;

namespace {

class NotesEditing : public NotesViewTest<TestThreadClock, 60> {
protected:
    void SetUp() override
    {
        PlayBufferCount = 2;
        PlayBufferMs = 500;
        NotesViewTest::SetUp();
    }
    void Play()
    {
        ASSERT_EQ(view->m_audio.Play(), 0);
        view->m_isPlaying = 1;
    }
    // Plays on until the play object stands at `seconds` or beyond.
    void PlayTo(double seconds)
    {
        for (int i = 0; i < 10000 && view->m_audio.GetCurrentTime() < seconds; ++i) {
            clock.Advance(100);
            view->m_audio.ServicePlayback();
        }
    }
    // Types one character after another, as keystrokes do.
    void TypeChars(const std::string& text)
    {
        for (size_t i = 0; i < text.size();) {
            size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
                ++n;
            user::Type(view->m_editNewNote, text.substr(i, n).c_str());
            i += n;
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        user::PressKey(view->m_editNewNote.GetWidget(), key, modifiers);
    }
    // The notes list as the side notes file holds it.
    std::vector<CBookmarks::Note> SideNotes() { return SideNotesOf(wav); }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (const auto& n : view->m_notes.Notes())
            titles.push_back(n.title);
        return titles;
    }
    void AddNotes(const std::vector<std::pair<uint32_t, std::string>>& notes)
    {
        for (const auto& [ms, title] : notes)
            view->m_notes.InsertNote(ms, 0, title, "");
        view->RefreshNotesList(1);
        view->EnableNoteButtons();
    }
};

TEST_F(NotesEditing, TypedNoteTakesTheTimeOfItsFirstKeystroke)
{
    Play();
    PlayTo(2.0);
    // The time being heard: the card still holds what was last read.
    const double first = view->m_audio.GetPlayedTime();
    EXPECT_LT(first, view->m_audio.GetCurrentTime() - 0.2);
    TypeChars("m");
    EXPECT_EQ(view->m_editNewNote.GetWindowText(), "m");
    PlayTo(5.0);
    TypeChars("otion");
    Key(Qt::Key_Return);
    ASSERT_EQ(view->m_notes.GetCount(), 1);
    const auto& note = view->m_notes.Notes()[0];
    EXPECT_EQ(note.title, "motion");
    EXPECT_EQ(note.timeMs, static_cast<uint32_t>((first + 0.0005) * 1000));
    EXPECT_EQ(view->m_editNewNote.GetWindowText(), "");
    EXPECT_EQ(view->m_noteTimeCaptured, 0);
    const auto side = SideNotes();
    ASSERT_EQ(side.size(), 1u);
    EXPECT_EQ(side[0].title, "motion");
    EXPECT_EQ(side[0].timeMs, note.timeMs);
}

// On a write-protected recording the question comes up at Enter, under the
// typist's fingers: what is typed into it begins the next note (even a blank,
// which would otherwise press its button), with the time of that moment.
TEST_F(NotesEditing, TypingIntoTheWriteProtectionQuestionIsKept)
{
    view->m_fileWriteProtected = 1;
    view->m_fileModified = 0;
    view->m_audio.SeekToTime(1.0);
    TypeChars("Alpha one");
    view->m_audio.SeekToTime(3.0);
    script.Expect("Tamberlyn Confirmation",
        "This file is 'write-protected'.  Would you like to make modifications to the notes?", IDYES, "Bravo ");
    Key(Qt::Key_Return);
    EXPECT_EQ(view->m_editNewNote.GetWindowText(), "Bravo ");
    EXPECT_EQ(view->m_noteTimeCaptured, 1);
    TypeChars("note two");
    Key(Qt::Key_Return);
    EXPECT_EQ(Titles(), (std::vector<std::string> { "Alpha one", "Bravo note two" }));
    EXPECT_EQ(view->m_notes.Notes()[0].timeMs, 1000u);
    EXPECT_EQ(view->m_notes.Notes()[1].timeMs, 3000u);
    EXPECT_EQ(SideNotes().size(), 2u);

    // Answered No, the typed note goes, and what was typed into the box stays.
    view->m_fileModified = 0;
    TypeChars("dropped");
    script.Expect("Tamberlyn Confirmation",
        "This file is 'write-protected'.  Would you like to make modifications to the notes?", IDNO, "kept");
    Key(Qt::Key_Return);
    EXPECT_EQ(view->m_editNewNote.GetWindowText(), "kept");
    EXPECT_EQ(view->m_notes.GetCount(), 2);
    // Closing would keep the note being typed, and ask again.
    view->ClearNoteEntry();
}

TEST_F(NotesEditing, LongEntriesAddThemselvesByCharacters)
{
    struct Case {
        std::string text;
        int notes;
    } cases[] = {
        { std::string(95, 'x'), 0 },
        { std::string(96, 'x'), 1 },
        { std::string(84, 'y') + " ", 0 },
        { std::string(85, 'y') + " ", 1 },
    };
    std::string accents;
    for (int i = 0; i < 95; ++i)
        accents += "\xC3\xA9"; // e acute: two bytes, one character
    for (const Case& c : cases) {
        view->m_notes.ClearEntries();
        view->ClearNoteEntry();
        TypeChars(c.text);
        EXPECT_EQ(view->m_notes.GetCount(), c.notes) << c.text.size();
    }
    view->m_notes.ClearEntries();
    view->ClearNoteEntry();
    TypeChars(accents);
    EXPECT_EQ(view->m_notes.GetCount(), 0);
    TypeChars("\xC3\xA9");
    ASSERT_EQ(view->m_notes.GetCount(), 1);
    EXPECT_EQ(view->m_notes.Notes()[0].title, accents + "\xC3\xA9");
    EXPECT_EQ(SideNotes().size(), 1u);
}

TEST_F(NotesEditing, EnterWithAnEmptyEntryAddsAnEmptyNoteAtThatMoment)
{
    Play();
    PlayTo(3.0);
    const double now = view->m_audio.GetPlayedTime();
    Key(Qt::Key_Return);
    ASSERT_EQ(view->m_notes.GetCount(), 1);
    EXPECT_EQ(view->m_notes.Notes()[0].title, "");
    EXPECT_EQ(view->m_notes.Notes()[0].timeMs, static_cast<uint32_t>((now + 0.0005) * 1000));
}

TEST_F(NotesEditing, PauseKeyAddsTheEntryAtOnce)
{
    TypeChars("recess");
    view->m_lastKey = 0x13;
    TypeChars(".");
    view->m_lastKey = 0;
    EXPECT_EQ(Titles(), (std::vector<std::string> { "recess." }));
    EXPECT_EQ(SideNotes().size(), 1u);
}

TEST_F(NotesEditing, ReservedTitlesAreRefusedAndKept)
{
    for (const char* text : { "Start Recording again", "Stop Recording" }) {
        view->ClearNoteEntry();
        TypeChars(text);
        script.Expect("Tamberlyn Error",
            std::string("You cannot add the note \"") + text
                + "\"\n This is a reserved type of note that can only be added automatically by the program.",
            IDOK);
        Key(Qt::Key_Return);
        EXPECT_EQ(view->m_notes.GetCount(), 0);
        EXPECT_EQ(view->m_editNewNote.GetWindowText(), text);
    }
    // Case counts.
    view->ClearNoteEntry();
    TypeChars("start recording");
    Key(Qt::Key_Return);
    EXPECT_EQ(Titles(), (std::vector<std::string> { "start recording" }));
}

TEST_F(NotesEditing, MarkerKeys)
{
    view->m_agenda.m_markerLabels[3] = "Objection";
    view->m_agenda.m_markerSeparateNote[3] = 1;
    view->m_agenda.m_markerNoArchive[3] = 1;
    view->m_agenda.m_markerLabels[17] = "Sustained";
    view->m_agenda.m_markerSeparateNote[17] = 0;
    Play();
    PlayTo(1.0);
    Key(Qt::Key_F3);
    ASSERT_EQ(Titles(), (std::vector<std::string> { "Objection" }));
    EXPECT_EQ(view->m_notes.Notes()[0].noArchive, 1);
    EXPECT_EQ(view->m_notes.Notes()[0].kind, 0);

    // Shift+F5 is marker 17: without a separate note the label waits.
    Key(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(view->m_editNewNote.GetWindowText(), "Sustained ");
    EXPECT_EQ(view->m_notes.GetCount(), 1);
    TypeChars("in part");
    const uint32_t typedAt = static_cast<uint32_t>(view->m_noteTime * 1000);

    // A separate-note marker while typing: the typed note first, then the marker.
    PlayTo(4.0);
    Key(Qt::Key_F3);
    EXPECT_EQ(Titles(), (std::vector<std::string> { "Objection", "Sustained in part", "Objection" }));
    EXPECT_EQ(view->m_notes.Notes()[1].timeMs, typedAt);
    EXPECT_GT(view->m_notes.Notes()[2].timeMs, typedAt);
    EXPECT_EQ(SideNotes().size(), 3u);
}

TEST_F(NotesEditing, SearchDownThroughTheNotes)
{
    AddNotes({ { 1000, "Start Recording" }, { 2000, "the record shows" }, { 3000, "other" }, { 4000, "Recess" } });
    view->m_listNotes.SetCurSel(-1);
    view->m_editAgendaItem.SetFocus();
    user::SetText(view->m_editAgendaItem, "rec");
    user::ClickId(*view, 1504);
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 0);
    EXPECT_EQ(view->m_strSearchResult, "                  ");
    EXPECT_EQ(view->m_audio.GetCurrentTime(), 1.0f);
    user::ClickId(*view, 1504);
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 1);
    user::ClickId(*view, 1504);
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 3);
    EXPECT_EQ(view->m_playStart, 4.0);
    user::ClickId(*view, 1504);
    EXPECT_EQ(view->m_strSearchResult, "Not Found.       ");
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 3);
    // Up goes back; Enter in the search field searches too.
    user::ClickId(*view, 1506);
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 1);
    view->m_editAgendaItem.SetFocus();
    user::PressKey(view->m_editAgendaItem.GetWidget(), Qt::Key_Return);
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 0);
    EXPECT_EQ(view->m_notes.GetCount(), 4);
}

// While a file plays the ticker refreshes the form from the members over and
// over: a search typed meanwhile stays in its field and is what is searched.
TEST_F(NotesEditing, ASearchTypedWhilePlayingIsKeptAndFound)
{
    AddNotes({ { 2000, "Counsel objects" }, { 5000, "Witness answers" } });
    view->m_listNotes.SetCurSel(-1);
    view->m_editAgendaItem.SetFocus();
    // The refresh the ticker posts while playing.
    const UINT refresh = RegisterWindowMessage("UPDATE_ME_BABY");
    for (const char* key : { "W", "i", "t" }) {
        user::Type(view->m_editAgendaItem, key);
        view->SendMessage(refresh, 0, 0);
    }
    CString text;
    view->GetDlgItemText(1389, text);
    EXPECT_EQ(text, "Wit");
    user::ClickId(*view, 1504);
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 1);
    EXPECT_EQ(view->m_strSearchResult, "                  ");
}

TEST_F(NotesEditing, Delete)
{
    AddNotes({ { 1000, "Start Recording" }, { 2000, "a" }, { 3000, "b" }, { 4000, "c" } });
    // No line selected: nothing goes.
    view->m_listNotes.SetCurSel(-1);
    user::ClickId(*view, 1132);
    EXPECT_EQ(view->m_notes.GetCount(), 4);
    // The last line: the new last line is selected.
    user::Select(view->m_listNotes, 3);
    user::ClickId(*view, 1132);
    EXPECT_EQ(Titles(), (std::vector<std::string> { "Start Recording", "a", "b" }));
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 2);
    EXPECT_EQ(SideNotes().size(), 3u);
    // A middle line keeps its line number.
    user::Select(view->m_listNotes, 1);
    user::ClickId(*view, 1132);
    EXPECT_EQ(Titles(), (std::vector<std::string> { "Start Recording", "b" }));
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 1);
    // The Start Recording note stays.
    user::Select(view->m_listNotes, 0);
    script.Expect("Tamberlyn Warning", "Start and Stop Recording notes may not be removed.", IDOK);
    user::ClickId(*view, 1132);
    EXPECT_EQ(view->m_notes.GetCount(), 2);
    EXPECT_EQ(SideNotes().size(), 2u);
}

TEST_F(NotesEditing, CopyAndPasteThroughTheClipboard)
{
    AddNotes({ { 1000, "first" }, { 2000, "second note" } });
    user::Select(view->m_listNotes, 1);
    view->m_editNewNote.SetFocus();
    // Ctrl+C in the note entry copies the selected note, not the entry's text.
    TypeChars("xy");
    view->m_editNewNote.SetSel(0, 2);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "second note");

    QGuiApplication::clipboard()->setText("abc\n\n");
    view->m_editNewNote.SetSel(1, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->m_editNewNote.GetWindowText(), "xabcy");
    int start = 0, end = 0;
    view->m_editNewNote.GetSel(start, end);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(view->m_notes.GetCount(), 2);

    // At most 1023 characters arrive.
    view->ClearNoteEntry();
    std::string many;
    for (int i = 0; i < 1100; ++i)
        many += "\xC3\xA9";
    QGuiApplication::clipboard()->setText(QString::fromStdString(many));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->m_strNewNote.GetString(), many.substr(0, 2 * 1023));
    EXPECT_EQ(view->m_noteTimeCaptured, 1);
}

TEST_F(NotesEditing, LineIIsNoteIAfterSeveralNotesBetweenRefreshes)
{
    AddNotes({ { 1000, "one" } });
    // Notes appended at the end without a full refill.
    view->m_notes.AppendNote(2000, "two", "");
    view->m_notes.AppendNote(3000, "three", "");
    view->m_notes.AppendNote(4000, "four", "");
    ASSERT_FALSE(view->m_notes.IsListChanged());
    view->RefreshNotesList(0);
    ASSERT_EQ(view->m_listNotes.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        CString line;
        view->m_listNotes.GetText(i, line);
        EXPECT_EQ(line.GetString(), view->m_notes.FormatListLine(i, 200)) << i;
    }
}

TEST_F(NotesEditing, TheNoteAtThePlayPositionIsSelected)
{
    AddNotes({ { 0, "opening" }, { 3000, "witness" }, { 6000, "exhibit" } });
    Play();
    PlayTo(4.0);
    view->SelectNoteAtPosition();
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 1);
    PlayTo(7.0);
    view->SelectNoteAtPosition();
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 2);
    // Live monitoring leaves the list alone.
    view->m_monitorMode = 1;
    view->m_listNotes.SetCurSel(0);
    view->SelectNoteAtPosition();
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 0);
}

TEST_F(NotesEditing, ChoosingANoteMovesThePlayPosition)
{
    AddNotes({ { 1000, "one" }, { 7500, "two" }, { 70000, "three" } });
    user::Select(view->m_listNotes, 1);
    EXPECT_FLOAT_EQ(view->m_audio.GetCurrentTime(), 7.5f);
    EXPECT_EQ(view->m_playStart, 7.5);
    EXPECT_EQ(view->m_editTime.GetWindowText(), "0:00:07.5");
    EXPECT_EQ(view->m_sliderLine.GetPos(), 7);
    // The focus goes back to the note entry.
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 1378);

    // The recording has grown since it was opened: the file is read again,
    // so a note past the old end is reached.
    wavfixture::Write(wav, 8000, 1, 16, std::vector<uint8_t>(2 * 8000 * 80, 0));
    user::Select(view->m_listNotes, 2);
    EXPECT_FLOAT_EQ(view->m_audio.GetCurrentTime(), 70.0f);
    EXPECT_EQ(view->m_editTime.GetWindowText(), "0:01:10.0");
    EXPECT_EQ(view->m_sliderLine.GetRangeMax(), 80);
    EXPECT_EQ(view->m_sliderLine.GetPos(), 70);
}

// A search hit is heard from the file itself (monitoring Off gives way to
// Confidence) and a note past the recording's end goes to its end; Find goes
// on in the direction Down chose, and no further hit shows "Not Found.".
TEST_F(NotesEditing, SearchGoesToTheHitWithinTheRecording)
{
    AddNotes({ { 1000, "opening" }, { 5000, "late motion" }, { 90000, "late entry" } });
    view->m_monitorMode = 0;
    view->m_listNotes.SetCurSel(-1);
    view->m_editAgendaItem.SetFocus();
    user::SetText(view->m_editAgendaItem, "late");
    user::ClickId(*view, 1504);
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 1);
    EXPECT_EQ(view->m_monitorMode.load(), 2);
    user::ClickId(*view, 1505);
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 2);
    EXPECT_EQ(view->m_playStart, 60.0);
    EXPECT_FLOAT_EQ(view->m_audio.GetCurrentTime(), 60.0f);
    EXPECT_EQ(view->m_editTime.GetWindowText(), "0:01:00.0");
    CString result;
    view->GetDlgItemText(1416, result);
    EXPECT_EQ(result.str(), "                  ");
    user::ClickId(*view, 1505);
    view->GetDlgItemText(1416, result);
    EXPECT_EQ(result.str(), "Not Found.       ");
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 2);
    // Enter in the search field searches the same way.
    view->m_editAgendaItem.SetFocus();
    user::SetText(view->m_editAgendaItem, "open");
    user::PressKey(view->m_editAgendaItem.GetWidget(), Qt::Key_Return);
    view->GetDlgItemText(1416, result);
    EXPECT_EQ(result.str(), "Not Found.       ") << "down from the last line";
    user::ClickId(*view, 1506);
    EXPECT_EQ(view->m_listNotes.GetCurSel(), 0);
    EXPECT_EQ(view->m_notes.GetCount(), 3);
}

// The note entry taking the focus brings the markers and agenda buttons back
// for a recording that keeps an agenda, and the direction radios go grey.
TEST_F(NotesEditing, NoteEntryFocusEnablesTheCompanionButtons)
{
    for (int id : { 1376, 1377 })
        view->GetDlgItem(id)->EnableWindow(FALSE);
    view->m_editAgendaItem.EnableWindow(TRUE);
    view->m_editAgendaItem.SetFocus();
    EXPECT_TRUE(view->GetDlgItem(1413)->IsWindowEnabled());
    view->m_editNewNote.SetFocus();
    EXPECT_TRUE(view->GetDlgItem(1376)->IsWindowEnabled());
    EXPECT_TRUE(view->GetDlgItem(1377)->IsWindowEnabled());
    EXPECT_FALSE(view->GetDlgItem(1413)->IsWindowEnabled());
    EXPECT_EQ(view->m_focusField, 1);
}

TEST_F(NotesEditing, TitleGoesToBothLists)
{
    view->m_editTitle.EnableWindow(TRUE);
    view->m_editTitle.SetFocus();
    user::SetText(view->m_editTitle, "Council, May session");
    EXPECT_EQ(view->m_notes.m_title, "Council, May session");
    EXPECT_EQ(view->m_agenda.m_title, "Council, May session");
    EXPECT_EQ(view->m_notes.m_modified, 1);
    EXPECT_EQ(view->m_focusField, 2);
}

} // namespace
