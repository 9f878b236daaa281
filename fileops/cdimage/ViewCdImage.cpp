// The view's "Export To CD Image..." command: the exporter set up from the
// loaded recording, run modally; the notes' title then goes to the agenda and
// the notes file.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "fileops/cdimage/CExportToCDImage.h"
#include "base/helpers/ExportFolders.h"

void CSndEditView::OnExportToCDImage()
{
    if (!FeatureLanArchive && !FeatureWebArchive && !FeatureCdImage)
        return;
    CExportToCDImage dialog(this);
    dialog.m_notes = &m_notes;
    dialog.m_recordingLength = GetRecordingLength();
    dialog.SetSource(CurrentFilePath.str(), BackupPath.str(), m_exportToOriginalDir);
    dialog.SetFormat(static_cast<int>(m_audio.GetFileSampleRate()), m_audio.GetFileSampleWidth(),
        m_audio.GetChannels(), CdImageJob::kWavTracks);
    dialog.m_view = this;
    dialog.m_recordingType = m_recordingType;
    dialog.m_playMode = m_exportPlayMode;
    dialog.m_fileType = m_audio.GetFileType();
    dialog.m_kind = CdImageJob::kCdImage;
    dialog.DoModal();
    m_agenda.m_title = m_notes.m_title;
    WriteCurrentNotesFile();
}
