// ExportThread: what every export job shares for running without windows: a
// worker thread (Running is set before it starts and the thread is joined),
// the cancel flag, the progress position, the status line and the failure box
// the caller shows when the run has ended. All of it is read from any thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class ExportThread {
public:
    ExportThread() = default;
    virtual ~ExportThread();
    ExportThread(const ExportThread&) = delete;
    ExportThread& operator=(const ExportThread&) = delete;

    // The whole run on the calling thread; its result.
    int Run();
    // The run on a thread of its own.
    void Start();
    void Join();
    bool Running() const { return m_running.load(); }
    void RequestCancel() { m_cancel = true; }
    bool Cancelled() const { return m_cancel.load(); }
    int Result() const { return m_result.load(); }

    int ProgressPosition() const { return m_progress.load(); }
    std::string StatusText() const;
    std::string FailureText() const;
    std::string FailureTitle() const;

protected:
    // The job itself, on the worker; the derived class's destructor must Join.
    virtual int Work() = 0;
    void SetStatus(const std::string& text);
    // Keeps the first failure of a run.
    void Fail(const std::string& text, const std::string& title);
    // A failed export: the box "Tamberlyn error" with the text, the status
    // "File creation failed."; the job's result 0.
    int FailRun(const std::string& text);
    // The run's end after the last piece: 0 with "Export cancelled." when it
    // was cancelled, else 1.
    int EndOfPieces();

    std::atomic<bool> m_cancel { false };
    std::atomic<int> m_progress { 0 };

private:
    void Reset();

    std::thread m_thread;
    std::atomic<bool> m_running { false };
    std::atomic<int> m_result { 0 };
    mutable std::mutex m_textLock;
    std::string m_status;
    std::string m_failure;
    std::string m_failureTitle;
};
