// The view's open: the one routine every open ends in, and the ways to it (the
// Open command with the archive list or the file dialog, notes and archive
// files, drops, the clipboard, the command line, reopening and Open Last File),
// with Copy Filename to Clipboard.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "base/helpers/ExportFolders.h"
#include "fileops/recordings/OpenGuards.h"
#include "fileops/recordings/RecordingFiles.h"
#include "fileops/repair/HeaderRepair.h"
#include "notes/files/NotesFiles.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WaitCursor.h"
#include "res/ControlIds.h"
#include "shell/dialogs/DebugTrace.h"
#include "shell/view/StartupArguments.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#include <sndxio/stream.h>

namespace {

constexpr size_t kClipboardTextMax = 4095;

// The Open dialog's filters and first selection by edition.
struct OpenFilter {
    const char* pairs;
    int index;
};

OpenFilter FilterForEdition()
{
    static const char kAll[] = "BKM Files (*.bkm)|*.bkm|AU Files (*.au)|*.au|Wave Files (*.wav)|*.wav|"
                               "Conference Files (*.cf3)|*.cf3|Archive Files (*.af3)|*.af3|MP3 Files (*.mp3)|*.mp3|"
                               "AIFF Files (*.aiff)|*.aiff|All Sound Files (*.bkm, *.wav, *.au, *.cf3, *.af3, *.mp3, "
                               "*.aiff)|*.bkm;*.wav;*.au;*.cf3;*.af3;*.mp3;*.aiff||";
    static const char kVantrel[]
        = "BKC,BKM Files (*.bkc,*.bkm)|*.bkc;*.bkm|AU Files (*.au)|*.au|Wave Files (*.wav)|*.wav|"
          "Conference Files (*.cf3)|*.cf3|Archive Files (*.af3)|*.af3|MP3 Files (*.mp3)|*.mp3|"
          "AIFF Files (*.aiff)|*.aiff|All Sound Files (*.bkm, *.wav, *.au, *.cf3, *.af3, *.mp3, "
          "*.aiff)|*.bkm;*.wav;*.au;*.cf3;*.af3;*.mp3;*.aiff||";
    switch (EditionCode) {
    case EDITION_TOBRIN:
        return { "Conference Files (*.cf3)|*.cf3||", 1 };
    case EDITION_HALDEN:
        return { "BKC Files (*.bkc)|*.bkc||", 1 };
    case EDITION_VANTREL:
        return { kVantrel, 1 };
    default:
        return { kAll, 8 };
    }
}

bool IsNotesFileName(const std::string& path)
{
    const std::string ext = GetFileExtension(path);
    return ext == NotesExtension || (EditionCode == EDITION_VANTREL && ext == ".bkc");
}

} // namespace

namespace openguards {

void ShowRecordingBusy(CSndEditView& view)
{
    CString text;
    text.Format("%s (%d)", "Tamberlyn will not open files that are currently being recorded",
        static_cast<int>(view.m_notes.m_edition));
    view.WarningBox(text.str());
}

bool ReleasePlayObject(CSndEditView& view)
{
    if (view.m_isPlaying.load())
        view.StopPlayback();
    return !view.m_isPlaying.load();
}

} // namespace openguards

int CSndEditView::HasEmbeddedNotes(const std::string& path)
{
    ViewNotesHost host(*this);
    CNotesFiles files(m_notes, m_agenda, m_boxes, host);
    return files.HasEmbeddedNotes(path);
}

int CSndEditView::ExtractEmbeddedNotes(const std::string& path, int strip)
{
    ViewNotesHost host(*this);
    CNotesFiles files(m_notes, m_agenda, m_boxes, host);
    files.m_tempNotesPath = m_tempNotesPath.str();
    return files.ExtractEmbeddedNotes(path, strip != 0);
}

void CSndEditView::ReadNotesFile(const std::string& path)
{
    OpenNotesHost host(*this);
    CNotesFiles files(m_notes, m_agenda, m_boxes, host);
    files.ReadNotesFile(path);
    m_notesFromFile = files.m_notesFromFile;
}

void CSndEditView::AbandonOpen()
{
    m_audio.CloseFile();
    m_recordArray.RecordArrayCloseFiles();
    m_audio.SetKeepPositions(0);
    CurrentFilePath.Empty();
    m_playFileName.Empty();
    m_recordBaseName.Empty();
    m_fileState = 1; // ClearFileLoaded acts on a loaded file only
    ClearFileLoaded();
    m_fileState = 0;
}

int CSndEditView::OpenAudioFile(const CString& pathText, int full, int quiet)
{
    const std::string path = pathText.str();
    // A running recording keeps the view: its file names, formats and notes
    // belong to the record worker's files until it stops.
    if (full && m_isRecording.load()) {
        openguards::ShowRecordingBusy(*this);
        return 0;
    }
    if (!openguards::ReleasePlayObject(*this))
        return 0;
    // Only a regular file counts: a folder, device or pipe is missing, so
    // nothing below ever blocks on one.
    if (!recordingfiles::IsRegularFile(path)) {
        if (!quiet)
            ErrorBox("File does not exist:\n" + path);
        m_audio.SetKeepPositions(0);
        return 0;
    }
    if (!full)
        return ReopenPlayObjectAudio(path);
    // The file that was open is finished; a notes write that failed keeps it.
    if (!CloseCurrentFile())
        return 0;
    // A file another program holds without sharing is refused.
    if (!platform::CanOpenForRead(path)) {
        if (!quiet)
            ErrorBox("File cannot be shared: " + path);
        m_audio.SetKeepPositions(0);
        return 0;
    }
    // An embedded notes block goes to the temporary notes file.
    const int embedded = HasEmbeddedNotes(path);
    if (embedded && !ExtractEmbeddedNotes(path, 0))
        return 0;
    // A recording another instance is still making: followed when its live
    // notes say it records, refused when it grows without them.
    m_followLive = 0;
    if (EditionCode == EDITION_VANTREL && !OpenLiveRecordingAllowed(path))
        return 0;
    // The play object opens the file.
    if (m_audio.OpenFile(path) != 0) {
        m_audio.SetKeepPositions(0);
        return 0;
    }
    TakeOpenedFile(path);
    int repaired = 0;
    if (!CheckOpenedFileLength(path, repaired))
        return 0;
    ResetStateForOpenedFile(path);
    if (m_notesEnabled)
        ReadNotesOfOpenedFile(path, embedded);
    ShowControlsForOpenedFile();
    // A repaired recording whose last take has no end note gets one.
    if (repaired && !m_followLive)
        EndLastTakeOfRepairedFile();
    // These editions read a quality type of 8 from a notes file as 14.
    if ((EditionCode == EDITION_HALDEN || EditionCode == EDITION_VANTREL || EditionCode == EDITION_POMBREY)
        && m_notes.m_soundQualities.m_qualityType == 8 && !embedded)
        m_notes.m_soundQualities.m_qualityType = 14;
    // The recording type follows the file, which becomes the last file.
    SetRecordingTypeFromFile();
    m_lastFile = CurrentFilePath;
    m_playStart = 0.0;
    m_atEndOfFile = 0;
    // Playback waits at the start; typing goes to the note entry.
    PlayFrom(0);
    OnFocusNoteEntry();
    ArrangeWindows();
    return 1;
}

// The audio of the play object alone, the rest of the view kept.
int CSndEditView::ReopenPlayObjectAudio(const std::string& path)
{
    m_audio.CloseFile();
    if (m_audio.OpenFile(path) != 0)
        return 0;
    m_transport.SetFileOpened();
    ArrangeWindows();
    return 1;
}

// The file the play object opened becomes the current file: its name on the
// form, and its format for the display and the recorders.
void CSndEditView::TakeOpenedFile(const std::string& path)
{
    CurrentFilePath = path;
    m_playFileName = path;
    m_recordBaseName = path;
    if (m_notesEnabled)
        ResetNotes(0);
    ShowFileName(path);
    m_transport.SetFileOpened();
    const float rate = m_audio.GetFileSampleRate();
    const int width = m_audio.GetFileSampleWidth();
    const int channels = m_audio.GetChannels();
    const int fileType = m_audio.GetOpenFormatCode();
    m_fileFormat.rateOut = rate;
    m_fileFormat.widthOut = width;
    m_fileFormat.channelsOut = channels;
    m_fileFormat.fileTypeCode = fileType;
    m_recordArray.RecordArraySetFileNames(path);
    m_recordArray.RecordArraySetCaptureRate(rate);
    m_recordArray.RecordArraySetRecordChannels(channels);
    m_recordArray.RecordArraySetCaptureSampleBytes(width);
    m_recordArray.RecordArraySetOutputSampleRate(rate);
    m_recordArray.RecordArraySetOutputChannels(channels);
    m_recordArray.RecordArraySetOutputEncoding(width);
    m_recordArray.RecordArraySetFileType(fileType);
    m_recordArray.RecordArraySetMp3Bitrate(m_audio.GetMp3Bitrate());
    // A followed file holds more than its header says.
    if (m_followLive)
        m_audio.SetLengthFromFileSize(path);
}

// The opened file's length against what is on disk: an almost empty file has
// its headers repaired (`repaired` set), a header that disagrees with the data
// is repaired when the user agrees. False, with nothing open, when the
// repaired file no longer opens.
bool CSndEditView::CheckOpenedFileLength(const std::string& path, int& repaired)
{
    const int width = m_fileFormat.widthOut;
    const int channels = m_fileFormat.channelsOut;
    const int fileType = m_fileFormat.fileTypeCode;
    if (m_audio.GetTotalSamples() <= 128 && EditionCode != EDITION_VANTREL) {
        m_audio.CloseFile();
        RepairChannelFileHeaders(CString(path));
        if (m_audio.OpenFile(path) != 0) {
            AbandonOpen();
            return false;
        }
        repaired = 1;
    }
    if (fileType != QL_FORMAT_MP3 && !m_followLive && width > 0) {
        const int64_t total = m_audio.GetTotalSamples();
        // The samples on disk: the whole frames after the header, not the
        // file's bytes, so that the header's own size moves no threshold.
        const fileops::HeaderRepairResult onDisk = fileops::RepairRecordingHeader(path, true);
        const int64_t expected = static_cast<int64_t>(onDisk.frames) * std::max(channels, 1);
        // Asked only when the header is short by more than 512 samples or
        // promises more than the file holds, and the repair would change it.
        const bool suspicious = total + 512 < expected || total > expected;
        if (suspicious && onDisk.outcome == fileops::HeaderRepairResult::Repaired
            && ConfirmBox("This file's data length appears to be corrupted.  Would you like to fix it?") == IDYES) {
            m_audio.CloseFile();
            RepairChannelFileHeaders(CString(path));
            if (m_audio.OpenFile(path) != 0) {
                AbandonOpen();
                return false;
            }
        }
    }
    return true;
}

// Position, channel, take and protection start afresh for the opened file,
// which is shown as loaded with its date.
void CSndEditView::ResetStateForOpenedFile(const std::string& path)
{
    m_mp3Channels = 0;
    UpdatePositionDisplay(1);
    m_channelIndex = 0;
    if (m_comboChannel.GetSafeHwnd())
        m_comboChannel.SetCurSel(0);
    m_audio.SetKeepPositions(1);
    m_appended = 0;
    m_newEmptyRecording = 0;
    m_undoAvailable = 0;
    m_tookRecording = 0;
    ShowFileDate(CString(path));
    ReloadCurrentFile();
    SetFileLoaded();
    // With "use last directory" new recordings go beside this one.
    if (m_useLastDir)
        SetDefaultRecordingDir(GetDirectoryPart(path).c_str());
    // A read-only file is write-protected until the user allows a change.
    if (platform::IsReadOnly(path)) {
        m_fileWriteProtected = 1;
        m_modifyAllowed = 0;
        m_fileModified = 0;
    } else {
        m_fileWriteProtected = 0;
    }
    m_modifyAsked = 0;
}

// Notes: from the embedded block, else beside a ".wav" or ".mp3"; a recording
// another instance makes adds its live notes.
void CSndEditView::ReadNotesOfOpenedFile(const std::string& path, int embedded)
{
    std::string notesPath = recordingfiles::WithExtension(path, NotesExtension);
    m_notesFromFile = 0;
    m_damagedNotes.clear();
    const std::string ext = GetFileExtension(path);
    if (embedded)
        ReadNotesFile(m_tempNotesPath.str());
    else if (ext == ".wav" || ext == ".mp3")
        ReadNotesFile(notesPath);
    if (EditionCode == EDITION_VANTREL) {
        const std::string livePath = recordingfiles::WithExtension(path, LiveNotesExtension);
        if (!m_notesFromFile)
            ReadNotesFile(livePath);
        else if (!embedded)
            ReadLiveNotesFile(CString(livePath));
    }
    OnRefreshNotes();
}

void CSndEditView::ShowControlsForOpenedFile()
{
    // The speed controls, except in the editions that never show them.
    if (EditionCode != EDITION_TOBRIN && EditionCode != EDITION_HALDEN)
        ShowSpeedControls(1);
    if (CWnd* close = GetDlgItem(IDC_CLOSE))
        close->EnableWindow(TRUE);
    // Details sits where Delete Note is: only the edition without Delete Note shows it.
    // Close disables it: the open makes it usable again.
    if (CWnd* details = GetDlgItem(IDC_DETAILS)) {
        details->EnableWindow(TRUE);
        if (EditionCode == EDITION_TOBRIN)
            details->ShowWindow(SW_SHOW);
    }
}

// The last take of a repaired recording ends in a stop note: one is added when
// its last start note has none after it.
void CSndEditView::EndLastTakeOfRepairedFile()
{
    for (int i = m_notes.GetCount() - 1; i >= 0; --i) {
        const std::string title = m_notes.GetTitleAt(i, 200);
        if (title.find("Stop Recording") != std::string::npos)
            break;
        if (title.find("Start Recording") != std::string::npos) {
            m_notes.AddStopRecordingNote(static_cast<uint32_t>(m_audio.GetDuration() * 1000.0));
            RefreshNotesList(0);
            break;
        }
    }
}

int CSndEditView::OpenLiveRecordingAllowed(const std::string& path)
{
    // The checks look at the new file's live notes; the current path comes back after.
    const CString previous = CurrentFilePath;
    CurrentFilePath = path;
    int allowed = 1;
    if (LiveNotesFileExists()) {
        m_followLive = LiveNotesStopped() ? 0 : 1;
        if (CWnd* button = GetDlgItem(IDC_PLAY_MONITOR))
            button->EnableWindow(m_followLive ? TRUE : FALSE);
    } else if (CheckNotesFileGrowing(CString(path))) {
        allowed = 0;
    }
    CurrentFilePath = previous;
    if (!allowed) {
        // Nothing is open, so nothing is followed.
        m_followLive = 0;
        m_audio.SetClampToDuration(1);
        if (CWnd* button = GetDlgItem(IDC_PLAY_MONITOR))
            button->EnableWindow(FALSE);
        openguards::ShowRecordingBusy(*this);
    }
    return allowed;
}

int CSndEditView::OpenNotesFile(const CString& pathText, int /*unused*/)
{
    const std::string path = pathText.str();
    // One refusal, not one for each recording tried beside the notes file.
    if (m_isRecording.load()) {
        openguards::ShowRecordingBusy(*this);
        return 0;
    }
    if (IsArchiveFile(path)) {
        if (OpenAudioFile(CString(path), 1, 1))
            return 1;
        WarningBox("Tamberlyn could not open this conference file.");
        return 0;
    }
    if (OpenAudioFile(CString(recordingfiles::WithExtension(path, ".wav")), 1, 1))
        return 1;
    if (OpenAudioFile(CString(recordingfiles::WithExtension(path, ".mp3")), 1, 1))
        return 1;
    WarningBox("There is no matching .wav or .mp3 audio file.");
    return 0;
}

int CSndEditView::OpenNotesFileByName(const CString& path, int unused) { return OpenNotesFile(path, unused); }

CString CSndEditView::FindFirstNotesFile(const CString& folder)
{
    return CString(::FindFirstNotesFile(folder.str(), NotesExtension));
}

void CSndEditView::OnFileOpen() { ShowOpenDialog(m_defaultDir.GetString()); }

void CSndEditView::OnOpenButton()
{
    OnFileOpen();
    RestoreNoteFocus();
}

void CSndEditView::ShowOpenDialog(const char* folder)
{
    if (m_archiveListLoaded) {
        CString chosen;
        if (!RunArchiveList(chosen)) {
            OnAppExit();
            return;
        }
        if (recordingfiles::IsRegularFile(chosen.str())) {
            OpenNotesFile(chosen, 1);
        } else {
            const CString first = FindFirstNotesFile(CString(GetDirectoryPart(chosen.str())));
            if (first.IsEmpty()) {
                ErrorBox("No Archive List or Archive File was found to play!");
                OnAppExit();
                return;
            }
            OpenNotesFile(first, 1);
        }
        SetTypingState();
        PlayFrom(0);
        return;
    }
    const OpenFilter filter = FilterForEdition();
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Open;
    request.filter = filter.pairs;
    request.filterIndex = filter.index;
    request.defaultExtension = "au";
    request.startFolder = folder ? folder : "";
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (!chosen.ok)
        return;
    if (IsNotesFileName(chosen.path))
        OpenNotesFile(CString(chosen.path), 1);
    else
        OpenAudioFile(CString(chosen.path), 1, 0);
}

void CSndEditView::OnDropFiles(const std::vector<std::string>& urls)
{
    UpdateData(TRUE);
    if (urls.size() > 1) {
        WarningBox("Please choose single file.");
        return;
    }
    // Only a local file can be opened; anything else is not a valid file.
    const QUrl url(QString::fromStdString(urls.empty() ? std::string() : urls.front()));
    const std::string path = url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
    if (!recordingfiles::IsRegularFile(path)) {
        WarningBox("This is not a valid file.");
        return;
    }
    if (GetFileExtension(path) == NotesExtension)
        OpenNotesFile(CString(path), 1);
    else
        OpenAudioFile(CString(path), 1, 0);
}

void CSndEditView::OpenCommandLineFile(const CString& argument, int isCommand, const CString& commandLine)
{
    WriteDebugTraceString(CString("About to open a commandline file: ") + argument);
    if (isCommand) {
        RunAutomationScript(commandLine);
        return;
    }
    if (argument.str().find(".bkm") != std::string::npos)
        OpenNotesFile(argument, 1);
    else if (argument.str().find(".bkc") != std::string::npos)
        OpenNotesFileByName(argument, 1);
    else
        OpenAudioFile(argument, 1, 0);
}

void CSndEditView::OpenFileFromClipboard()
{
    if (m_isPlaying.load() || m_isRecording.load())
        return;
    if (EditionCode != EDITION_VANTREL) {
        CFrameWnd* frame = GetParentFrame();
        if (!frame || !frame->GetWidget() || !frame->GetWidget()->isActiveWindow())
            return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    std::string text = clipboard->text().toStdString();
    if (text.size() > kClipboardTextMax)
        text.resize(kClipboardTextMax);
    if (text.empty())
        return;
    if (GetFileExtension(text) == NotesExtension)
        OpenNotesFile(CString(text), 1);
    else
        OpenAudioFile(CString(text), 1, 0);
}

int CSndEditView::ReopenFile(const char* pathText)
{
    const std::string path = pathText ? pathText : "";
    if (!recordingfiles::IsRegularFile(path)) {
        CString text;
        text.Format("Can't find file: %s.", path.c_str());
        WarningBox(text.str());
        return 0;
    }
    if (!openguards::ReleasePlayObject(*this))
        return 0;
    double position = m_playStart;
    m_audio.CloseFile();
    if (!OpenAudioFile(CString(path), 0, 0)) {
        CString text;
        text.Format("Can't open file: %s.", path.c_str());
        WarningBox(text.str());
        return 0;
    }
    RestorePlayPosition(position);
    return 1;
}

void CSndEditView::RestorePlayPosition(double position)
{
    if (m_audio.GetDuration() < position)
        position = 0.0;
    ShowPlayPosition(position);
    m_playStart = position;
    // A full open has already started playback: its worker lets go of the
    // stream while it is sought, as every seek under a running playback does.
    const bool playing = m_isPlaying.load() != 0;
    if (playing)
        ParkPlayback();
    m_audio.SeekToTime(static_cast<float>(position));
    if (playing) {
        ResumePlaybackThread();
        SetPlaybackTicks(1);
    }
}

int CSndEditView::OpenLastFile()
{
    if (m_lastFile.IsEmpty()) {
        WarningBox("Last file loaded not available.");
        return 0;
    }
    if (!recordingfiles::IsRegularFile(m_lastFile.str())) {
        CString text;
        text.Format("Can't find file: %s.", m_lastFile.GetString());
        WarningBox(text.str());
        return 0;
    }
    if (m_isRecording.load()) {
        openguards::ShowRecordingBusy(*this);
        return 0;
    }
    if (!openguards::ReleasePlayObject(*this))
        return 0;
    const double position = m_playStart;
    m_audio.CloseFile();
    m_recordArray.RecordArrayCloseFiles();
    if (!OpenAudioFile(m_lastFile, 1, 0)) {
        WarningBox("Last file loaded not found.");
        return 0;
    }
    RestorePlayPosition(position);
    return 1;
}

void CSndEditView::OnOpenLastFile() { OpenLastFile(); }

void CSndEditView::OnUpdateOpenLastFile(CCmdUI* ui) { ui->Enable(!m_lastFile.IsEmpty() && m_fileState == 0); }

void CSndEditView::OnCopyFileNameToClipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        CWaitCursor wait;
        clipboard->setText(QString::fromStdString(CurrentFilePath.str()));
    }
    RestoreNoteFocus();
}

void CSndEditView::OnUpdateCopyFileName(CCmdUI* ui)
{
    ui->Enable(!CurrentFilePath.IsEmpty() && !m_isPlaying.load() && !m_isRecording.load() && !m_followLive);
}

void CSndEditView::OnOpenBackup() { ShowOpenDialog(BackupPath.GetString()); }
