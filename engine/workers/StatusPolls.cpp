// The ticker's recording and playback polls, the handling of "STOP_RECORDING"
// on the UI thread and the CPU-load watchdog. The polls only read and set the
// shared values and post: every window change happens on the UI thread, and
// the level bars go through the windowing layer's cross-thread path.
#include <cmath>
#include <cstdio>

#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/recorder/RecordDiskFull.h"
#include "engine/voiceboost/LevelArrays.h"
#include "engine/workers/CAudioWorkers.h"
#include "engine/workers/WorkerGlobals.h"

namespace {
constexpr int kVantrelEdition = 15;
constexpr float kLowLevelDb = 50.0f;
constexpr int kCpuWarningBuffers = 11;
} // namespace

void CAudioWorkers::MeasureMeters()
{
    MeterLeftDb = MeterDb(LevelLeft[0].load());
    // With one channel measured the lower bar, the only one shown, follows it.
    if (m_fileFormatChannels.load() == 2)
        MeterRightDb = MeterDb(LevelRight[0].load());
    else
        MeterRightDb = MeterLeftDb.load();
}

void CAudioWorkers::PollRecording()
{
    if (m_stopRecordingPosted.load())
        return;
    m_recordPollBusy = 1;
    if (!m_isRecording.load()) {
        m_recordPollBusy = 0;
        return;
    }
    if (RecordingProblem.load()) {
        m_host->PostViewMessage("STOP_RECORDING");
        m_recordPollBusy = 0;
        m_stopRecordingPosted = 1;
        return;
    }
    if (m_stopping.load()) {
        m_recordPollBusy = 0;
        return;
    }
    const double now = m_host->RecordCurrentTime();
    CurrentTime = now;
    m_recordMs = static_cast<int>((now + 0.5) * 1000.0);
    if (m_host->RecordingLimitReached(now)) {
        RecordingProblem = 1;
        FileTooBig = 1;
        m_host->PostViewMessage("STOP_RECORDING");
        m_stopRecordingPosted = 1;
        m_recordPollBusy = 0;
        return;
    }
    if (m_host->SecondsRemaining() <= 1) {
        RecordingProblem = 1;
        FileTooBig = 1;
        m_host->PostViewMessage("STOP_RECORDING");
        m_stopRecordingPosted = 1;
    }
    MeasureMeters();
    const bool stereo = m_fileFormatChannels.load() == 2;
    const float left = MeterLeftDb.load();
    const float right = MeterRightDb.load();
    const auto allBelow = [&](float limit) { return left < limit && (!stereo || right < limit); };
    if (allBelow(kLowLevelDb)) {
        if (m_lowLevelSince.load() == 0)
            m_lowLevelSince = static_cast<int>(now);
    } else {
        m_lowLevelSince = 0;
    }
    if (allBelow(static_cast<float>(m_lowLevelDb.load()))) {
        if (m_highLevelSince.load() == 0)
            m_highLevelSince = static_cast<int>(now);
    } else {
        m_highLevelSince = 0;
    }
    m_host->PostViewMessage("UPDATE_RECORDINGUI");
    m_recordPollBusy = 0;
}

void CAudioWorkers::PollPlayback()
{
    if (m_isPlaying.load()) {
        const double t = m_host->PlayCurrentTime();
        double shown = t > PlayLatencySeconds.load() ? t : 0.0;
        if (m_host->MonitorMode() == 1)
            shown = m_host->RecordingLength() - m_host->ReplaySeconds();
        if (m_host->Edition() == kVantrelEdition)
            m_host->HandLiveNotesRefresh();
        if (shown < 0.0)
            shown = 0.0;
        PlayTime = std::trunc(shown);
        m_host->PostViewMessage("UPDATE_PLAYBACKUI");
    }
    MeasureMeters();
    m_host->SetLevelBars(MeterBarValue(MeterLeftDb.load()), MeterBarValue(MeterRightDb.load()));
    if (!m_isPlaying.load())
        m_host->PostViewMessage("STOP_PLAYBACK");
}

void CAudioWorkers::OnRecordingFailed()
{
    if (!RecordingProblem.load()) {
        m_host->OnStop();
        return;
    }
    if (FileTooBig.load()) {
        m_lastRecordError = FileTooBig.load();
        // The free space measured last may be older than the write that found the disk full.
        const bool diskFull = RecordDiskFull.load() != 0;
        m_host->OnStop();
        if (m_host->DiskSeconds() > 1 && !diskFull)
            m_host->WarningBox("Your file has become too large.  Recording has been stopped.\n"
                               "You may start recording to a new file name if you wish to continue.");
        else
            m_host->WarningBox("You are about to run out of disk space. Recording has been stopped.\n"
                               "(Delete some files and/or empty your Recycle Folder to free up more disk space.)");
        return;
    }
    // Only an overrun restarts the take: after a failed write or a full disk
    // another take would fail the same way. What was written stays.
    if (!RecordOverrun.load()) {
        m_host->OnStop();
        m_host->WarningBox("Recording failed! Make sure no other application is using the file.");
        return;
    }
    if (m_stopping.load())
        return;
    RecordOverrun = 0;
    m_host->OnStop();
    m_host->OnRecord();
    if (!m_isRecording.load())
        m_host->WarningBox("Recording failed! 'Buffer Overrun' errors have been encountered while making this "
                           "recording.\nRecording could not be automatically restarted.\n");
}

void CAudioWorkers::CheckCpuLoad(int n)
{
    if (n > m_cpuMaxBuffers)
        m_cpuMaxBuffers = n;
    if (n > m_cpuMaxSinceWarning)
        m_cpuMaxSinceWarning = n;
    if (n <= 0)
        return;
    m_cpuSum += n;
    ++m_cpuCount;
    m_cpuAverage = static_cast<int>(m_cpuSum / m_cpuCount);
    if (!m_cpuWatchdog || m_cpuMaxSinceWarning < kCpuWarningBuffers || m_cpuMaxSinceWarning >= CaptureBufferCount.load())
        return;
    char text[128];
    std::snprintf(text, sizeof text, "Warning: CPU near overload - System setup needs adjustment (%d).", m_cpuMaxSinceWarning);
    m_host->InsertNote(static_cast<int64_t>(CurrentTime.load() * 1000.0), text);
    m_cpuMaxSinceWarning = 0;
}
