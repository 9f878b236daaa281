// The view's Auto Archive: the recording is backed up, copied into the LAN
// archive and listed there, then moved with its device and notes files out of
// its folder (audio to the trash). Unattended (before the program exits) the
// exporter runs without a window and the view waits for its end in a local
// event loop with its main window disabled.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "fileops/archives/CArchivesDlg.h"
#include "fileops/cdimage/CExportToCDImage.h"
#include "fileops/cdimage/DoneEvent.h"
#include "fileops/backup/BackupJob.h"
#include "base/helpers/ExportFolders.h"
#include "platform/files/SafeFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Every stream of the program on a recording holds a shared lock on it: an
// exclusive one on a descriptor of our own is granted only when no other
// program (or instance) has the file open.
bool OpenedNowhereElse(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool alone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return alone;
}

// Makes sure what was written below `folder` is on the disk.
void FlushFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::syncfs(fd);
    ::close(fd);
}

// The backup step on the exporter's worker: the recording with its notes and
// device files into "<entry folder name> Backup" in the backup folder. A
// cancel of the export reaches the backup before its next file.
int BackupStep(CdImageJob& job, const std::string& source, int copies, CBookmarks* notes)
{
    BackupJob backup;
    backup.m_backupRoot = BackupPath.str();
    backup.m_backupName = job.folderName + " Backup";
    backup.m_sourcePath = source;
    backup.m_fileSize = static_cast<double>(platform::FileLength(source).value_or(0));
    backup.m_copies = copies;
    backup.m_notes = notes;
    backup.m_prompts = job.showBoxes;
    backup.m_outsideCancel = &job.cancelFlag();
    int result = backup.PrepareBackupFolder();
    if (result == 1) {
        job.backupTicks = backup.m_steps.load() * 1000 / 200;
        result = backup.DoBackup();
    }
    if (result == 1)
        FlushFolder(backup.m_folderPath);
    return result;
}

} // namespace

int CSndEditView::CanAutoArchive()
{
    if (m_isPlaying || m_isRecording || m_followLive)
        return 0;
    return m_transport.m_canPlay || m_notes.m_modified ? 1 : 0;
}

void CSndEditView::OnUpdateAutoArchive(CCmdUI* ui) { ui->Enable(CanAutoArchive() == 1); }

void CSndEditView::OnArchiveButton()
{
    OnAutoArchive();
    RestoreNoteFocus();
}

void CSndEditView::OnAutoArchive()
{
    const std::string path = CurrentFilePath.str();
    m_audio.CloseFile();
    m_autoArchiveFailed = 0;
    if (!OpenedNowhereElse(path)) {
        m_audio.OpenFile(path);
        if (EditionCode == EDITION_VANTREL)
            ErrorBox("Cannot archive the file while it is open in Halden. Please close Halden before archiving the file.");
        else if (EditionCode == EDITION_HALDEN)
            ErrorBox("Cannot archive the file while it is open in Vantrel. Please close Vantrel before archiving the file.");
        m_autoArchiveFailed = 1;
        return;
    }
    m_audio.OpenFile(path);
    platform::SetReadOnlyMark(path, false);

    CExportToCDImage exporter(this);
    exporter.m_notes = &m_notes;
    exporter.m_recordingLength = GetRecordingLength();
    exporter.SetSource(path, LanArchivePath.str(), 0);
    exporter.SetFormat(static_cast<int>(m_audio.GetSampleRate()), m_audio.GetSampleWidth(), m_audio.GetChannels(),
        CdImageJob::kArchiveCopy);
    exporter.m_recordingType = m_recordingType;
    exporter.m_playMode = m_exportPlayMode;
    exporter.m_view = this;
    exporter.m_dirLabel = "LAN Archive Directory:";
    exporter.m_kind = CdImageJob::kLan;
    exporter.m_showFormatChoices = 0;
    exporter.m_backupFirst = 1;
    exporter.m_progressLabel = "Auto Archive";
    exporter.m_caption = "Auto Archive (including Backup)";
    exporter.m_archivePrompts = m_archivePrompts;
    CBookmarks* notes = &m_notes;
    const int copies = std::max(m_recordFileCount, 1);
    exporter.Job().backupStep = [path, copies, notes](CdImageJob& job) { return BackupStep(job, path, copies, notes); };

    INT_PTR result = 0;
    if (m_archivePrompts) {
        result = exporter.DoModal();
    } else {
        CDoneEvent done;
        exporter.m_doneEvent = &done;
        exporter.Create(CExportToCDImage::IDD, this);
        exporter.OnOK();
        // A start that was refused leaves nothing to wait for.
        if (exporter.IsRunning()) {
            // The wait handles the UI thread's messages: the main window is
            // disabled meanwhile, as a modal dialog disables its owner, so no
            // click, key or accelerator starts another command in the view.
            CWnd* owner = GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : this;
            const BOOL wasDisabled = owner->EnableWindow(FALSE);
            done.Wait();
            if (!wasDisabled)
                owner->EnableWindow(TRUE);
            exporter.Job().Join();
            result = exporter.Job().Result() == 1 ? IDOK : IDCANCEL;
        }
    }

    if (result != IDOK || exporter.m_cancel.load()) {
        WarningBox("Your files were NOT automatically archived.");
        return;
    }
    // The originals go only once the copies are on the disk (the backup
    // step flushed its own).
    FlushFolder(exporter.m_exportDir);

    CArchivesDlg list(this);
    list.m_archiveDir = LanArchivePath;
    list.m_folderName = exporter.m_folderName.c_str();
    list.m_title = exporter.m_title.c_str();
    if (list.AddToArchiveList() != 1)
        WarningBox("Your archive was created, but an error occured when adding it to the master archive list.");

    // The recording first: when it cannot go, its device files stay with it.
    int deleted = 0;
    if (m_audio.DeleteToRecycleBin() != 0) {
        ErrorBox("Failed attempting to delete file.  Perhaps it is open in another Tamberlyn program?");
        OpenAudioFile(CurrentFilePath);
    } else {
        RecordArrayCloseFiles();
        m_recordArray.RecordArrayDeleteFiles();
        RemoveNotesFiles();
        deleted = 1;
    }

    const CString kept = CurrentFilePath;
    CloseCurrentFile();
    CurrentFilePath = kept;
    // Closing wrote the notes again.
    if (deleted)
        RemoveNotesFiles();
    CurrentFilePath.Empty();
    m_newEmptyRecording = 0;

    if (deleted) {
        if (m_archivePrompts)
            platform::MessageBox(GetWidget(), "Your files were successfully backed up and archived.", "Tamberlyn Confirmation", MB_OK);
        m_lastFile.Empty();
    } else {
        platform::MessageBox(GetWidget(), "Your files were successfully backed up and archived, but they have not been deleted from the "
                    "original directory.",
            "Tamberlyn Confirmation", MB_OK);
    }
}
