// The ticker's loop, its refresh post and its bounded stop.
#include "shell/ticker/CTamberlynUIThread.h"

#include "platform/sys/Clock.h"
#include "platform/win/Messages.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

CTamberlynUIThread::CTamberlynUIThread()
    : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CTamberlynUIThread::~CTamberlynUIThread()
{
    EndThread();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void CTamberlynUIThread::Wake()
{
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        // A full counter already wakes the wait: nothing is lost when this fails.
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

void CTamberlynUIThread::WaitForNextTick()
{
    const auto interval = static_cast<uint32_t>(m_intervalMs.load());
    // The switches are read before the wait: one that goes on after this read
    // comes with a Wake, which ends the wait at once.
    const bool ticking = m_recordingTicks.load() || m_playbackTicks.load();
    if (m_stopRequest.load() || !dynamic_cast<sys::SystemClock*>(&sys::CurrentClock())) {
        sys::Sleep(interval);
        return;
    }
    ITickerView* view = m_pView;
    const int pedal = m_pedalPoll.load() && view ? view->PedalWakeDescriptor() : ITickerView::kNothingToWatch;
    if (ticking) {
        SleepWatchingThePedal(view, pedal, interval);
        return;
    }
    if (m_wakeFd < 0 || pedal == ITickerView::kPollEveryTick) {
        sys::Sleep(interval);
        return;
    }
    pollfd watch[2] = { { m_wakeFd, POLLIN, 0 }, { pedal, POLLIN, 0 } };
    ::poll(watch, pedal >= 0 ? 2 : 1, m_idleWaitMs.load());
    uint64_t wakes = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &wakes, sizeof wakes);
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
        m_thread = std::thread([this] {
            pthread_setname_np(pthread_self(), "ticker");
            Run();
        });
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
    // The polls post the display, the meters and the refresh: the UI thread
    // is woken once for all of them.
    platform::win::PostingBatch batch;
    // The busy mark goes up before the switch is read, so a switch turned off
    // on the UI thread either stops this poll or is seen waiting for it.
    m_inRecordingPoll = 1;
    if (m_recordingTicks.load())
        view->PollRecording();
    m_inRecordingPoll = 0;
    m_inPlaybackPoll = 1;
    if (m_playbackTicks.load())
        view->PollPlayback();
    m_inPlaybackPoll = 0;
    if (m_pedalPoll.load())
        view->PollFootPedal();
    // Read again after the polls: a poll that ended its transport stops the refresh too.
    if (m_recordingTicks.load() || m_playbackTicks.load())
        PostMessage(m_window, m_msgUpdate, 0, 0, PostCoalesce);
    if (m_oneShot.load() == 1)
        m_recordingTicks = 0;
}

void CTamberlynUIThread::SleepWatchingThePedal(ITickerView* view, int pedal, uint32_t interval)
{
    if (pedal < 0 || !view) {
        sys::Sleep(interval);
        return;
    }
    // The interval is slept on the pedal's descriptor: a wait that ends with
    // nothing to read tells the pedal poll after it that the keys still hold,
    // which spares it a look at the connection at every tick.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
    pollfd watch { pedal, POLLIN, 0 };
    if (::poll(&watch, 1, static_cast<int>(interval)) == 0) {
        view->PedalQuiet();
        return;
    }
    // News came during the wait: the pedal poll reads it at the usual pace.
    std::this_thread::sleep_until(end);
}

int CTamberlynUIThread::Run()
{
    while (!m_stopped.load()) {
        Tick();
        WaitForNextTick();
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

bool CTamberlynUIThread::WaitForPollEnd(const std::atomic<int>& inPoll)
{
    const uint64_t start = sys::NowMs();
    while (inPoll.load()) {
        if (sys::NowMs() - start > kPollWaitMs)
            return false;
        sys::Sleep(1);
    }
    return true;
}

bool CTamberlynUIThread::StopRecordingTicks()
{
    m_recordingTicks = 0;
    return WaitForPollEnd(m_inRecordingPoll);
}

bool CTamberlynUIThread::StopPlaybackTicks()
{
    m_playbackTicks = 0;
    return WaitForPollEnd(m_inPlaybackPoll);
}

void CTamberlynUIThread::StopAndWait()
{
    m_stopRequest = 1;
    Wake();
    const uint64_t start = sys::NowMs();
    while (!m_stopped.load() && sys::NowMs() - start <= kStopWaitMs)
        sys::Sleep(1);
}

void CTamberlynUIThread::EndThread()
{
    m_stopRequest = 1;
    Wake();
    if (m_thread.joinable()) {
        // A test's virtual clock must not wait for this thread during the join.
        sys::OutsideClock waiting;
        m_thread.join();
    }
}
