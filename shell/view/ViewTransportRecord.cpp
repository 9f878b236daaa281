// The view's recording transport: the Record button and the record start, Stop
// of a recording (asked, quiet or after a limit), the stop dispatch that Pause
// and the close sequence use, and the Stop and Undo buttons.
#include "shell/view/CSndEditView.h"
#include "shell/view/TransportGlobals.h"

#include "base/editions/Editions.h"
#include "engine/recordarray/SoundDeviceSelection.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/MessageBox.h"
#include "platform/win/System.h"
#include "platform/win/WaitCursor.h"
#include "res/ControlIds.h"

#include <unistd.h>

int QuickNew = 0;

namespace {
constexpr int kMp3FileType = 256;
constexpr const char* kConfirmationTitle = "Tamberlyn Confirmation";

// Files a recording of this type writes (one per recording device).
int RecordFileCountOfType(int type)
{
    switch (type) {
    case 9: case 15: return 2;
    case 10: case 16: return 3;
    case 11: case 17: return 4;
    case 12: case 18: return 5;
    case 19: case 21: return 6;
    case 20: case 22: return 7;
    default: return 1;
    }
}
} // namespace

bool CSndEditView::EnterDefaultRecordingDir()
{
    return ::chdir(m_defaultDir.GetString()) == 0;
}

void CSndEditView::OnRecordButton()
{
    if (!EnterDefaultRecordingDir()) {
        WarningBox("Recording failed,because the Default Recording Directory is incorrect. \n Restart Tamberlyn and "
                   "select Edit/Preferences from the menu, and then set the Default Recording Directory to a valid "
                   "location");
        platform::win::TerminateProcess(0);
        return;
    }
    if (CurrentFilePath.IsEmpty()) {
        QuickNew = 1;
        OnNewRecording();
    }
    if (m_audio.GetFileType() == kMp3FileType && m_newEmptyRecording)
        OnMonitorConfidence();
    OnRecord();
    QuickNew = 0;
}

// Ends a record start that failed after the file was chosen: nothing records,
// no file of the array stays open, the file is loaded and idle again.
void CSndEditView::AbandonRecordStart()
{
    RecordArrayCloseFiles();
    m_transport.SetFileOpened();
    SetFileLoaded();
    m_startingRecord = 0;
}

// After a start the card refused: the device files the start made go again,
// and the recording itself, when the stop of its empty take took it away, is
// made again as New left it (a short silent block), so the file stays loaded.
void CSndEditView::RemoveRefusedStartFiles(const std::string& base, const std::vector<bool>& existed)
{
    m_audio.CloseFile();
    for (size_t i = 0; i < existed.size(); ++i) {
        const std::string file = CRecordArray::DeviceFileName(base, static_cast<int>(i));
        if (!existed[i])
            ::unlink(file.c_str());
    }
    if (!existed.empty() && existed[0] && !platform::FileExists(base)) {
        CAudioObjectRecord& main = *m_recordArray.At(0);
        main.SetFileName(base);
        if (main.BeginAppend() == 0)
            main.CloseFile();
    }
    RecordArraySetFileNames(base);
    m_audio.SetFileName(base);
    if (platform::FileExists(base))
        ReloadCurrentFile();
}

void CSndEditView::OnRecord()
{
    // A Record that arrives while a start or a stop runs changes nothing: the
    // stop in progress still reads the flags of the take it ends.
    if (m_stopping || m_startingRecord)
        return;

    ClearForNewTake();

    if (!SelectSoundDevices(0))
        return;

    if (m_fileWriteProtected && !m_modifyAllowed
        && AllowFileModification("This file is 'write-protected'.  Would you like to append recording to the end?")
            != ModifyAnswer::Yes) {
        m_startingRecord = 0;
        return;
    }

    m_audio.CloseFile();
    if (HasEmbeddedNotes(CurrentFilePath.str()) && !ExtractEmbeddedNotes(CurrentFilePath.str(), 1))
        return;

    // A start refused below leaves the file's state as it found it.
    const int modifyAllowedBefore = m_modifyAllowed;
    const int fileModifiedBefore = m_fileModified;
    const auto refuse = [&] {
        m_modifyAllowed = modifyAllowedBefore;
        m_fileModified = fileModifiedBefore;
    };
    m_modifyAllowed = 1;
    m_fileModified = 1;

    if (!RecordDevicesUsable()) {
        refuse();
        return;
    }

    SavePreferences();

    m_recordFileCount = RecordFileCountOfType(m_recordingType);
    m_recordArray.SetRecordFileCount(m_recordFileCount);

    m_startingRecord = 1;
    // The device files this start will make: a start the card refuses takes
    // them away again.
    const std::string base = CurrentFilePath.str();
    std::vector<bool> existed;
    for (int i = 0; i < m_recordFileCount; ++i)
        existed.push_back(platform::FileExists(CRecordArray::DeviceFileName(base, i)));
    if (!OpenTakeFiles(base))
        return;
    PrepareTakeOutput();

    if (RecordArrayPrepareRecording(m_mp3Channels)) {
        ReportRecordDeviceRefusal();
        AbandonRecordStart();
        RemoveRefusedStartFiles(base, existed);
        refuse();
        RestartAudioSystem();
        return;
    }

    const double startLength = StartTake();
    if (NotesEnabled)
        AddTakeStartNote(startLength);
    ShowTakeMeters();
    m_audio.CloseFile();
}

// A clean slate for the take: its problem flags, the zoom of an empty
// recording, and playback stopped before the files change under it.
void CSndEditView::ClearForNewTake()
{
    m_atEndOfFile = 0;
    RecordingProblem = 0;
    RecordError = 0;
    FileTooBig = 0;
    LowLevelWarning = 0;
    ResetRecordingWatch();
    m_channelIndex = 0;

    if (m_newEmptyRecording && m_bZoom) {
        m_bZoom = 0;
        UpdateData(FALSE);
        OnZoom();
    }
    if (m_isPlaying)
        StopPlaybackOnly();
}

// The chosen record devices: false, after the box, when one is missing, two
// are the same card, or a mono recording is asked at the forced 44.1 kHz.
bool CSndEditView::RecordDevicesUsable()
{
    if (m_arrayBadDevice == 1) {
        WarningBox(kArrayBadDeviceWarning);
        return false;
    }
    if (m_arrayValid == 0) {
        WarningBox(kArraySameDeviceWarning);
        return false;
    }
    if (m_devices.record.force44k && RecordArrayGetRecordChannels() == 1) {
        ErrorBox("Cannot record mono files at this sample rate (44.1K).  Check your Hardware Settings or Recording "
                 "Options.");
        return false;
    }
    return true;
}

// The record array's files for the take under `base`: made when one of them
// does not exist yet, else opened again to append to. False when the start
// ends here (a cancelled name dialog, or after its box).
bool CSndEditView::OpenTakeFiles(const std::string& base)
{
    RecordArraySetFileNames(base);
    const int opened = RecordArrayOpenRaw();
    if (opened == -1) {
        m_startingRecord = 0;
        return false;
    }
    if (opened == 0) {
        if (RecordArrayOpenOutputFiles()) {
            ErrorBox("Cannot record specified file -- closing it! \nMaybe another application is using it, or it is "
                     "on a read-only disk?");
            RecordArrayCloseFiles();
            m_transport.Reset();
            m_appended = 0;
            m_isRecording = 0;
            CurrentFilePath.Empty();
            m_playFileName.Empty();
            ShowFileName("");
            SetTimeText("");
            ClearNoteTimeText("");
            m_startingRecord = 0;
            return false;
        }
        if (m_audio.OpenFile(CurrentFilePath.str()))
            WarningBox("Can't open recording file for playback.");
        return true;
    }
    RecordArrayCloseFiles();
    m_audio.CloseFile();
    m_transport.SetRecording();
    if (RecordArrayOpenOutputFiles()) {
        ErrorBox("Cannot record specified file! \nMaybe another application is using it,\nor it is on a read-only "
                 "disk?");
        AbandonRecordStart();
        return false;
    }
    m_diskSeconds = GetRecordableSeconds(m_defaultDir.GetString());
    if (m_diskSeconds <= 1) {
        WarningBox("You don't have enough room on your hard disk to record!");
        AbandonRecordStart();
        return false;
    }
    RecordArraySetAppending(1);
    return true;
}

// The opened files positioned where the take goes, and the recorders given
// the bit rate and the window they report to.
void CSndEditView::PrepareTakeOutput()
{
    ShowFileName(CurrentFilePath.str());
    RecordArraySetKeepPositions(0);
    m_audio.OpenFile(CurrentFilePath.str());
    if (m_appendToFile) {
        RecordArraySeekToEnd();
        m_audio.SeekToEnd();
    }

    CountSoundDevices();
    const int bitRate = m_recordingType == 5 ? m_soundQualities.m_mp3Bitrate : m_mp3BitRate.load();
    RecordArraySetMp3Bitrate(bitRate);
    m_audio.SetMp3Bitrate(bitRate);
    RecordArraySetOwnerWindow(GetWidget());

    m_positionMoved = 0;
    m_stopRecordingPosted = 0;
    if (EditionCode == EDITION_HALDEN)
        m_mp3Channels = 0;
}

// The card refused the recording: its inputs are let go and the box says why.
void CSndEditView::ReportRecordDeviceRefusal()
{
    RecordArrayStopRecording();
    RecordArrayCloseRecordInputs();
    if (m_devices.record.force44k && RecordArrayGetRecordChannels() == 1)
        ErrorBox("Cannot record mono files with MME drivers.  Check your hardware settings.");
    else
        ErrorBox("Error opening recording device.  Check your hardware settings.");
}

// The record worker started on the prepared recorders; the length the file
// had before the take.
double CSndEditView::StartTake()
{
    // The marks, the position and the time left are taken while the worker is
    // still parked: the recorders are its own once it runs, and the recording
    // poll reads the time left from its first tick.
    for (int i = 0; i < m_recordFileCount; ++i)
        if (CAudioObjectRecord* r = m_recordArray.At(i))
            r->SetStartMark(r->UpdateCurrentFrame());
    m_strTimeAvailable = GetTimeAvailableText();
    const double startLength = RecordArrayGetDuration();
    m_position = static_cast<float>(RecordArrayGetCurrentTime());

    ResumeRecordThread();
    m_isRecording = 1;
    SetRecordingTicks(1);

    UpdatePositionText(m_position);
    m_startingRecord = 0;
    OnMonitorConfidence();
    SetFileRecording();
    return startLength;
}

// The take's start note at the length the file had (after a failed take, past
// that take's status notes), selected in the list.
void CSndEditView::AddTakeStartNote(double startLength)
{
    const int64_t lengthMs = static_cast<int64_t>(startLength * 1000.0);
    const int64_t at = lengthMs + (m_lastRecordError ? m_statusNoteOffsetMs : 1);
    m_notes.AddStartRecordingNote(static_cast<uint32_t>(at));
    m_notes.m_listChanged = 1;
    RefreshNotesList();
    EnableNoteButtons();
    m_listNotes.SetCurSel(m_listNotes.GetCount() - 1);
}

// The mixer read again, the note entry focused, and the meters from zero: the
// left one only for a stereo take.
void CSndEditView::ShowTakeMeters()
{
    OnMixerControlChange(0, 0);
    FocusNewNote();
    m_meterRight.SetPos(0);
    if (RecordArrayGetRecordChannels() == 2) {
        m_meterLeft.ShowWindow(SW_SHOW);
        m_meterLeft.SetPos(0);
    } else {
        m_meterLeft.ShowWindow(SW_HIDE);
    }
}

void CSndEditView::OnStop()
{
    StopOrStopPlayback(0, m_isRecording);
}

void CSndEditView::StopOrStopPlayback(int quiet, int recording)
{
    if (recording)
        Stop(quiet);
    else
        StopPlayback();
}

// The question comes up under the Stop button, where the hand is: level with
// the view's left edge, its top at the button's bottom edge.
CPoint CSndEditView::StopQuestionPlace()
{
    CRect below;
    if (CWnd* button = GetDlgItem(IDC_STOP))
        button->GetWindowRect(&below);
    CRect view;
    GetWindowRect(&view);
    return CPoint(view.left, below.bottom);
}

bool CSndEditView::ConfirmStopRecording()
{
    const CPoint at = StopQuestionPlace();
    SetTimer(TIMER_PLACE_CONFIRM, 10);
    return m_boxes.ConfirmBoxAt("Do you want to stop recording?", at.x, at.y) == IDYES;
}

// The stop question's timer: a window manager may have put the box elsewhere
// than asked, so it is moved under the Stop button again.
void CSndEditView::PlaceStopConfirmation()
{
    const CPoint at = StopQuestionPlace();
    platform::MoveShownBox(kConfirmationTitle, at.x, at.y);
}

void CSndEditView::Stop(int quiet)
{
    if (m_stopping || m_startingRecord)
        return;
    double d = 0.0;
    if (m_isRecording) {
        if (m_confirmStop && !RecordingProblem && m_stopConfirmAllowed && !quiet) {
            StopTickTimer();
            if (!ConfirmStopRecording()) {
                // The take goes on: so do its level notes and notes retries.
                SetTimer(TIMER_UI_TICK, UiTimerMs);
                return;
            }
        }
        DestroyMonitorDialog();
        StopPlayback();

        m_stopping = 1;
            {
            CWaitCursor wait;
            SetRecordingTicks(0);
            PauseRecordThread();
            if (RecordArrayStopRecording() == 0) {
                ShowFileName("");
                m_transport.m_canPlay = 0;
            }
        }
        RecordArrayCloseFiles();
        RecordArrayCloseRecordInputs();
        ReloadCurrentFile();
        d = m_audio.GetDuration();
        m_audio.SeekToTime(d);
        ShowPlayPosition(d);

        if (NotesEnabled) {
            const int64_t endMs = static_cast<int64_t>(d * 1000.0);
            if (RecordingProblem) {
                const char* title = FileTooBig ? "Warning: File Too Big!" : "Warning: CPU overload! Momentary audio lost.";
                m_notes.InsertNote(static_cast<uint32_t>(endMs + m_statusNoteOffsetMs), 0, title, GetOverrunText());
                m_statusNoteOffsetMs += 1;
            }
            if (!quiet) {
                if (FileTooBig) {
                    m_notes.AddStopRecordingNote(static_cast<uint32_t>(endMs + m_statusNoteOffsetMs));
                    m_statusNoteOffsetMs += 1;
                    m_notes.m_listChanged = 1;
                } else {
                    m_notes.AddStopRecordingNote(static_cast<uint32_t>(endMs));
                }
            } else {
                m_notes.AddPausedStopNote(static_cast<uint32_t>(endMs));
            }
            RefreshNotesList();
        }
    }

    m_isRecording = 0;
    // The take is over: the file is loaded and idle again.
    if (m_fileState == 2)
        m_fileState = 1;
    m_newEmptyRecording = 0;
    m_undoAvailable = 1;
    RecordError = 0;
    FileTooBig = 0;
    RecordingProblem = 0;
    m_stopping = 0;

    if (!CurrentFilePath.IsEmpty()) {
        m_playStart = d;
        m_lastFile = CurrentFilePath;
        m_listNotes.SetCurSel(m_listNotes.GetCount() - 1);
    }
    if (!quiet)
        OnBeginning();
    UpdateAllControls();
    m_strRecordingHealth.Format("Avg: %d Peak: %d", m_workers.m_cpuAverage, m_workers.m_cpuMaxBuffers);
    SetTimer(TIMER_UI_TICK, UiTimerMs);
}

void CSndEditView::OnStopButton()
{
    OnStop();
    RestoreNoteFocus();
}

void CSndEditView::OnUndoButton()
{
    if (m_recordingType != 2)
        return;
    OnUndo();
    RestoreNoteFocus();
    m_undoPerformed = 0;
}
