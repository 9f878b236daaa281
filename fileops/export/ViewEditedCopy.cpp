// The view's edited copy: a copy of the notes, the finished recording, and
// the edited-copy dialog.
#include "shell/view/CSndEditView.h"

#include "fileops/export/CExportEditedAudio.h"

void CSndEditView::OnUpdateExportCommands(CCmdUI* ui)
{
    ui->Enable(m_fileState != 0 && !ExportBusy() && TypeKeepsNotes());
}

void CSndEditView::OnCreateEditedCopy()
{
    CBookmarks notes;
    notes.CopyFrom(m_notes);
    // The length as loaded: finishing the file may let the play object go.
    const double length = GetRecordingLength();
    FinishCurrentFile();
    CExportEditedAudio dialog(this);
    dialog.SetBookmarks(notes);
    dialog.SetSource(CurrentFilePath.str(), length, m_recordingType, m_notes.m_exportCopy,
        CurrentRecordingFiles());
    dialog.DoModal();
}
