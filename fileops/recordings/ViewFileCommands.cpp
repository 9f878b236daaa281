// The commands that change the recording file itself: Undo of the last take,
// Rename, Delete, Restart and Append, with their update handlers, and Export
// Notes.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "fileops/recordings/CFileProperties.h"
#include "fileops/recordings/RecordingFiles.h"
#include "fileops/recordings/UndoCut.h"
#include "notes/export/NotesTextExport.h"
#include "notes/files/NotesFiles.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/FileDialog.h"
#include "platform/win/WaitCursor.h"

#include <cstdio>

namespace {

// "<stem>_old.bkm", or "<stem>_old (n).bkm" when that is taken.
std::string FreeOldNotesName(const std::string& notesPath)
{
    std::string stem = notesPath;
    ReplaceFileExtension(stem, "");
    std::string candidate = stem + "_old.bkm";
    // The search ends at "_old (999).bkm", which is returned even when taken, so the caller must
    // move without replacing.
    for (int n = 2; platform::FileExists(candidate) && n < 1000; ++n)
        candidate = stem + "_old (" + std::to_string(n) + ").bkm";
    return candidate;
}

} // namespace

// ---- Undo

void CSndEditView::OnUndo()
{
    if (!m_appendToFile)
        return;
    if (!m_undoAvailable) {
        WarningBox("There is nothing to undo.");
        return;
    }
    // The cut point is the frame where the last take began. Seeking there and reading the time
    // back turns it into seconds, which has to happen before RewriteThroughBackupTmp closes the
    // play object.
    m_undoFrame = m_recordArray.RecordArrayGetStartMark();
    m_audio.SeekToFrame(m_undoFrame);
    m_undoTime = m_audio.GetCurrentTime();
    m_playStart = m_undoTime;
    // The file is cut first; the notes after the take go only once it is.
    if (!RewriteThroughBackupTmp())
        return;
    if (m_notesEnabled) {
        for (int i = 0; i < m_notes.GetCount(); ++i) {
            m_notes.SetCurrent(i);
            // Notes count in milliseconds, the cut in seconds: with a cut at 12.5 s a note at
            // 12500 stays and one at 12501 goes. From the first later note on, all that follow are
            // deleted, so the list must be in time order.
            if (m_notes.GetTimeMs() > m_undoTime * 1000.0) {
                while (m_notes.GetCount() > i)
                    m_notes.DeleteEntry(i);
                m_undoPerformed = 1;
                break;
            }
        }
        RefreshNotesList(1);
    }
    OpenLastFile();
    m_sliderLine.SetRange(0, static_cast<int>(m_undoTime));
    if (m_bZoom)
        OnZoom();
}

// Cuts the recording and its device files to m_undoFrame, which OnUndo sets first. Returns 1 once
// the shortened file is loaded, 0 when the cut failed. The play object and the recorders close
// their files before the cut, as a handle kept open would go on reading the replaced file.
int CSndEditView::RewriteThroughBackupTmp()
{
    m_audio.CloseFile();
    m_recordArray.RecordArrayCloseFiles();
    std::vector<std::string> files;
    for (int i = 0; i < m_recordArray.RecordFileCount(); ++i)
        files.push_back(CRecordArray::DeviceFileName(CurrentFilePath.str(), i));
    UndoCutResult result;
    {
        // The inner block ends the wait cursor before a warning box can appear.
        CWaitCursor wait;
        result = CutRecordingFiles(files, m_undoFrame, *m_recordArray.At(0));
    }
    if (result != UndoCutResult::Done) {
        WarningBox(result == UndoCutResult::CopyFailed
                ? "Error making backup file. May be out of disk space, or disk is read-only (CD-ROM)."
                : "Error renaming backup.tmp to original filename.");
        // Every file is as it was: the recording stays open.
        m_audio.OpenFile(CurrentFilePath.str());
        return 0;
    }
    // One take can be undone once; the next Undo finds nothing until this flag is set again.
    m_undoAvailable = 0;
    m_audio.SetKeepPositions(0);
    m_audio.SetFileName(CurrentFilePath.str());
    m_audio.OpenFileWithDialog();
    const double length = GetRecordingLength();
    UpdateTimeField(length);
    // Less than a second left counts as an empty recording: cut to 0.4 s, with its notes
    // untouched, the file is deleted by FinishCurrentFile.
    if (length < 1.0)
        m_newEmptyRecording = 1;
    SetFileLoaded();
    return 1;
}

void CSndEditView::OnCancelUndo() { }

void CSndEditView::OnUpdateCancelUndo(CCmdUI* ui) { ui->Enable(m_cancelUndoPending != 0); }

// ---- Rename

void CSndEditView::OnRename() { RenameCurrentFile(); }

// Renames in a fixed order: notes saved, audio moved, device names checked, notes copied, device
// files moved, then everything closed and opened again under the new name. Until the device names
// are checked, the audio can still go back to oldPath.
void CSndEditView::RenameCurrentFile()
{
    const std::string oldPath = CurrentFilePath.str();
    if (IsOnCDROM(oldPath)) {
        WarningBox("This file is on a CD-ROM and can't be modified.");
        return;
    }
    const std::string oldNotes = recordingfiles::WithExtension(oldPath, NotesExtension);
    // The notes file is copied from disk further down, so changes held in memory must be written
    // first; a failed write ends the rename with no file moved.
    if (!WriteNotesOfFinishedFile())
        return;
    if (m_fileWriteProtected
        && ConfirmBox("This file is 'write-protected'.  Are you sure you want to rename it?") != IDYES)
        return;
    // 0 for files whose notes are not moved as a separate file beside the audio.
    const int sideNotes = IsConferenceOrArchiveFile(oldPath) || m_recordingType == 2 ? 0 : 1;

    const int result = m_audio.RenameFile(oldPath);
    // 12 ends the command without a message, while 1 is reported as a failure below.
    if (result == 12)
        return;
    std::string newPath = m_audio.GetFileName();
    // The device files move too; when one of their names is taken the audio
    // goes back, so that no file is replaced and nothing is half renamed.
    bool deviceNameTaken = false;
    // Element 0 is the recording itself, already moved, so the check begins at 1.
    if (result == 0 && newPath != oldPath)
        for (int i = 1; i < m_recordArray.RecordFileCount(); ++i)
            deviceNameTaken = deviceNameTaken || platform::FileExists(CRecordArray::DeviceFileName(newPath, i));
    if (result == 1 || deviceNameTaken) {
        if (deviceNameTaken) {
            m_audio.CloseFile();
            platform::MoveFileNoReplace(newPath, oldPath);
            m_audio.SetFileName(oldPath);
        }
        WarningBox("Failed to rename the file! It might be 'write-protected'.");
        OpenLastFile();
        return;
    }
    CurrentFilePath = newPath;
    if (m_fileWriteProtected)
        platform::SetReadOnlyMark(newPath, true);
    m_modifyAsked = 0;
    ShowFileName(newPath);
    m_lastFile = newPath;

    const std::string newNotes = recordingfiles::WithExtension(newPath, NotesExtension);
    bool notesMoved = false;
    // When only the extension changes, a.wav to a.mp3, both notes names are the same, and the file
    // must not be set aside as a stranger's.
    if (m_notesEnabled && sideNotes && newNotes != oldNotes) {
        if (platform::FileExists(newNotes)) {
            const std::string old = FreeOldNotesName(newNotes);
            // Read before the move, since afterwards nothing is left under this name to ask.
            const bool wasReadOnly = platform::IsReadOnly(newNotes);
            if (platform::MoveFileNoReplace(newNotes, old).ok()) {
                if (wasReadOnly)
                    platform::SetReadOnlyMark(old, true);
                WarningBox("An existing .bkm file with this name has been renamed to " + old);
            }
        }
        if (platform::FileExists(oldNotes)) {
            // Copied first: the old notes go only once the new file holds them.
            if (!platform::FileExists(newNotes) && platform::CopyFileReplacing(oldNotes, newNotes).ok()) {
                platform::SetReadOnlyMark(newNotes, true);
                notesMoved = true;
            } else {
                ErrorBox("Couldn't rename the file.");
            }
        }
    }
    m_recordArray.RecordArrayMoveFiles(newPath);

    // The close empties CurrentFilePath, so the steps after it rely on newNotes, oldNotes and
    // m_lastFile.
    OnFileClose();
    if (!platform::FileExists(newNotes)) {
        ViewNotesHost host(*this);
        CNotesFiles files(m_notes, m_agenda, m_boxes, host);
        files.WriteNotesFile(newNotes);
    }
    if (notesMoved && platform::FileExists(newNotes) && platform::FileExists(oldNotes)) {
        platform::SetReadOnlyMark(oldNotes, false);
        if (std::remove(oldNotes.c_str()) != 0)
            ErrorBox("Couldn't delete the file.");
    }
    // With notes beside it the recording is reopened through its notes file, otherwise through the
    // audio.
    if (m_notesEnabled && sideNotes)
        OpenNotesFile(CString(newNotes), 1);
    else
        OpenAudioFile(m_lastFile, 1, 0);
}

void CSndEditView::OnUpdateRename(CCmdUI* ui)
{
    ui->Enable(!m_isPlaying.load() && !m_isRecording.load() && !m_followLive
        && (m_transport.m_canPlay.load() || m_notes.m_modified));
}

// ---- Delete

void CSndEditView::OnDeleteFile()
{
    // Kept in a local because CloseCurrentFile empties CurrentFilePath, while the notes removal
    // and a failed delete still need it.
    const std::string path = CurrentFilePath.str();
    if (IsOnCDROM(path)) {
        WarningBox("This file is on a CD-ROM and can't be deleted.");
        return;
    }
    // A protected file gets its own question in place of the plain one, so the user answers a
    // single box.
    if (m_fileWriteProtected) {
        if (AllowFileModification(
                "This file is 'write-protected'.  Are you sure you want to delete the current file?")
            != ModifyAnswer::Yes)
            return;
    } else if (ConfirmBox("Delete this file?") != IDYES) {
        return;
    }
    m_recordArray.RecordArrayCloseFiles();
    // The device files (elements 1 ..) and then the recording itself.
    int failed = 0;
    for (int i = 1; i < m_recordArray.RecordFileCount(); ++i)
        if (m_recordArray.At(i) && m_recordArray.At(i)->DeleteToRecycleBin() != 0)
            failed = 1;
    // The recording itself goes last and only when each device file went, so that after a failure
    // it can still be opened again.
    if (!failed && m_audio.DeleteToRecycleBin() != 0)
        failed = 1;
    if (failed) {
        ErrorBox(EditionCode == EDITION_HALDEN
                ? "Failed attempting to delete file.  Please close Vantrel first, if it is running."
                : "Failed attempting to delete file.  Is it opened in another program?");
        OpenAudioFile(CString(path), 1, 0);
    } else {
        RemoveNotesFiles();
        // The notes of a deleted file are not written again by the close.
        m_notes.m_modified = 0;
        m_agenda.m_modified = 0;
        // Otherwise FinishCurrentFile would take this for an unused new recording and try to
        // delete its files again. With the flag down it finds no regular file at the path and
        // writes nothing.
        m_newEmptyRecording = 0;
        CloseCurrentFile();
        // The path is put back just for the second removal, which catches notes files present
        // after the close, and is then emptied for good.
        CurrentFilePath = path;
        RemoveNotesFiles();
        CurrentFilePath.Empty();
    }
    m_newEmptyRecording = 0;
}

void CSndEditView::OnUpdateDeleteFile(CCmdUI* ui)
{
    ui->Enable(!m_isPlaying.load() && !m_isRecording.load() && !m_followLive && !CurrentFilePath.IsEmpty()
        && m_transport.m_canPlay.load());
}

// ---- Restart

void CSndEditView::OnRestart()
{
    // Starts over under the same name: the files are closed, deleted and created again empty. A
    // failed delete opens the audio again; a failed create abandons the recording, since the old
    // files are already gone.
    if (ConfirmBox("Erase Entire Recording and Start Over?") != IDYES)
        return;
    m_audio.CloseFile();
    m_recordArray.RecordArrayCloseFiles();
    // Every device file goes, not only the first.
    if (m_recordArray.RecordArrayDeleteFiles() != 0) {
        ErrorBox(EditionCode == EDITION_HALDEN
                ? "Failed attempting to delete file.  Please close Vantrel first, if it is running."
                : "Failed attempting to delete file.");
        m_audio.OpenFileWithDialog();
        return;
    }
    RemoveNotesFiles();
    m_sliderLine.SetRange(0, 0);
    ShowPlayPosition(0.0);
    if (m_recordArray.RecordArrayBeginAppend() != 0) {
        CString text;
        text.Format("Could not create the file:\n%s.\nIs this disk available with enough space?",
            CurrentFilePath.GetString());
        WarningBox(text.str());
        m_newEmptyRecording = 0;
        AbandonOpen();
        return;
    }
    ShowFileName(CurrentFilePath.str());
    // From here the view gets the state ShowEmptyRecording gives a new recording, so closing
    // without a take or a changed note deletes the empty file.
    m_transport.Set(1, 0, 0, 0);
    m_recordArray.RecordArrayResetPositions();
    m_audio.ResetPositions();
    ResetPositionDisplay(1);
    m_appended = 0;
    m_newEmptyRecording = 1;
    m_undoAvailable = 0;
    m_tookRecording = 0;
    SetFileLoaded();
    if (m_notesEnabled) {
        m_notes.ClearEntries();
        RefreshNotesList(0);
        EnableNoteButtons();
    }
}

void CSndEditView::OnUpdateRestart(CCmdUI* ui)
{
    // OnRestart itself does not ask about write protection; this handler keeps the command off for
    // such files.
    ui->Enable(EditionCode != EDITION_HALDEN && m_fileState != 0 && !m_fileWriteProtected && !m_isRecording.load()
        && !m_isPlaying.load() && !m_followLive);
}

// ---- Append

void CSndEditView::OnAppend()
{
    if (m_fileWriteProtected && !m_modifyAllowed
        && AllowFileModification("This file is 'write-protected'.  Would you like to append a file to the end?")
            != ModifyAnswer::Yes)
        return;
    const int result = m_recordArray.RecordArrayAppendFiles();
    // Nothing appended, and the recorder has said why: the file, its notes and
    // the view stay as they were.
    if (result == CAudioObjectRecord::kAppendRefused)
        return;
    // 12 is no failure here. A cancelled file dialog is told apart by the recorder's own flag
    // below, and then nothing is reloaded.
    if (result != 0 && result != 12) {
        ErrorBox("Append operation failed!");
        return;
    }
    if (m_recordArray.At(0) && m_recordArray.At(0)->WasDialogCancelled())
        return;
    m_appended = 1;
    m_transport.m_canPlay = 1;
    m_newEmptyRecording = 0;
    m_tookRecording = 1;
    WriteCurrentNotesFile();
    ReloadCurrentFile();
    // The length is read after the reload, so the position shown is the end of the joined
    // recording.
    ShowPlayPosition(GetRecordingLength());
    SetFileLoaded();
}

void CSndEditView::OnUpdateAppend(CCmdUI* ui)
{
    const std::string path = CurrentFilePath.str();
    // An empty new recording may be appended to although there is nothing to play yet; files with
    // embedded notes and .cf3 files may not.
    ui->Enable(!m_isPlaying.load() && !m_isRecording.load() && !m_followLive && !path.empty()
        && !HasEmbeddedNotes(path) && GetFileExtension(path) != ".cf3"
        && (m_newEmptyRecording || m_transport.m_canPlay.load() || m_notes.m_modified));
}

// ---- Properties and Export Notes

void CSndEditView::OnUpdateFileProperties(CCmdUI* ui)
{
    ui->Enable(!m_isPlaying.load() && !m_isRecording.load() && !m_followLive
        && (m_transport.m_canPlay.load() || m_notes.m_modified));
}


void CSndEditView::OnExportNotes()
{
    if (m_notes.GetCount() == 0) {
        WarningBox("You have no notes at this time.");
        return;
    }
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Save;
    request.filter = "Text files|*.txt||";
    request.defaultExtension = "txt";
    request.startFolder = m_defaultDir.str();
    request.overwritePrompt = true;
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    // A cancelled dialog ends the export without a message.
    if (!chosen.ok)
        return;
    const platform::FileResult result = ExportNotesAsText(chosen.path, m_notes);
    if (!result.ok())
        ErrorBox(result.Message(chosen.path));
}

void CSndEditView::OnUpdateExportNotes(CCmdUI* ui)
{
    ui->Enable(NotesEnabled && TypeKeepsNotes() && !m_isPlaying.load() && !m_isRecording.load()
        && m_notes.GetCount() > 0);
}

void CSndEditView::OnFileProperties()
{
    FilePropertiesInput in;
    in.path = CurrentFilePath.str();
    in.seconds = GetRecordingLength();
    in.fileType = m_audio.GetOpenFormatCode();
    in.mp3BitRate = m_mp3BitRate;
    in.sampleRate = static_cast<int>(m_audio.GetFileSampleRate());
    in.channels = m_audio.GetChannels();
    in.bytesPerSample = m_audio.GetFileSampleWidth();
    in.fileCount = m_recordFileCount;
    CFileProperties box(this);
    // The box is shown only once it has been filled from these values; when that fails, the
    // command ends here.
    if (!FillFileProperties(in, box))
        return;
    box.DoModal();
}
