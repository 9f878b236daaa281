// CAudioWorkers: the recording and playback worker threads the main view owns,
// the flags they are parked and released with, the pause/resume/exit
// handshakes, the ticker's recording and playback polls, the handling of
// "STOP_RECORDING" and the CPU-load watchdog.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "engine/workers/WorkerHost.h"

class CAudioWorkers {
public:
    explicit CAudioWorkers(IWorkerHost* host);
    // Asks both workers to leave and waits for them.
    ~CAudioWorkers();
    CAudioWorkers(const CAudioWorkers&) = delete;
    CAudioWorkers& operator=(const CAudioWorkers&) = delete;

    // Clears a worker's handshake flags and starts it parked. RecordThread
    // asks for a higher priority when `highest` is set (a lower nice value
    // where the system permits it; never a failure).
    void StartPlaybackThread();
    void StartRecordThread(bool highest);

    // Handshakes (UI thread). A pause or exit that the worker does not answer
    // within 2 s ends the program through the host's hardware error; a resume
    // waits a short while for the worker to start and never fails.
    void PausePlaybackThread();
    void ResumePlaybackThread();
    void ExitPlaybackThread();
    void PauseRecordThread();
    void ResumeRecordThread();
    void ExitRecordThread();

    // Status polls (ticker, every 20 ms).
    void PollRecording();
    void PollPlayback();
    // "STOP_RECORDING" on the UI thread: stop, explain and, after an overrun, record again.
    void OnRecordingFailed();
    // Timer 9 while recording: n is a recorder's capture buffer count of its last read.
    void CheckCpuLoad(int n);

    // Worker handshake flags.
    std::atomic<int> m_playThreadRun { 0 };
    std::atomic<int> m_playThreadIdle { 0 };
    std::atomic<int> m_playThreadExit { 0 };
    std::atomic<int> m_playThreadAlive { 0 };
    std::atomic<int> m_recordThreadRun { 0 };
    std::atomic<int> m_recordThreadIdle { 0 };
    std::atomic<int> m_recordThreadExit { 0 };
    std::atomic<int> m_recordThreadAlive { 0 };
    // Transport state (UI thread writes; workers and ticks read).
    std::atomic<int> m_isRecording { 0 };
    std::atomic<int> m_isPlaying { 0 };
    std::atomic<int> m_recordFileCount { 1 };
    std::atomic<int> m_stopping { 0 };
    // Element 1 of the view's file format: the capture's channels.
    std::atomic<int> m_fileFormatChannels { 1 };
    // Playback reached the end of the data (PlaybackThread).
    std::atomic<int> m_atEndOfFile { 0 };
    // The recording tick is running; "STOP_RECORDING" was posted already.
    std::atomic<int> m_recordPollBusy { 0 };
    std::atomic<int> m_stopRecordingPosted { 0 };
    // What the recording tick measured: the time in ms and the starts of the
    // low-level periods (0 while none runs), read by timer 9.
    std::atomic<int> m_recordMs { 0 };
    std::atomic<int> m_lowLevelSince { 0 };
    std::atomic<int> m_highLevelSince { 0 };
    std::atomic<int> m_lowLevelDb { 0 };
    // Why the last take stopped (FileTooBig's value when a limit stopped it).
    int m_lastRecordError = 0;
    // CPU watchdog (UI thread).
    int m_cpuWatchdog = 1;
    int m_cpuMaxBuffers = 0;
    int m_cpuMaxSinceWarning = 0;
    int64_t m_cpuSum = 0;
    int m_cpuCount = 0;
    int m_cpuAverage = 0;

    // The thread procedures; each returns its exit code.
    int RecordThread();
    int PlaybackThread();

private:
    // Wakes a parked worker: called after every write that may release it
    // (its run or exit flag set).
    static void Wake(std::atomic<uint32_t>& wake);
    // The parked worker's wait. When its run or exit flag is already set it
    // sleeps one worker period, as a running worker does between cycles.
    // Otherwise, on the system clock, it blocks until Wake; a test's clock
    // keeps time in step with its threads, so under one it sleeps a period.
    static void Park(std::atomic<uint32_t>& wake, const std::atomic<int>& run, const std::atomic<int>& exit,
        const std::atomic<int>& periodMs);
    // Polls until flag == value; false when more than limitMs passed.
    bool WaitFor(const std::atomic<int>& flag, int value, uint32_t pollMs, uint64_t limitMs);
    void MeasureMeters();
    // The end-of-data wait: the queued audio plays out, in poll-period slices
    // that watch the run and exit flags; false when a pause or exit cut it short.
    bool WaitForPlayOut();
    void Join(std::thread& thread);

    IWorkerHost* m_host;
    std::thread m_playThread;
    std::thread m_recordThread;
    std::atomic<bool> m_recordHighest { false };
    // Bumped by every Wake of the worker; a parked worker waits for a change.
    std::atomic<uint32_t> m_playWake { 0 };
    std::atomic<uint32_t> m_recordWake { 0 };
};
