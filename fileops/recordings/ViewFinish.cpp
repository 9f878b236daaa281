// Finishing the current recording (read-only mark, notes written, an empty new
// recording moved to the trash) and closing it, with the Close commands.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "fileops/recordings/OpenGuards.h"
#include "fileops/recordings/RecordingFiles.h"
#include "notes/files/NotesFiles.h"
#include "notes/ui/ViewNotesHost.h"
#include "notes/ui/ViewRecordingType.h"
#include "res/ControlIds.h"

namespace {

bool IsProtectedType(int type) { return type == 1 || (type >= 6 && type <= 22); }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

void CSndEditView::RemoveNotesFiles()
{
    ViewNotesHost host(*this);
    CNotesFiles files(m_notes, m_agenda, m_boxes, host);
    files.RemoveNotesFiles();
}

int CSndEditView::WriteNotesOfFinishedFile()
{
    const int reported = ::GetRecordingType(ViewRecordingTypeState(*this, m_recordingType));
    if (!m_notes.m_modified && !m_agenda.m_modified && m_notes.m_soundQualities.m_qualityType != 5)
        return 1;
    ViewNotesHost host(*this);
    CNotesFiles files(m_notes, m_agenda, m_boxes, host);
    files.m_notesWritePending = 0;
    const std::string path = CurrentFilePath.str();
    if (reported == 8) {
        files.WriteEmbeddedNotesAndAgenda(path);
    } else {
        std::string notesPath = path;
        ReplaceFileExtension(notesPath, NotesExtension);
        files.WriteNotesFile(notesPath);
    }
    // A write that failed has told the user and left its pending mark.
    m_notesWritePending = files.m_notesWritePending;
    return files.m_notesWritePending ? 0 : 1;
}

int CSndEditView::FinishCurrentFile()
{
    // The play object and the recorders let go of the file.
    m_audio.CloseFile();
    m_recordArray.RecordArrayCloseFiles();
    // An empty new recording whose notes nobody touched is not kept.
    if (m_newEmptyRecording && !m_notes.m_modified && !m_agenda.m_modified) {
        m_recordArray.RecordArrayDeleteFiles();
        RemoveNotesFiles();
        m_newEmptyRecording = 0;
        ResetNotes(0);
        return 1;
    }
    // Nothing is written beside a file that is gone.
    if (CurrentFilePath.IsEmpty() || !recordingfiles::IsRegularFile(CurrentFilePath.str()))
        return 1;
    // A recording of a protected type is left read-only.
    if (IsProtectedType(::GetRecordingType(ViewRecordingTypeState(*this, m_recordingType)))) {
        ViewNotesHost host(*this);
        CNotesFiles files(m_notes, m_agenda, m_boxes, host);
        files.SetReadOnly(CurrentFilePath.str());
    }
    // The finished file is the one Open Last File reopens.
    m_lastFile = CurrentFilePath;
    // A failed write keeps the file loaded (the play object opened again)
    // so that its notes are not lost.
    if (!WriteNotesOfFinishedFile()) {
        m_audio.OpenFile(CurrentFilePath.str());
        return 0;
    }
    return 1;
}

int CSndEditView::CloseCurrentFile()
{
    // A recording in progress keeps its files: not closed. Playback lets
    // go of the file first, its worker parked.
    if (m_isRecording.load() || !openguards::ReleasePlayObject(*this))
        return 0;
    if (m_fileState == 0)
        return 1;
    // A note being typed is kept.
    if (m_noteTimeCaptured && m_editNewNote.GetSafeHwnd() && m_editNewNote.GetWidget()->hasFocus()) {
        UpdateData(TRUE);
        const std::string typed = m_strNewNote.str();
        if (!StartsWith(typed, "Start Recording") && !StartsWith(typed, "Stop Recording"))
            AddTypedNote();
    }
    // The file is finished; a notes write that failed keeps it open.
    if (!FinishCurrentFile())
        return 0;
    if (m_notesEnabled) {
        ResetNotes(0);
        OnRefreshNotes();
    }
    // The panels of the closed file go with it.
    DestroyChildPanels(0);
    SetPlaybackVoiceBoost(0);
    // The files are closed and made read-only, unless another instance still
    // records the followed file.
    m_audio.CloseFile();
    m_recordArray.RecordArrayCloseFiles();
    if (!CurrentFilePath.IsEmpty())
        m_recordArray.RecordArraySetReadOnly(CurrentFilePath.str(), m_followLive != 0);
    // No current file any more.
    m_recordBaseName.Empty();
    CurrentFilePath.Empty();
    m_followLive = 0;
    // The transport, the form's texts and the file's flags as for no file.
    m_transport.Set(0, 0, 0, 0);
    m_strAgendaItem.Empty();
    m_strNoteTime.Empty();
    m_strFileName.Empty();
    m_strTitle.Empty();
    ResetPositionDisplay(1);
    m_appended = 0;
    m_newEmptyRecording = 0;
    m_undoAvailable = 0;
    m_strTime.Empty();
    ClearFileLoaded();
    if (m_notesEnabled)
        EnableNoteButtons();
    for (int id : { IDC_CLOSE, IDC_DETAILS })
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(FALSE);
    m_lastNotesSize = 0;
    m_playChannelPair = 0;
    m_isSpecialFile = 0;
    m_agendaSelection = 0;
    m_markerSelection = 0;
    ResetPlaybackSpeed();
    ArrangeWindows();
    m_newDone = 0;
    m_statusNoteOffsetMs = 0;
    m_lastRecordError = 0;
    UpdateData(FALSE);
    return 1;
}

void CSndEditView::OnFileClose() { CloseCurrentFile(); }

void CSndEditView::OnUpdateFileClose(CCmdUI* ui)
{
    ui->Enable(!m_isPlaying.load() && !m_isRecording.load() && !CurrentFilePath.IsEmpty());
}

void CSndEditView::OnCloseButton()
{
    StopPlaybackOnly();
    if (!CloseCurrentFile())
        return;
    if (m_archiveListLoaded)
        OnFileOpen();
    else
        OnAppExit();
}

void CSndEditView::OnUpdateAppExit(CCmdUI* ui) { ui->Enable(!m_isRecording.load()); }
