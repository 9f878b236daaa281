// The view's notes list: refilling it, the note buttons, following the play
// position, choosing a note, the search, deleting and copying notes, the
// recording title, the reset after a file is finished, and writing the side
// notes file after each change.
#include "shell/view/CSndEditView.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>

#include "base/editions/Editions.h"
#include "engine/workers/WorkerGlobals.h"
#include "notes/files/NotesFiles.h"
#include "notes/ui/NoteControls.h"
#include "notes/ui/ViewNotesHost.h"
#include "notes/ui/ViewRecordingType.h"
#include "platform/win/WaitCursor.h"
#include "res/ControlIds.h"

using namespace notecontrols;

namespace {

constexpr size_t kListLineLength = 200;
constexpr int kMonitorLive = 1;
const char kNotFound[] = "Not Found.       ";
const char kFoundBlank[] = "                  ";

} // namespace

void CSndEditView::WriteCurrentNotesFile()
{
    ViewNotesHost host(*this);
    CNotesFiles files(m_notes, m_agenda, m_boxes, host);
    files.m_notesWriteBusy = m_notesWriteBusy;
    files.m_notesWritePending = m_notesWritePending;
    files.WriteCurrentNotesFile();
    m_notesWriteBusy = files.m_notesWriteBusy;
    m_notesWritePending = files.m_notesWritePending;
}

void CSndEditView::RefreshNotesList(int write)
{
    if (!m_listNotes.GetSafeHwnd())
        return;
    const int lines = m_listNotes.GetCount();
    const int selection = m_listNotes.GetCurSel();
    const int top = m_listNotes.GetTopIndex();
    if (EditionCode == EDITION_VANTREL)
        m_notes.m_listChanged = 1;
    if (m_notes.IsListChanged()) {
        m_listNotes.ResetContent();
        for (int i = 0; i < m_notes.GetCount(); ++i)
            m_listNotes.AddString(m_notes.FormatListLine(i, kListLineLength).c_str());
        m_notes.ClearListChanged();
    } else {
        // Notes added since the last refill, each on its own line, so line i
        // stays note i.
        for (int i = lines; i < m_notes.GetCount(); ++i)
            m_listNotes.AddString(m_notes.FormatListLine(i, kListLineLength).c_str());
    }
    if (m_monitorMode == kMonitorLive || (EditionCode == EDITION_VANTREL && m_monitoring)) {
        m_listNotes.SetCurSel(m_listNotes.GetCount() - 1);
    } else {
        m_listNotes.SetCurSel(selection);
        m_listNotes.SetTopIndex(top < 0 ? 0 : top);
    }
    UpdateData(FALSE);
    if (write)
        WriteCurrentNotesFile();
}

void CSndEditView::EnableNoteButtons()
{
    if (!m_notesEnabled || m_sliderDragging)
        return;
    const BOOL notes = m_notes.GetCount() > 0;
    for (int id : { IDC_EDIT_NOTE, IDC_DELETE_NOTE })
        GetDlgItem(id)->EnableWindow(notes);
    for (int id : { IDC_FIND, IDC_FIND_UP, IDC_FIND_DOWN, IDC_SEARCH_FIELD })
        GetDlgItem(id)->EnableWindow(notes && !m_monitoring);
    for (int id : { IDC_ADD_NOTE, IDC_NOTES_LIST, IDC_NOTE_ENTRY })
        GetDlgItem(id)->EnableWindow(m_fileState != 0);
}

void CSndEditView::OnRefreshNotes()
{
    if (m_notesEnabled)
        RefreshNotesList(0);
    EnableNoteButtons();
    UpdateData(FALSE);
}

void CSndEditView::SelectNoteAtPosition()
{
    if (m_monitorMode == kMonitorLive)
        return;
    // While playing, the worker owns the play object's position: the time it
    // publishes for the other threads is read instead.
    const double now = m_isPlaying.load() ? m_audio.GetPlayedTime() : m_audio.GetCurrentTime();
    const int index = m_notes.IndexAtSeconds(static_cast<int64_t>(now));
    if (index >= 0 && index != m_listNotes.GetCurSel())
        m_listNotes.SetCurSel(index);
}

void CSndEditView::OnSelchangeNotesList()
{
    const int line = m_listNotes.GetCurSel();
    if (line >= 0 && m_notes.SetCurrent(line)) {
        const double seconds = m_notes.GetTimeSeconds();
        if (!m_isPlaying) {
            // The file may have grown or changed since it was opened.
            ReloadCurrentFile();
            ShowPlayPosition(seconds);
            m_audio.SeekToTime(seconds);
            PlayTime = seconds;
            m_playStart = seconds;
        } else if (m_monitorMode != kMonitorLive) {
            m_sliderDragging = 1;
            StopPlaybackOnly();
            ShowPlayPosition(seconds);
            m_audio.SeekToTime(seconds);
            m_playStart = seconds;
            m_listNotes.SetCurSel(line);
            if (!m_monitoring)
                OnPlay();
        }
    }
    RestoreNoteFocus();
    RestoreTypingState();
}

void CSndEditView::SearchNotesList()
{
    UpdateData(TRUE);
    if (m_strAgendaItem.IsEmpty())
        return;
    m_searchIndex = m_listNotes.GetCurSel();
    if (m_searchIndex < 0)
        m_searchIndex = -1;
    const int hit = m_notes.SearchNotes(m_strAgendaItem.GetString(), m_searchForward != 0, m_searchIndex);
    if (hit < 0) {
        m_strSearchResult = kNotFound;
        UpdateData(FALSE);
        RestoreNoteFocus();
        return;
    }
    m_strSearchResult = kFoundBlank;
    const bool wasPlaying = m_isPlaying != 0;
    if (m_monitoring)
        StopPlaybackOnly();
    if (m_isPlaying) {
        m_sliderDragging = 1;
        StopPlaybackOnly();
    }
    m_listNotes.SetCurSel(hit);
    m_notes.SetCurrent(hit);
    // A hit is heard from the file itself: Off and Live give way to
    // Confidence, and a note past the end of the sound plays from its end.
    SwitchToConfidenceMonitor();
    const double seconds = ClampToRecordingLength(m_notes.GetTimeSeconds());
    ShowPlayPosition(seconds);
    m_audio.SeekToTime(seconds);
    m_playStart = seconds;
    if (wasPlaying)
        PlayFrom(seconds);
    UpdateData(FALSE);
    RestoreTypingState();
    RestoreNoteFocus();
}

double CSndEditView::ClampToRecordingLength(double seconds)
{
    return std::clamp(seconds, 0.0, std::max(0.0, GetRecordingLength()));
}

void CSndEditView::OnSearch()
{
    m_focusField = 0;
    ClearTypingState();
    RestoreNoteFocus();
    SearchNotesList();
}

void CSndEditView::OnSearchUp()
{
    m_searchForward = 0;
    CheckRadioButton(IDC_DIRECTION_UP, IDC_DIRECTION_DOWN, IDC_DIRECTION_UP);
    OnSearch();
}

void CSndEditView::OnSearchDown()
{
    m_searchForward = 1;
    CheckRadioButton(IDC_DIRECTION_UP, IDC_DIRECTION_DOWN, IDC_DIRECTION_DOWN);
    OnSearch();
}

void CSndEditView::OnDirectionUp()
{
    m_searchForward = 0;
    RestoreNoteFocus();
}

void CSndEditView::OnDirectionDown()
{
    m_searchForward = 1;
    RestoreNoteFocus();
}

void CSndEditView::OnChangeSearchText()
{
    // The text is kept as it is typed: while playing or recording the ticker
    // refreshes the form from the members, which would otherwise put the old
    // search text back over what is being typed.
    GetDlgItemText(IDC_SEARCH_FIELD, m_strAgendaItem);
    if (m_lastKey == kPauseKey)
        OnSearch();
}

void CSndEditView::OnDeleteNote()
{
    if (m_noteTimeCaptured) {
        m_editNewNote.SetFocus();
        AddTypedNote();
    }
    const int line = m_listNotes.GetCurSel();
    const int top = m_listNotes.GetTopIndex();
    if (!AllowNotesModification())
        return;
    m_listNotes.SetCurSel(line);
    m_listNotes.SetTopIndex(top < 0 ? 0 : top);
    // Without a selected line there is nothing to delete.
    if (line < 0 || !m_notes.SetCurrent(line))
        return;
    if (m_notes.IsStartRecordingNote() || m_notes.IsStopRecordingNote()) {
        WarningBox("Start and Stop Recording notes may not be removed.");
        return;
    }
    m_notes.DeleteCurrent();
    RefreshNotesList(1);
    m_listNotes.SetCurSel(std::min(line, m_listNotes.GetCount() - 1));
    EnableNoteButtons();
    RestoreNoteFocus();
}

void CSndEditView::OnNoteCopy()
{
    if (m_noteTimeCaptured)
        m_editNewNote.SetFocus();
    if (!AllowNotesModification())
        return;
    const int line = m_listNotes.GetCurSel();
    if (line < 0 || !m_notes.SetCurrent(line))
        return;
    CWaitCursor wait;
    QGuiApplication::clipboard()->setText(QString::fromStdString(m_notes.GetTitle()));
}

void CSndEditView::OnUpdateNoteCopy(CCmdUI* ui)
{
    ui->Enable(!CurrentFilePath.IsEmpty() && m_listNotes.GetCurSel() >= 0);
}

void CSndEditView::OnChangeTitle()
{
    UpdateData(TRUE);
    m_notes.m_title = m_strTitle.GetString();
    m_agenda.m_title = m_strTitle.GetString();
    m_notes.m_modified = 1;
    m_agenda.m_modified = 1;
}

void CSndEditView::ResetNotes(int keepAgenda)
{
    if (!NotesEnabled)
        return;
    if (!(m_recordingType == 2 && m_undoPerformed && m_notes.GetCount() != 1))
        m_notes.ClearEntries();
    const bool plainEdition = EditionCode == EDITION_TOBRIN || EditionCode == EDITION_NONE;
    if (m_recordingType == 3 || m_recordingType == 13 || (m_recordingType == 8 && plainEdition))
        m_notes.m_v4Value = 1;
    RefreshNotesList(0);
    EnableNoteButtons();
    if (!keepAgenda)
        ClearAgenda();
    UpdateData(FALSE);
}

void CSndEditView::ClearAgenda()
{
    m_agenda.ClearEntries();
    // An open panel lists what is left: nothing, and Add Item goes grey.
    RefreshAgendaPanel();
    UpdateData(FALSE);
}
