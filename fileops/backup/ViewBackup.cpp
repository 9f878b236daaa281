// The view's Make Backup command: the finished recording, with its notes, is
// copied by the backup dialog and opened again afterwards.
#include "shell/view/CSndEditView.h"

#include "base/helpers/PathHelpers.h"
#include "fileops/backup/Backup.h"
#include "base/helpers/ExportFolders.h"
#include "platform/files/SafeFiles.h"

void CSndEditView::OnUpdateMakeBackup(CCmdUI* ui)
{
    ui->Enable(!m_isPlaying.load() && !m_isRecording.load() && !m_followLive
        && (m_transport.m_canPlay.load() || m_notes.m_modified));
}

void CSndEditView::OnMakeBackup()
{
    MakeBackup();
}

int CSndEditView::MakeBackup(const CString& text)
{
    // The notes written and the audio closed: the copies are of a whole file.
    FinishCurrentFile();
    const std::string path = CurrentFilePath.str();
    const std::string name = GetFileNamePart(path);
    const std::string ext = GetFileExtension(name);
    // The recording keeps its read-only mark through the backup (the copy
    // only reads it, and the backup keeps the mark too).
    Backup dialog(this);
    dialog.m_backupRoot = BackupPath.str();
    dialog.m_backupName = name.substr(0, name.size() - ext.size()) + " Backup";
    dialog.m_sourcePath = path;
    dialog.m_fileSize = static_cast<double>(platform::FileLength(path).value_or(0));
    dialog.m_copies = std::max(m_recordFileCount, 1);
    dialog.m_notes = &m_notes;
    if (!text.IsEmpty())
        dialog.m_caption = text.str();
    const INT_PTR result = dialog.DoModal();

    OpenLastFile();
    m_transport.Set(1, 1, 0, 0);
    return static_cast<int>(result);
}
