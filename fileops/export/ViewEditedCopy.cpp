// The view's edited copy: a copy of the notes, the finished and reopened
// recording, the edited-copy dialog, and the notes edited in it taken back.
#include "shell/view/CSndEditView.h"

#include <cmath>

#include "fileops/export/CExportEditedAudio.h"
#include "fileops/export/ExportCommon.h"

namespace {
constexpr const char* kSaveEditsQuestion
    = "This file is 'write-protected'.  Would you like to save your modifications to the notes?";
}

void CSndEditView::OnUpdateExportCommands(CCmdUI* ui)
{
    ui->Enable(m_fileState != 0 && !ExportBusy() && TypeKeepsNotes());
}

void CSndEditView::OnCreateEditedCopy()
{
    // A new recording with nothing in it has nothing to copy, and finishing it
    // would move it to the trash under the view.
    if (m_newEmptyRecording) {
        WarningBox(exportjobs::kNothingRecordedYet);
        return;
    }
    CBookmarks notes;
    notes.CopyFrom(m_notes);
    // The length as loaded: finishing the file lets the play object go.
    const double length = GetRecordingLength();
    // Finished so that its header and notes are complete, then opened again
    // for the note editor's preview and for what follows.
    if (FinishCurrentFile())
        OpenLastFile();
    CExportEditedAudio dialog(this);
    dialog.SetBookmarks(notes);
    dialog.SetView(this);
    dialog.SetSource(CurrentFilePath.str(), length, m_recordingType, m_notes.m_exportCopy,
        CurrentRecordingFiles());
    dialog.DoModal();
    if (!dialog.m_notesChanged)
        return;

    if (m_fileWriteProtected && !m_fileModified) {
        if (AllowFileModification(CString(kSaveEditsQuestion)) != ModifyAnswer::Yes)
            return; // the edits are dropped
        const double position = std::floor(m_playStart);
        OpenAudioFile(CurrentFilePath);
        m_fileWriteProtected = 1;
        m_modifyAllowed = 0;
        m_fileModified = 1;
        ShowPlayPosition(position);
        m_playStart = position;
        m_audio.SeekToTime(position);
        m_notes.CopyFrom(dialog.Notes());
        m_notes.m_listChanged = 1;
        RefreshNotesList(1);
        ReopenAgendaAndMarkers();
        return;
    }
    m_notes.CopyFrom(dialog.Notes());
    m_notes.m_listChanged = 1;
    RefreshNotesList(1);
}
