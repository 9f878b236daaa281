// The view's note entry: the time a typed note takes, typing with its automatic
// adds, adding a typed note, the marker keys, clearing the entry, pasting into
// it, the typing state, the focus fields, and the write-protection question
// before the notes change.
#include "shell/view/CSndEditView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include "base/editions/Editions.h"
#include "base/helpers/TimeFormat.h"
#include "notes/ui/NoteControls.h"
#include "notes/ui/NoteText.h"
#include "notes/ui/ViewRecordingType.h"
#include "platform/win/MessageBox.h"
#include "platform/win/TypingIntoBoxes.h"
#include "platform/win/WaitCursor.h"
#include "res/ControlIds.h"

using namespace notecontrols;

namespace {

// A typed note is added by itself at this many characters, or beyond
// kBreakLength when it ends in a blank.
constexpr int kFullLength = 96;
constexpr int kBreakLength = 85;
constexpr int kPasteLimit = 1023;
constexpr double kTimeNudge = 0.0005;
constexpr double kLiveFollowLead = 1.5;

} // namespace

// Characters typed while a question was up go into the note entry, as typing
// would have put them there.
static void BeginTypedAhead(CSndEditView& view, const std::string& typed)
{
    if (typed.empty())
        return;
    view.m_editNewNote.SetFocus();
    const int end = view.m_editNewNote.GetWindowTextLength();
    view.m_editNewNote.SetSel(end, end);
    view.m_editNewNote.ReplaceSel(typed.c_str());
    // The change the keys would have made: the new note's time is taken now.
    view.OnChangeNoteEntry();
}

int CSndEditView::AllowNotesModification(const char* question, int reopen)
{
    if (!m_fileWriteProtected || m_fileModified)
        return 1;
    // The position the time line shows is where playback goes on.
    const double position = PlayPositionNow();
    const bool wasPlaying = m_isPlaying != 0;
    if (AllowFileModification(
            question ? question : "This file is 'write-protected'.  Would you like to make modifications to the notes?")
        != ModifyAnswer::Yes)
        return 0;
    // The recorders let go of the file for the change: it is opened again.
    if (reopen)
        OpenAudioFile(CurrentFilePath);
    StopPlaybackOnly();
    m_playStart = position;
    m_audio.SeekToTime(position);
    if (wasPlaying)
        PlayFrom(position);
    m_fileModified = 1;
    return 1;
}

double CSndEditView::PlayPositionNow()
{
    // While playing, the worker owns the play object's file: the position it
    // published after its last read stands in.
    return m_isPlaying.load() ? m_audio.GetPlayedTime() : m_audio.GetCurrentTime();
}

double CSndEditView::NoteTimeNow()
{
    if (m_isRecording.load())
        return RecordArrayGetCurrentTime();
    if (m_followLive.load())
        return m_monitoring ? PlayPositionNow() : GetFileDuration(m_lastFile);
    return PlayPositionNow();
}

void CSndEditView::BeginNoteTiming()
{
    if (!m_fileState)
        return;
    UpdateData(TRUE);
    if (!m_noteTimeCaptured) {
        m_noteTimeCaptured = 1;
        double t = NoteTimeNow();
        t += kTimeNudge;
        if (EditionCode == EDITION_VANTREL && m_followLive)
            t += kLiveFollowLead;
        m_noteTime = t;
        m_strNoteTime = FormatTimeTenths(t).c_str();
        m_pendingNoArchive = 0;
    }
    m_focusField = 1;
    m_editNewNote.SetFocus();
    UpdateData(FALSE);
}

void CSndEditView::OnChangeNoteEntry()
{
    if (!m_fileState)
        return;
    UpdateData(TRUE);
    m_focusField = 1;
    RestoreTypingState();
    if (m_lastKey == kPauseKey) {
        AddTypedNote();
    } else {
        BeginNoteTiming();
        const std::string text = m_strNewNote.GetString();
        const size_t length = notetext::CharacterCount(text);
        if (length >= kFullLength || (length > kBreakLength && text.back() == ' '))
            AddTypedNote();
    }
    UpdateData(FALSE);
}

void CSndEditView::AddTypedNote()
{
    if (!m_fileState || (EditionCode == EDITION_HALDEN && m_notesListMode == 0))
        return;
    // The main window's own focus widget: SetFocus sets it at once, also while a
    // floating panel still holds the keyboard (a marker clicked there).
    const QWidget* top = GetWidget() ? GetWidget()->window() : nullptr;
    const QWidget* focused = top ? top->focusWidget() : nullptr;
    const CWnd* focus = nullptr;
    for (; focused && !focus; focused = focused->parentWidget())
        focus = CWnd::FromWidget(focused);
    const int focusId = focus ? focus->GetDlgCtrlID() : 0;
    if (focusId == IDC_SEARCH_FIELD) {
        OnSearch();
        return;
    }
    if (focusId != IDC_NOTE_ENTRY)
        return;
    BeginNoteTiming();
    const std::string text = m_strNewNote.GetString();
    if (text.rfind("Start Recording", 0) == 0 || text.rfind("Stop Recording", 0) == 0) {
        ErrorBox("You cannot add the note \"" + text
            + "\"\n This is a reserved type of note that can only be added automatically by the program.");
        return;
    }
    // The question may come up under a typist's fingers: what is typed into
    // it begins the next note.
    platform::TypingIntoBoxes typing;
    if (!AllowNotesModification()) {
        ClearNoteEntry();
        BeginTypedAhead(*this, typing.Take());
        return;
    }
    const auto timeMs = static_cast<uint32_t>(m_noteTime * 1000.0);
    const int index = m_notes.InsertNoteWithWallTime(timeMs, 0, 0, text, "", m_pendingNoArchive, 0, 0);
    if (m_isRecording || EditionCode == EDITION_VANTREL)
        m_notes.SetWallTime(index, m_notes.WallTimeAt(timeMs));
    if (m_followLive && !m_monitoring)
        SetPositionText(FormatTimeTenths(m_noteTime).c_str());
    RefreshNotesList(1);
    m_listNotes.SetTopIndex(index);
    m_listNotes.SetCurSel(index);
    EnableNoteButtons();
    ClearNoteEntry();
    UpdateData(FALSE);
    m_editNewNote.SetFocus();
    RestoreNoteFocus();
    BeginTypedAhead(*this, typing.Take());
}


void CSndEditView::OnAddNoteButton()
{
    m_editNewNote.SetFocus();
    RestoreNoteFocus();
    AddTypedNote();
}

void CSndEditView::ClearNoteEntry()
{
    if (!m_fileState)
        return;
    m_noteTimeCaptured = 0;
    m_strNewNote.Empty();
    m_strNoteTime.Empty();
    m_pendingNoArchive = 0;
    UpdateData(FALSE);
    m_editNewNote.SetFocus();
    RestoreNoteFocus();
}

void CSndEditView::OnMarkerKey(UINT id)
{
    // F1..F12 are markers 1..12, Shift+F1..F12 markers 13..24.
    if (::TypeKeepsNotes(ViewRecordingTypeState(*this, m_recordingType)) && m_fileState)
        InsertMarker(static_cast<int>(id) - ID_MARKER_KEY_FIRST + 1);
}

void CSndEditView::InsertMarker(int i)
{
    if (!m_fileState || i < 1 || i >= CBookmarks::MarkerCount)
        return;
    const bool separate = static_cast<size_t>(i) < m_agenda.m_markerSeparateNote.size()
        && m_agenda.m_markerSeparateNote[i] != 0;
    if (m_noteTimeCaptured && separate) {
        m_editNewNote.SetFocus();
        AddTypedNote();
    }
    BeginNoteTiming();
    const std::string label
        = static_cast<size_t>(i) < m_agenda.m_markerLabels.size() ? m_agenda.m_markerLabels[i] : std::string();
    m_strNewNote += label.c_str();
    m_pendingNoArchive
        = static_cast<size_t>(i) < m_agenda.m_markerNoArchive.size() ? m_agenda.m_markerNoArchive[i] : 0;
    UpdateData(FALSE);
    if (separate) {
        m_editNewNote.SetFocus();
        AddTypedNote();
    } else {
        m_strNewNote += " ";
        UpdateData(FALSE);
        m_editNewNote.SetSel(-1, -1);
        const int end = m_editNewNote.GetWindowTextLength();
        m_editNewNote.SetSel(end, end);
    }
}

void CSndEditView::OnNotePaste()
{
    m_editNewNote.SetFocus();
    std::string text = QGuiApplication::clipboard()->text().toStdString();
    text = notetext::ClipCharacters(text, kPasteLimit);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    BeginNoteTiming();
    int start = 0, end = 0;
    m_editNewNote.GetSel(start, end);
    m_editNewNote.SetSel(end, end);
    m_editNewNote.ReplaceSel(text.c_str());
    UpdateData(TRUE);
    UpdateData(FALSE);
}

void CSndEditView::OnUpdateNotePaste(CCmdUI* ui)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    ui->Enable(!CurrentFilePath.IsEmpty() && (!clipboard || !clipboard->text().isEmpty()));
}

void CSndEditView::ClearTypingState()
{
    m_savedTypingState = m_typingState;
    m_typingState = 0;
}

void CSndEditView::SetTypingState()
{
    if (m_isPlaying && m_focusField != 0) {
        m_savedTypingState = m_typingState;
        m_typingState = 1;
    } else {
        ClearTypingState();
    }
}

void CSndEditView::RestoreTypingState()
{
    if (m_savedTypingState == 1)
        SetTypingState();
    else
        ClearTypingState();
}

void CSndEditView::OnSetFocusNoteEntry()
{
    if (EditionCode == EDITION_HALDEN && m_notesListMode == 0 && !m_notesEnabled)
        return;
    m_typingState = 1;
    m_focusField = 1;
    if (CWnd* markers = GetDlgItem(IDC_MARKERS))
        markers->EnableWindow(MarkersButtonEnabled() ? TRUE : FALSE);
    if (CWnd* agenda = GetDlgItem(IDC_AGENDA))
        agenda->EnableWindow(AgendaButtonEnabled() ? TRUE : FALSE);
    for (int id : { IDC_DIRECTION_UP, IDC_DIRECTION_DOWN })
        GetDlgItem(id)->EnableWindow(FALSE);
    const BOOL notes = (EditionCode != EDITION_HALDEN || m_notesListMode) && m_notesEnabled
        && !CurrentFilePath.IsEmpty();
    if (notes) {
        GetDlgItem(IDC_ADD_NOTE)->EnableWindow(TRUE);
        m_editNewNote.EnableWindow(TRUE);
    }
}

void CSndEditView::OnSetFocusSearch()
{
    m_typingState = 0;
    m_focusField = 0;
    GetDlgItem(IDC_ADD_NOTE)->EnableWindow(FALSE);
    for (int id : { IDC_DIRECTION_UP, IDC_DIRECTION_DOWN })
        GetDlgItem(id)->EnableWindow(TRUE);
    if (EditionCode == EDITION_HALDEN && m_notesListMode == 0)
        m_strAgendaItem.Empty();
}

void CSndEditView::OnSetFocusNotesList()
{
    ClearTypingState();
}

void CSndEditView::OnSetFocusTitle()
{
    m_focusField = 2;
}

void CSndEditView::OnChangeFileName()
{
    m_focusField = 2;
}

void CSndEditView::OnFocusSearch()
{
    OnSetFocusSearch();
    RestoreNoteFocus();
}

void CSndEditView::OnFocusNoteEntry()
{
    OnSetFocusNoteEntry();
    RestoreNoteFocus();
}

void CSndEditView::RestoreNoteFocus()
{
    const int id = m_focusField == 0 ? IDC_SEARCH_FIELD
        : m_focusField == 2          ? IDC_TITLE_FIELD
                                     : IDC_NOTE_ENTRY;
    if (CWnd* field = GetDlgItem(id))
        field->SetFocus();
}
