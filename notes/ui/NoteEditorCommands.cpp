// The main view's commands that open one note in full: a new note made in the
// note editor, editing the selected note, its details box, and a double click
// in the notes list.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "notes/ui/CEditBookmark.h"
#include "notes/ui/CShowBookmarkDetails.h"
#include "notes/ui/NoteTime.h"
#include "base/helpers/TimeFormat.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowExtras.h"

#include <cmath>
#include <ctime>

namespace {

const char* const kWriteProtected = "This file is 'write-protected'.  Would you like to make modifications to the notes?";

// How a new note comes to the editor: from "ADD_NOTE_WITH_EDITOR" (the
// marker-0 label as its title, the list selecting it) or from the foot pedal.
enum class NewNoteRoute { Posted, Pedal };

// Seconds since local midnight of a moment.
double SecondsOfDay(std::time_t when)
{
    std::tm local {};
    localtime_r(&when, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

} // namespace

// A new note at the current time through the note editor (steps shared by the
// posted command and the foot pedal).
static void AddNoteThroughEditor(CSndEditView& view, NewNoteRoute route)
{
    if (!view.m_fileState || (EditionCode == EDITION_HALDEN && view.m_notesListMode == 0))
        return;
    const bool recording = view.m_isRecording.load() != 0;
    const double now = recording ? CurrentTime.load() : view.PlayPositionNow() + 0.002;
    const int top = view.m_listNotes.GetTopIndex();
    if (!view.AllowNotesModification())
        return;

    const std::string preset = route == NewNoteRoute::Posted && !view.m_agenda.m_markerLabels.empty()
        ? view.m_agenda.m_markerLabels[0]
        : std::string();
    const bool stamped = recording || (route == NewNoteRoute::Pedal && EditionCode == EDITION_VANTREL);
    const std::time_t wallNow = CBookmarks::NowSeconds();
    const uint32_t wallTime = stamped ? static_cast<uint32_t>(wallNow) : 0;
    const auto insert = [&](uint32_t timeMs, NoteKind kind, const std::string& title, const std::string& text,
                            int noArchive, int cutAudio, int newCdFolder) {
        const auto flag = [](int v) { return static_cast<uint16_t>(v ? 1 : 0); };
        const int at = view.m_notes.InsertNoteWithWallTime(
            timeMs, wallTime, kind, title, text, flag(noArchive), flag(cutAudio), flag(newCdFolder));
        view.RefreshNotesList(1);
        if (route == NewNoteRoute::Posted) {
            view.m_listNotes.SetTopIndex(top);
            view.m_listNotes.SetCurSel(at);
        } else {
            view.m_listNotes.SetTopIndex(at);
        }
        view.EnableNoteButtons();
        view.SafeUpdateData(FALSE);
    };

    if (route == NewNoteRoute::Pedal && !view.m_noteDetailsEnabled) {
        insert(static_cast<uint32_t>(now * 1000.0), 0, "", "", 0, 0, 0);
        view.RestoreNoteFocus();
        return;
    }

    NoteEditFields fields;
    fields.time = CString(FormatTimeMillis(now));
    view.m_editorNoteType = 0;
    fields.kind = -1;
    fields.title = CString(preset);
    if (stamped)
        fields.timeOfDay = CString(FormatTimeHMS(SecondsOfDay(wallNow)));
    const int monitorMode = view.m_monitorMode;

    CEditBookmark editor(&view);
    editor.SetPreviewView(&view);
    editor.SetTypeNames(view.m_agenda.m_markerLabels);
    editor.SetNote(fields);
    if (editor.DoModal() == IDOK) {
        const NoteEditFields& edited = editor.Note();
        const double seconds = ParseNoteTime(edited.time.str());
        if (seconds < 0.0) {
            // The editor only closes on a time it can parse.
        } else if (seconds > view.GetRecordingLength()) {
            view.ErrorBox("Invalid Time - past end of existing file.");
        } else {
            view.m_editorNoteType = edited.kind + 1;
            const NoteKind kind = edited.title.str() == preset ? static_cast<NoteKind>(view.m_editorNoteType) : 0;
            insert(static_cast<uint32_t>(std::floor(seconds * 1000.0)), kind, edited.title.str(), edited.text.str(),
                edited.noArchive, edited.cutAudio, edited.newCdFolder);
        }
    }
    view.RestoreNoteFocus();
    if (monitorMode == 1)
        view.OnMonitorLive();
}

void CSndEditView::OnAddNoteWithEditor()
{
    // Only for the user at the main window: a pedal press while another
    // program is in front opens nothing.
    if (!platform::win::IsTopLevelActive(*this))
        return;
    AddNoteThroughEditor(*this, NewNoteRoute::Posted);
}

void CSndEditView::InsertNoteWithEditor() { AddNoteThroughEditor(*this, NewNoteRoute::Pedal); }

void CSndEditView::InsertNoteWithEditorChecked()
{
    if (m_fileWriteProtected && !m_fileModified && AllowFileModification(kWriteProtected) != ModifyAnswer::Yes)
        return;
    InsertNoteWithEditor();
}

void CSndEditView::OnEditNote()
{
    if (m_noteTimeCaptured) {
        m_editNewNote.SetFocus();
        AddTypedNote();
    }
    const int selected = m_listNotes.GetCurSel();
    if (selected < 0 || !m_notes.SetCurrent(selected))
        return; // nothing chosen to edit
    const int top = m_listNotes.GetTopIndex();
    if (m_fileWriteProtected && !m_fileModified && AllowFileModification(kWriteProtected) != ModifyAnswer::Yes)
        return;
    ClearTypingState();
    m_notes.SetCurrent(selected);

    // What the note was, to find it again after the dialog: notes added while it
    // runs (timer 9, posted commands) move it to another line.
    const CBookmarks::Note before = m_notes.Notes()[static_cast<size_t>(selected)];
    const NoteEditFields fields = FieldsOfCurrentNote(m_notes);
    const CString shownTime = fields.time;
    const int monitorMode = m_monitorMode;

    CEditBookmark editor(this);
    editor.SetPreviewView(this);
    editor.SetTypeNames(m_agenda.m_markerLabels);
    editor.SetNote(fields);
    if (editor.DoModal() == IDOK) {
        const int index = m_notes.IndexOfEntry(before.timeMs, before.kind, before.title, before.text);
        const NoteEditFields& edited = editor.Note();
        const double seconds = ParseNoteTime(edited.time.str());
        const double limit = m_isRecording ? m_recordArray.RecordArrayGetDuration() : GetRecordingLength();
        if (index < 0 || seconds < 0.0) {
            // The note is gone meanwhile: nothing to change.
        } else if (EditionCode != EDITION_VANTREL && seconds > limit) {
            ErrorBox("Invalid Time - past end of existing file.");
        } else {
            NoteKind kind = static_cast<NoteKind>(edited.kind + 1);
            if (edited.title.str() != before.title && kind == before.kind)
                kind = 0; // a marker's note whose text was edited is no longer that marker's
            const uint32_t timeMs = static_cast<uint32_t>(std::floor(seconds * 1000.0));
            const bool reserved = before.title.rfind("Start Recording", 0) == 0
                || before.title.rfind("Stop Recording", 0) == 0;
            const auto flag = [](int v) { return static_cast<uint16_t>(v ? 1 : 0); };
            if (reserved || edited.time == shownTime)
                m_notes.ReplaceEntry(index, timeMs, kind, edited.title.str(), edited.text.str(),
                    flag(edited.noArchive), flag(edited.cutAudio), flag(edited.newCdFolder));
            else
                m_notes.ReplaceEntryWithWallTime(index, timeMs, m_notes.WallTimeAt(timeMs), kind,
                    edited.title.str(), edited.text.str(), flag(edited.noArchive), flag(edited.cutAudio),
                    flag(edited.newCdFolder));
            RefreshNotesList(1);
            m_listNotes.SetTopIndex(top);
            m_listNotes.SetCurSel(selected);
            EnableNoteButtons();
            SafeUpdateData(FALSE);
        }
    }
    m_editNewNote.SetFocus();
    RestoreTypingState();
    if (monitorMode == 1)
        OnMonitorLive();
}

void CSndEditView::ShowNoteDetails()
{
    const int selected = m_listNotes.GetCurSel();
    if (selected < 0 || !m_notes.SetCurrent(selected))
        return;
    CShowBookmarkDetails details(this);
    details.SetView(this);
    details.SetDetails(CString(m_notes.GetTimeTextPrecise()), CString(m_notes.GetWallTimeText()),
        CString(m_notes.GetTitle()), CString(m_notes.GetText()));
    details.DoModal();
}

void CSndEditView::OnDblclkNotesList()
{
    if (m_touchScreen)
        return;
    if (EditionCode == EDITION_TOBRIN)
        ShowNoteDetails();
    else
        OnEditNote();
}
