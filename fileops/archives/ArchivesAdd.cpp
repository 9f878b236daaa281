// The manager's Add To Archive: the archive exporter writes the entry folder,
// then its result lists or removes the entry.
#include "fileops/archives/CArchivesDlg.h"

#include "fileops/cdimage/CExportToCDImage.h"
#include "shell/view/CSndEditView.h"

// Runs the export dialog for the current recording, set up for the web or the LAN archive, and
// hands its outcome to ApplyExportResult. The settings must be in place before DoModal; the folder
// name and title are read from the exporter after it closes.
void CArchivesDlg::OnAdd()
{
    CExportToCDImage exporter(this);
    exporter.m_notes = m_notes;
    exporter.m_recordingLength = m_recordingLength;
    exporter.SetSource(m_recordingPath.str(), m_archiveDir.str(), 0);
    exporter.SetFormat(m_sampleRate, m_sampleWidth, m_channels, CdImageJob::kArchiveCopy);
    exporter.m_caption = "Add Recording To Archive";
    if (m_view) {
        exporter.m_recordingType = m_view->m_recordingType;
        exporter.m_playMode = m_view->m_exportPlayMode;
    }
    exporter.m_view = m_view;
    exporter.m_archivePrompts = 1;
    exporter.m_dirLabel = m_webMode ? "Web Archive Directory:" : "LAN Archive Directory:";
    exporter.m_kind = m_webMode ? CdImageJob::kWeb : CdImageJob::kLan;
    exporter.m_showFormatChoices = 0;
    const INT_PTR result = exporter.DoModal();
    // A cancelled export is passed on too, since ApplyExportResult then removes the entry and its
    // folder.
    ApplyExportResult(result, CString(exporter.m_folderName), CString(exporter.m_title));
}
