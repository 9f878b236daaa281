// ProgressJob: the two long file operations of the file-processing dialog
// without any window: appending a file to a recording, and converting a
// recording into a new WAV file through the optional VoiceBoost stages. The
// streams are opened on the caller's thread (their boxes show there); the
// operation itself may run on a worker, reporting its bar positions atomically
// through a sink and stopping when asked from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/records/CVoiceBoost.h"
#include "sndxio.h"

enum ProgressOperation {
    PROGRESS_APPEND = 0,
    PROGRESS_WAV = 4,
};

// Told after every progress report, on the thread that runs the operation.
class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void ProgressReported() = 0;
};

class ProgressJob {
public:
    // Bar 1 follows an append in steps of 10 of 1000; bar 2 a conversion in
    // percent.
    static constexpr int kBar1Range = 1000;
    static constexpr int kBar1Step = 10;
    static constexpr int kBar2Range = 100;
    static constexpr int kBlockSamples = 4096;

    ProgressJob();
    ~ProgressJob();
    ProgressJob(const ProgressJob&) = delete;
    ProgressJob& operator=(const ProgressJob&) = delete;

    // ---- Settings, before the run
    int operation = PROGRESS_APPEND;
    std::string inputFileName;
    std::string outputFileName;
    std::string codecName = "8.5 Kbps Voice";
    int applyVoiceBoost = 0;
    int outputRate = 0;
    int sampleSizeCode = 0; // 1: 8-bit, else 16-bit
    int channelCode = 0;    // 1: mono, else stereo
    int micPlacement = 0;   // 0 close, 1 far
    int channelCopy = 0;    // 0 none, 1 left into right, 2 right into left
    int agcChannelFlag = 0;
    int monoMixOption = 0;

    void SetSink(IProgressSink* sink) { m_sink = sink; }
    // Reads the input; tests put a failing reader here.
    using ReadFunction = std::function<int(AudioObject*, int32_t*, int64_t, int64_t*)>;
    void SetReadFunction(ReadFunction read) { m_read = std::move(read); }

    // ---- Whole operations on one thread: open, run, close. Result 0 on
    // success (also after a stop), else a library code. An append that failed
    // or was stopped leaves the recording as it was before the run.
    int DoAppend();
    int DoConvertToWav();

    // ---- The same in phases, for a run on a worker: Open on the thread that
    // may show boxes, then Run and Close (any thread).
    int Open();
    int Run();
    int Close(int result);

    // After Close of an append that finished: puts the target back as it was
    // before the run (a Stop that came too late to stop it). 0 or a library code.
    int UndoFinishedAppend();

    // Any thread: sets the output stream's cancel flag and the stop flag.
    void RequestStop();
    bool StopRequested() const { return m_stop.load(); }

    // The library's progress routine of an append (a plain function: it finds
    // the run through CurrentProgressJob).
    static void ProgressCallback(float fraction, int code);
    void AppendProgress(double fraction);

    int Bar1Position() const { return m_bar1.load(); }
    int Bar2Position() const { return m_bar2.load(); }
    int Reports() const { return m_reports.load(); }

    // The message the failed open asks to be shown, once, titled "Tamberlyn
    // error"; empty when none.
    const std::string& FailureText() const { return m_failureText; }

    // Copies one channel of interleaved stereo onto the other: option 1 left
    // onto right, 2 right onto left. Samples of 1, 2 or 4 bytes.
    static void CopyChannel(void* samples, int64_t frames, int bytesPerSample, int option);

    // The conversion loop over the open streams, with the final gain and the
    // VoiceBoost switch.
    int ConvertLoop(float gain, int applyVoiceBoost);

private:
    int RunWhole();
    int OpenAppend();
    int OpenWav();
    void Report();
    void FreeStreams();
    // The VoiceBoost values of this run: the live set at the start with the
    // run's microphone placement, never written back.
    VoiceBoostValues RunVoiceBoostValues() const;

    IProgressSink* m_sink = nullptr;
    ReadFunction m_read;
    AudioObject* m_input = nullptr;
    // The output, shared with RequestStop under m_outputLock.
    AudioObject* m_output = nullptr;
    std::mutex m_outputLock;
    // The WAV is written beside its target and renamed into place.
    std::string m_tempPath;
    // What an append changes of its target besides the appended end: the
    // header at the start and the last bytes (a chunk after the samples), with
    // the length, put back when the append does not finish.
    struct AppendTargetSnapshot {
        bool taken = false;
        uint64_t length = 0;
        std::string head;
        uint64_t tailOffset = 0;
        std::string tail;
    };
    AppendTargetSnapshot m_appendTarget;
    bool TakeAppendTargetSnapshot();
    int RestoreAppendTarget();
    std::string m_failureText;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_bar1 { 0 };
    std::atomic<int> m_bar2 { 0 };
    std::atomic<int> m_reports { 0 };
    double m_lastFraction = 0.0;
};

// The run in progress (one at a time), for the library's progress routine.
extern std::atomic<ProgressJob*> CurrentProgressJob;
