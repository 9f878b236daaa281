// The two audio workers and their handshakes. A worker that sees its run flag
// publishes that it is busy (idle = 0) and only then re-reads the flag before
// it touches its device, so a pause that sees idle set knows the worker will
// not touch the device again until it is resumed, even when the idle flag was
// left over from an earlier request. A parked worker keeps idle set and blocks
// until a resume or an exit wakes it, so an idle program does not wake up
// every worker period.
#include "engine/workers/CAudioWorkers.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/recorder/RecordDiskFull.h"
#include "engine/workers/WorkerGlobals.h"
#include "platform/sys/Clock.h"

namespace {
// A worker that answers no pause or exit within this time is taken for hung.
constexpr uint64_t kHandshakeLimitMs = 2000;
// A resume waits this long at most for the worker to leave its parked state.
constexpr uint64_t kPlayResumeLimitMs = 201;
constexpr uint64_t kRecordResumeLimitMs = 1010;
constexpr int kOverrunStatus = QL_DROPPED_SAMPLES;
constexpr int kEndOfData = QL_END_OF_FILE;
constexpr int kNiceForRecording = -10;
} // namespace

CAudioWorkers::CAudioWorkers(IWorkerHost* host)
    : m_host(host)
{
}

CAudioWorkers::~CAudioWorkers()
{
    m_playThreadRun = 0;
    m_playThreadExit = 1;
    Wake(m_playWake);
    m_recordThreadRun = 0;
    m_recordThreadExit = 1;
    Wake(m_recordWake);
    Join(m_playThread);
    Join(m_recordThread);
}

void CAudioWorkers::Join(std::thread& thread)
{
    if (!thread.joinable())
        return;
    // A test's virtual clock must not wait for this thread while it waits for
    // the worker to end.
    sys::OutsideClock waiting;
    thread.join();
}

void CAudioWorkers::StartPlaybackThread()
{
    Join(m_playThread);
    m_playThreadRun = 0;
    m_playThreadIdle = 0;
    m_playThreadExit = 0;
    m_playThreadAlive = 0;
    m_playThread = std::thread([this] {
        // Named for whoever looks at the process's threads (top -H, /proc).
        pthread_setname_np(pthread_self(), "playback");
        PlaybackThread();
    });
}

void CAudioWorkers::StartRecordThread(bool highest)
{
    Join(m_recordThread);
    m_recordThreadRun = 0;
    m_recordThreadIdle = 0;
    m_recordThreadExit = 0;
    m_recordThreadAlive = 0;
    m_recordHighest = highest;
    m_recordThread = std::thread([this] {
        pthread_setname_np(pthread_self(), "record");
        RecordThread();
    });
}

void CAudioWorkers::Wake(std::atomic<uint32_t>& wake)
{
    wake.fetch_add(1);
    wake.notify_all();
}

void CAudioWorkers::Park(std::atomic<uint32_t>& wake, const std::atomic<int>& run, const std::atomic<int>& exit,
    const std::atomic<int>& periodMs)
{
    // The wake count is read before the flags: a Wake after this read changes
    // it, so the wait below cannot miss a flag set after the check.
    const uint32_t seen = wake.load();
    if (run.load() || exit.load() || !dynamic_cast<sys::SystemClock*>(&sys::CurrentClock())) {
        sys::Sleep(static_cast<uint32_t>(periodMs.load()));
        return;
    }
    wake.wait(seen);
}

bool CAudioWorkers::WaitFor(const std::atomic<int>& flag, int value, uint32_t pollMs, uint64_t limitMs)
{
    const uint64_t start = sys::NowMs();
    for (;;) {
        if (flag.load() == value)
            return true;
        if (sys::NowMs() - start > limitMs)
            return false;
        sys::Sleep(pollMs);
    }
}

void CAudioWorkers::PausePlaybackThread()
{
    m_playThreadRun = 0;
    if (!WaitFor(m_playThreadIdle, 1, sys::PollPeriodMs(), kHandshakeLimitMs))
        m_host->FatalHardwareError();
}

void CAudioWorkers::ResumePlaybackThread()
{
    m_playThreadRun = 1;
    Wake(m_playWake);
    WaitFor(m_playThreadIdle, 0, 1, kPlayResumeLimitMs);
}

void CAudioWorkers::ExitPlaybackThread()
{
    m_playThreadExit = 1;
    Wake(m_playWake);
    if (!WaitFor(m_playThreadAlive, 0, sys::PollPeriodMs(), kHandshakeLimitMs)) {
        m_host->FatalHardwareError();
        return;
    }
    Join(m_playThread);
}

void CAudioWorkers::PauseRecordThread()
{
    m_recordThreadRun = 0;
    if (!WaitFor(m_recordThreadIdle, 1, sys::PollPeriodMs(), kHandshakeLimitMs))
        m_host->FatalHardwareError();
}

void CAudioWorkers::ResumeRecordThread()
{
    m_recordThreadRun = 1;
    Wake(m_recordWake);
    WaitFor(m_recordThreadIdle, 0, sys::PollPeriodMs(), kRecordResumeLimitMs);
}

void CAudioWorkers::ExitRecordThread()
{
    m_recordThreadExit = 1;
    Wake(m_recordWake);
    if (!WaitFor(m_recordThreadAlive, 0, sys::PollPeriodMs(), kHandshakeLimitMs)) {
        m_host->FatalHardwareError();
        return;
    }
    Join(m_recordThread);
}

int CAudioWorkers::RecordThread()
{
    if (m_recordHighest) {
        // Only a process with the right may lower its nice value; without it
        // the worker records at normal priority.
        const auto tid = static_cast<id_t>(syscall(SYS_gettid));
        setpriority(PRIO_PROCESS, tid, kNiceForRecording);
    }
    m_recordThreadAlive = 1;
    for (;;) {
        while (m_recordThreadRun.load() && !m_recordThreadExit.load()) {
            m_recordThreadIdle = 0;
            if (!m_recordThreadRun.load() || m_recordThreadExit.load())
                break;
            if (!m_isRecording.load()) {
                sys::Sleep(RecordThreadSleepMs.load());
                continue;
            }
            const int count = m_recordFileCount.load();
            for (int card = 0; card < count; ++card) {
                if (!m_host->RecorderIsRecording(card))
                    continue;
                const int status = m_host->ServiceRecorder(card);
                if (status == 0)
                    continue;
                if (status == kOverrunStatus) {
                    // The worker stops at the first overrun, so each one is reported.
                    const std::string name = m_host->RecordDeviceName(card);
                    char text[512];
                    std::snprintf(text, sizeof text, "Buffer Overrun (%d bufffers) on card: %d (%s)",
                        m_host->RecorderCaptureBufferCount(card), card, name.c_str());
                    SetOverrunText(text);
                    m_host->Trace(text);
                    RecordOverrun = 1;
                } else {
                    m_host->Trace("\nnon-BufferOverrun error\n\n");
                    RecordOverrun = 0;
                    // A full disk ends the take as the free-space check does.
                    if (RecordDiskFull.load())
                        FileTooBig = 1;
                }
                RecordError = 1;
                RecordingProblem = 1;
                m_recordThreadRun = 0;
                break;
            }
            sys::Sleep(RecordThreadBusySleepMs.load());
        }
        m_recordThreadIdle = 1;
        Park(m_recordWake, m_recordThreadRun, m_recordThreadExit, RecordThreadSleepMs);
        if (m_recordThreadExit.load())
            break;
    }
    m_recordThreadAlive = 0;
    return RecordError.load() ? -1 : 0;
}

bool CAudioWorkers::WaitForPlayOut()
{
    const uint64_t waitMs = static_cast<uint64_t>(PlayLatencySeconds.load() * 1000.0);
    const uint64_t start = sys::NowMs();
    while (sys::NowMs() - start < waitMs) {
        if (!m_playThreadRun.load() || m_playThreadExit.load())
            return false;
        sys::Sleep(PlayThreadSleepMs.load());
    }
    return true;
}

int CAudioWorkers::PlaybackThread()
{
    m_playThreadAlive = 1;
    for (;;) {
        while (m_playThreadRun.load() && !m_playThreadExit.load()) {
            m_playThreadIdle = 0;
            if (!m_playThreadRun.load() || m_playThreadExit.load())
                break;
            const int status = m_host->ServicePlayback();
            if (status == kEndOfData) {
                if (WaitForPlayOut()) {
                    m_atEndOfFile = 1;
                    m_host->PostViewMessage("STOP_PLAYBACK");
                }
                break;
            }
            // Every failure but a stall ends playback as a lost device does.
            if (PlaybackStatusStops(status))
                m_host->PostViewMessage("STOP_PLAYBACK");
            sys::Sleep(PlayThreadBusySleepMs.load());
        }
        m_playThreadIdle = 1;
        Park(m_playWake, m_playThreadRun, m_playThreadExit, PlayThreadSleepMs);
        if (m_playThreadExit.load())
            break;
    }
    m_playThreadAlive = 0;
    return 0;
}
