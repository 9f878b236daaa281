// The worker thread, flags and texts of an export job.
#include "fileops/export/ExportThread.h"

// Runs a job's Work on the calling thread or on a worker, and passes its state out through atomics
// and mutex-guarded texts. Run and Start both join an earlier worker before resetting the flags,
// so two runs never overlap. Cancelling is cooperative: Work has to look at the flag, and
// EndOfPieces turns it into the result.
ExportThread::~ExportThread()
{
    Join();
}

void ExportThread::Reset()
{
    {
        std::lock_guard<std::mutex> hold(m_textLock);
        m_failure.clear();
        m_failureTitle.clear();
    }
    m_cancel = false;
    m_progress = 0;
}

int ExportThread::Run()
{
    Join();
    Reset();
    m_running = true;
    // Stored before m_running drops, so a caller that sees the run ended also reads its final
    // result. The worker in Start keeps the same order.
    m_result = Work();
    m_running = false;
    return m_result;
}

void ExportThread::Start()
{
    Join();
    // Everything is set before the thread starts: a cancel asked right after
    // Start is never lost.
    Reset();
    m_running = true;
    m_thread = std::thread([this] {
        m_result = Work();
        m_running = false;
    });
}

void ExportThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::string ExportThread::StatusText() const
{
    std::lock_guard<std::mutex> hold(m_textLock);
    return m_status;
}

std::string ExportThread::FailureText() const
{
    std::lock_guard<std::mutex> hold(m_textLock);
    return m_failure;
}

std::string ExportThread::FailureTitle() const
{
    std::lock_guard<std::mutex> hold(m_textLock);
    return m_failureTitle;
}

void ExportThread::SetStatus(const std::string& text)
{
    std::lock_guard<std::mutex> hold(m_textLock);
    m_status = text;
}

void ExportThread::Fail(const std::string& text, const std::string& title)
{
    std::lock_guard<std::mutex> hold(m_textLock);
    // Later failures are often consequences of the first, so text and title stay as first set
    // until Reset.
    if (m_failure.empty()) {
        m_failure = text;
        m_failureTitle = title;
    }
}

int ExportThread::FailRun(const std::string& text)
{
    Fail(text, "Tamberlyn error");
    SetStatus("File creation failed.");
    return 0;
}

int ExportThread::EndOfPieces()
{
    m_progress = 0;
    // A cancel that arrives after the last piece but before this check still makes the run return
    // 0.
    if (!m_cancel)
        return 1;
    SetStatus("Export cancelled.");
    return 0;
}
