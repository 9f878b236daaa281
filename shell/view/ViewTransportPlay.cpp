// The view's playback transport: playing from a position, stopping playback
// (with the count of stops an unstable driver allows), the jumps of the
// Beginning, Rewind and Forward buttons and of the foot pedal, and the length
// of the recording the time line covers.
#include "shell/view/CSndEditView.h"

#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "engine/mixer/CMixerControls.h"
#include "engine/recordarray/ChannelChoice.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/files/SafeFiles.h"
#include "platform/sys/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/System.h"


namespace {
// Starts and stops playback, passing the play object between the UI thread and the playback
// worker. PlayFrom seeks, settles the file and devices, checks format and end of file, and only
// then lets the worker run. StopPlayback parks the worker before it touches the file and returns
// to PlayTime. m_startingPlay covers the whole start, so each exit after it is set must clear it.
// For a followed file, reading the length again goes through both stop and play.
constexpr int kMp3FileType = 256;
// Stops a driver of the oldest system version stands before it must be restarted.
constexpr int kStopsBeforeUnstable = 300;
} // namespace

// Call this before using m_audio under a running playback. PlayFrom undoes it in reverse: worker
// resumed, then ticks on.
void CSndEditView::ParkPlayback()
{
    SetPlaybackTicks(0);
    PausePlaybackThread();
}

// Leaves a running take alone, unlike OnStop, which would end the recording.
void CSndEditView::StopPlaybackOnly()
{
    StopPlayback();
}

void CSndEditView::StopPlayback()
{
    // Stop calls this before it sets m_stopping; afterwards the call would return here and leave
    // playback running.
    if (m_stopping || m_startingRecord || m_fileState == 0)
        return;
    // The timer stays off until the last line sets it again, so a return added in between would
    // leave the form without ticks.
    StopTickTimer();
    if (m_isPlaying) {
        ParkPlayback();
        sys::Sleep(100);
        m_audio.StopPlaying();
        m_transport.SetPlaybackStopped();

        // Read before the seek changes it. When there is a current file, the later block replaces
        // this start with the position after the seek.
        const double t = m_audio.GetCurrentTime();
        m_audio.SeekToTime(PlayTime.load());
        m_position = static_cast<float>(m_audio.GetCurrentTime());
        m_playStart = t;

        ++m_playbackStopCount;
        // The test is "greater than", so the warning comes when the count reaches 301.
        if (m_osVersion.dwMajorVersion == 4 && m_playbackStopCount > kStopsBeforeUnstable) {
            WarningBox("Warning - The Windows sound card driver has become unstable.\nTamberlyn will now exit.  If you "
                       "start Tamberlyn again, it will return to where you left off.");
            m_lastFileClosed = 1;
            // Set before SavePreferences so that the start saved is the place after the seek.
            m_playStart = m_audio.GetCurrentTime();
            SavePreferences();
            platform::win::PostQuitMessage(0);
        }
    }
    if (!CurrentFilePath.IsEmpty()) {
        m_playStart = m_audio.GetCurrentTime();
        m_lastFile = CurrentFilePath;
    }
    m_isPlaying = 0;

    if (m_monitorMode == 1) {
        OnMonitorConfidence();
    } else if (m_readbackActive) {
        const int seconds = RereadGrowingFile();
        // Note times are in milliseconds: 90 seconds becomes 90000.
        m_notes.AddReadbackStoppedNote(static_cast<uint32_t>(seconds) * 1000u);
        RefreshNotesList();
        m_readbackActive = 0;
    }
    UpdateAllControls();

    if (EditionCode == EDITION_VANTREL) {
        ClearTypingState();
        RefreshLiveNotesIfChanged();
        // Closing the file loses the seek made above, so the position is set from PlayTime a
        // second time after the reopen.
        m_audio.CloseFile();
        m_audio.OpenFile(m_playFileName.str());
        if (m_followLive)
            m_audio.SetLengthFromFileSize(m_playFileName.str());
        m_audio.SeekToTime(PlayTime.load());
        m_position = static_cast<float>(m_audio.GetCurrentTime());
        m_playStart = PlayTime.load();
        ShowPlayPosition(m_position);
        SelectNoteAtPosition();
    }
    SetTimer(TIMER_UI_TICK, UiTimerMs);
}

void CSndEditView::OnPlay()
{
    PlayFrom(m_playStart);
}

void CSndEditView::PlayFrom(double seconds)
{
    if (m_pMonitorDlg)
        return;
    double x = seconds;
    // Zero means "play from where the file stands", not "go to the start": no seek is made.
    if (x != 0.0) {
        ShowPlayPosition(x);
        // A seek under a running playback: the worker lets go of the file first.
        const bool playing = m_isPlaying;
        if (playing)
            ParkPlayback();
        m_audio.SeekToTime(x);
        if (playing) {
            ResumePlaybackThread();
            SetPlaybackTicks(1);
        }
    }
    // With playback already running, the seek above was the whole job.
    if (m_isPlaying)
        return;
    m_startingPlay = 1;
    if (m_replaySeconds < 3.0)
        m_replaySeconds = 3.0;

    m_playFileName = ChannelPairFile(m_recordBaseName.str(), m_playChannelPair);
    // Without a file name there is nothing to open, so the start ends before any device is chosen.
    if (m_playFileName.IsEmpty()) {
        WarningBox("There is no file to play yet.");
        m_startingPlay = 0;
        return;
    }

    if (m_audio.GetFileName() != m_playFileName.str()) {
        // Taken before the reopen, so the side set afterwards is the one that was in force before
        // it.
        const int routing = m_playChannelSide;
        if (!ReopenFile(m_playFileName.GetString())) {
            m_startingPlay = 0;
            return;
        }
        m_audio.SetChannelMode(routing);
        if (x != 0.0) {
            // During a take the replay begins shortly before the recording point: at 100 seconds
            // with a replay of 3, x becomes 97.
            if (m_isRecording)
                x = CurrentTime.load() - m_replaySeconds;
            ReloadCurrentFile();
            ShowPlayPosition(x);
            m_audio.SeekToTime(x);
            m_playStart = x;
        }
    }
    // A nonzero result from the open is a failure and ends the start.
    if (m_audio.TestForReplay() && m_audio.OpenFileWithDialog()) {
        m_startingPlay = 0;
        return;
    }

    if (!SelectSoundDevices(1)) {
        m_startingPlay = 0;
        return;
    }
    // Three buffers of 250 ms give 0.75; dividing by 1000.0 keeps the fraction.
    PlayLatencySeconds = PlayBufferCount.load() * PlayBufferMs.load() / 1000.0;

    // The reload keeps the place by its frame and makes it the play start;
    // seeking to the start's seconds again would move a frame back.
    ReloadCurrentFile();

    const float rate = m_devices.playback.force44k ? 44100.0f : m_audio.GetSampleRate();
    // Despite the name, a nonzero answer means the format is not supported. Without a mixer the
    // check is skipped.
    if (m_pMixer
        && m_pMixer->IsOutputSupported(m_recordFormat.fileTypeCode, m_audio.GetChannels(), static_cast<int>(rate),
               m_audio.GetSampleWidth() * 8, m_pMixer->GetCurSoundOutID())) {
        WarningBox("Your currently selected sound card does not support playback of this type of audio file.");
        m_startingPlay = 0;
        return;
    }

    // While recording, the recorders keep still until playback runs.
    const bool recordingPaused = m_isRecording;
    // From here on a failed start must leave through failStart, or the record worker stays paused
    // and the take stands still.
    if (recordingPaused)
        PauseRecordThread();
    auto failStart = [&] {
        m_startingPlay = 0;
        if (recordingPaused)
            ResumeRecordThread();
    };

    CountSoundDevices();

    const double c = m_audio.GetCurrentTime();
    // The length is cut to whole seconds: 10.7 becomes 10, and 9.51 for an MP3 file. A position
    // past that value counts as the end.
    double d = static_cast<int>(m_audio.GetDuration());
    if (m_audio.GetFileType() == kMp3FileType)
        d -= 0.49;
    bool endOfFile = d < c;
    // Less than a second is left, as at 9.2 of 10. If undo is available and the position was not
    // moved, the last take is played from its start mark; otherwise this is the end, except in one
    // edition, which plays the rest.
    if (!endOfFile && d - c < 1.0) {
        if (m_enableUndo && !m_positionMoved && m_undoAvailable == 1) {
            if (m_audio.SeekToStartMark())
                ErrorBox("Error rewinding to last take!");
            UpdatePositionDisplay(1);
        } else if (EditionCode != EDITION_VANTREL) {
            endOfFile = true;
        }
    }
    if (endOfFile) {
        m_atEndOfFile = 1;
        UpdateStatusText();
        failStart();
        return;
    }
    m_atEndOfFile = 0;

    // m_readbackActive makes StopPlayback write the matching stop note, so it is cleared again if
    // Play fails.
    if (m_followLive && m_bSpeakers) {
        const int grown = RereadGrowingFile();
        m_notes.AddReadbackStartedNote(static_cast<uint32_t>(grown) * 1000u, static_cast<int>(c),
            m_stereoMixName.str());
        RefreshNotesList();
        m_readbackActive = 1;
    }
    if (RecordArrayGetRecordChannels() == 2)
        m_audio.SetChannelMode(m_playChannelSide);

    if (m_audio.Play()) {
        m_readbackActive = 0;
        failStart();
        return;
    }
    // The position is read before the worker takes the play object over.
    const double now = m_audio.GetCurrentTime();
    m_isPlaying = 1;
    ResumePlaybackThread();
    m_transport.SetPlaying();
    SetPlaybackTicks(1);
    if (recordingPaused)
        ResumeRecordThread();

    m_position = static_cast<float>(now);
    // A negative time is published as 0.0, because StopPlayback seeks to PlayTime.
    PlayTime = now < 0.0 ? 0.0 : now;
    ShowPlayPosition(now);
    UpdateAllControls();
    OnMixerControlChange(0, 0);
    m_startingPlay = 0;
}

// PlayFrom does not ask this, so playback during a take is possible even though the answer here is
// then no.
int CSndEditView::CanPlay()
{
    return !m_isPlaying && !m_isRecording && !m_followLive && !CurrentFilePath.IsEmpty() && m_transport.m_canPlay;
}

// During a take the length comes from the recorders, otherwise from the play object.
double CSndEditView::GetRecordingLength()
{
    if (EditionCode == EDITION_VANTREL && m_followLive) {
        // Reading the file again stops and restarts playback: only the UI
        // thread may; the ticker takes the length last read.
        if (!platform::win::OnUiThread())
            return m_followedLength.load();
        return RereadFollowedLength();
    }
    if (m_isRecording)
        return RecordArrayGetDuration();
    return m_audio.GetDuration();
}

// The position is saved before the close and restored after the new length is set. Sound that was
// running stops and starts again, so each call can interrupt playback.
double CSndEditView::RereadFollowedLength()
{
    const bool wasPlaying = m_isPlaying;
    if (wasPlaying)
        StopPlaybackOnly();
    const double pos = m_audio.GetCurrentTime();
    m_audio.CloseFile();
    m_audio.OpenFile(m_playFileName.str());
    // A file whose length cannot be read counts as 0 bytes.
    m_lastFileSize = static_cast<int64_t>(platform::FileLength(m_playFileName.str()).value_or(0));
    m_audio.SetLengthFromFileSize(m_playFileName.str());
    m_audio.SeekToTime(pos);
    const double duration = m_audio.GetDuration();
    // Stored for callers on other threads, which take this value instead of reading the file.
    m_followedLength = duration;
    // The slider works in whole seconds: 125.8 gives a range up to 125, while the caller gets the
    // full value.
    m_lengthSeconds = static_cast<int>(duration);
    m_sliderLine.SetRange(0, m_lengthSeconds);
    m_lineEnd = m_lengthSeconds;
    ShowPlayPosition(m_audio.GetCurrentTime());
    if (wasPlaying)
        OnPlay();
    return duration;
}
