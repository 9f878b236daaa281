// The main view's commands that open one note in full: editing the selected
// note in the note editor, its details box, and a double click in the notes list.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "notes/ui/CEditBookmark.h"
#include "notes/ui/CShowBookmarkDetails.h"
#include "notes/ui/NoteTime.h"
#include "platform/win/MessageBox.h"

#include <cmath>

namespace {

const char* const kWriteProtected = "This file is 'write-protected'.  Would you like to make modifications to the notes?";

} // namespace

void CSndEditView::OnEditNote()
{
    if (!m_editNewNote.GetWindowText().IsEmpty()) {
        m_editNewNote.SetFocus();
        AddTypedNote();
    }
    const int selected = m_listNotes.GetCurSel();
    if (selected < 0 || !m_notes.SetCurrent(selected))
        return; // nothing chosen to edit
    const int top = m_listNotes.GetTopIndex();
    if (m_fileWriteProtected && !m_fileModified && AllowFileModification(kWriteProtected) != IDYES)
        return;
    ClearTypingState();
    m_notes.SetCurrent(selected);

    // What the note was, to find it again after the dialog: notes added while it
    // runs (timer 9, posted commands) move it to another line.
    const CBookmarks::Note before = m_notes.Notes()[static_cast<size_t>(selected)];
    const CString shownTime(m_notes.GetTimeTextPrecise());
    NoteEditFields fields;
    fields.time = shownTime;
    fields.timeOfDay = CString(m_notes.GetWallTimeText());
    fields.kind = static_cast<int>(before.kind) - 1;
    fields.title = CString(before.title);
    fields.text = CString(before.text);
    fields.noArchive = before.noArchive;
    fields.cutAudio = before.cutAudio;
    fields.newCdFolder = before.newCdFolder;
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
