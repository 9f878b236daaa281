// The ticker's loop, its refresh post and its bounded stop.
#include "shell/ticker/CTamberlynUIThread.h"

#include "platform/sys/Clock.h"
#include "platform/win/Messages.h"

#include <system_error>

CTamberlynUIThread::~CTamberlynUIThread()
{
    EndThread();
}

void CTamberlynUIThread::SetView(ITickerView* view)
{
    m_pView = view;
    m_msgUpdate = RegisterWindowMessage("UPDATE_ME_BABY");
    m_window = view ? view->TickerWindow() : HWND {};
}

bool CTamberlynUIThread::CreateThread()
{
    if (m_thread.joinable())
        return false;
    m_stopped = 0;
    m_stopRequest = 0;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CTamberlynUIThread::Tick()
{
    ITickerView* view = m_pView;
    if (!view)
        return;
    if (m_recordingTicks.load())
        view->PollRecording();
    if (m_playbackTicks.load())
        view->PollPlayback();
    if (m_pedalPoll.load())
        view->PollFootPedal();
    // Read again after the polls: a poll that ended its transport stops the refresh too.
    if (m_recordingTicks.load() || m_playbackTicks.load())
        PostMessage(m_window, m_msgUpdate, 0, 0, PostCoalesce);
    if (m_oneShot.load() == 1)
        m_recordingTicks = 0;
}

int CTamberlynUIThread::Run()
{
    while (!m_stopped.load()) {
        Tick();
        sys::Sleep(static_cast<uint32_t>(m_intervalMs.load()));
        if (m_stopRequest.load()) {
            // The start mark goes before the loop reports its end, so a view
            // that saw the end may start a new ticker at once.
            if (m_pView)
                m_pView->TickerEnded();
            m_stopped = 1;
        }
    }
    return 0;
}

void CTamberlynUIThread::StopAndWait()
{
    m_stopRequest = 1;
    const uint64_t start = sys::NowMs();
    while (!m_stopped.load() && sys::NowMs() - start <= kStopWaitMs)
        sys::Sleep(1);
}

void CTamberlynUIThread::EndThread()
{
    m_stopRequest = 1;
    if (m_thread.joinable())
        m_thread.join();
}
