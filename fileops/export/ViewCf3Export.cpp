// The view's conference-file export: a copy of the notes (a Start and a Stop
// note when it has none), the finished recording, and the export dialog.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "fileops/export/CExportToCF3.h"
#include "fileops/export/ExportCommon.h"

namespace {
constexpr int kConferenceType = 8;
}

void CSndEditView::OnUpdateExportToCF3(CCmdUI* ui)
{
    if (EditionCode == 14 || ExportBusy() || m_fileState == 0) {
        ui->Enable(FALSE);
        return;
    }
    if (m_recordingType == kConferenceType) {
        std::string extension = GetFileExtension(CurrentFilePath.str());
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ui->Enable(extension == ".af3");
        return;
    }
    ui->Enable(TRUE);
}

void CSndEditView::OnExportToCF3()
{
    // A new recording with nothing in it has nothing to export, and finishing
    // it would move it to the trash under the view.
    if (m_newEmptyRecording) {
        WarningBox(exportjobs::kNothingRecordedYet);
        return;
    }
    CBookmarks notes;
    notes.CopyFrom(m_notes);
    // The length as loaded: finishing the file may let the play object go.
    const double duration = m_audio.GetDuration();
    // Finished so that its header and notes are complete, then opened again so
    // that the view holds it as it now is on disk (its read-only mark too).
    if (EditionCode != 15 && FinishCurrentFile())
        OpenLastFile();
    if (notes.GetCount() == 0) {
        notes.AddStartRecordingNote(0);
        notes.AddStopRecordingNote(static_cast<uint32_t>(duration * 1000.0));
    }
    CExportToCF3 dialog(this);
    dialog.SetBookmarks(notes);
    dialog.SetSource(CurrentFilePath.str(), m_recordingType, m_notes.m_exportCopy, CurrentRecordingFiles());
    dialog.DoModal();
}
