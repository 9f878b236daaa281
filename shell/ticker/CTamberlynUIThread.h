// CTamberlynUIThread: the ticker thread. Every 20 ms it runs the view's
// recording, playback and foot-pedal polls, as far as each is switched on, and
// posts one coalesced "UPDATE_ME_BABY" while recording or playback ticks run.
// While neither recording nor playback ticks run there is nothing to refresh:
// the loop then waits until a switch goes on, a stop is asked for or the pedal
// may have changed, instead of ticking every 20 ms.
#pragma once

#include "platform/win/WinDefs.h"
#include "shell/ticker/TickerView.h"

#include <atomic>
#include <cstdint>
#include <thread>

class CTamberlynUIThread {
public:
    // How long StopAndWait waits for the loop to end, in ms of the clock.
    static constexpr uint64_t kStopWaitMs = 3000;
    // How long switching a poll off waits for the poll in progress, in ms.
    static constexpr uint64_t kPollWaitMs = 2000;
    // The longest idle wait, in ms. Whatever changes what the pedal poll
    // needs wakes the loop; this bound only limits the delay of a change
    // that came without a wake.
    static constexpr int kIdleWaitMs = 30000;

    CTamberlynUIThread();
    // Asks the loop to end and joins the thread: the object never outlives it.
    ~CTamberlynUIThread();
    CTamberlynUIThread(const CTamberlynUIThread&) = delete;
    CTamberlynUIThread& operator=(const CTamberlynUIThread&) = delete;

    BOOL InitInstance() { return TRUE; }
    int ExitInstance() { return 0; }

    // The view whose polls run, and the id of "UPDATE_ME_BABY" (UI thread,
    // before the thread starts).
    void SetView(ITickerView* view);
    // Starts the thread running Run; false when no thread could be made.
    bool CreateThread();

    void StartRecordingTicks()
    {
        m_recordingTicks = 1;
        Wake();
    }
    void StartPlaybackTicks()
    {
        m_playbackTicks = 1;
        Wake();
    }
    // Ends an idle wait at once (any thread): called after a switch went on,
    // a stop was asked for, or the pedal's set-up changed.
    void Wake();
    // Switch a poll off and wait for one in progress to end (UI thread): after
    // the call the poll does not touch what the caller is about to change.
    // The wait lasts kPollWaitMs at most (a poll that waits on the UI thread
    // would otherwise never end): false then, the switch stays off and the
    // poll still running ends on its own.
    bool StopRecordingTicks();
    bool StopPlaybackTicks();

    // Asks the loop to end and waits for it at most kStopWaitMs; a time-out is
    // not reported.
    void StopAndWait();
    // Ends the thread: asks the loop to end and joins it (the loop's polls are
    // bounded, so this returns). Harmless when no thread runs.
    void EndThread();

    // One tick without its sleep: the polls that are on, then the refresh.
    void Tick();
    // The wait after a tick: the interval while recording or playback ticks
    // run or the pedal must be read every tick (and always on a test's clock,
    // which keeps time in step with its threads); otherwise a wait for a
    // wake, for the pedal's descriptor or for m_idleWaitMs, whichever is first.
    void WaitForNextTick();
    // The running wait of one interval, on the pedal's descriptor when it has
    // one (the real clock only).
    void SleepWatchingThePedal(ITickerView* view, int pedal, uint32_t interval);
    // The tick loop; returns when a stop was asked for.
    int Run();

    ITickerView* m_pView = nullptr;
    std::atomic<int> m_stopped { 0 };
    std::atomic<int> m_recordingTicks { 0 };
    std::atomic<int> m_playbackTicks { 0 };
    std::atomic<int> m_pedalPoll { 0 };
    UINT m_msgUpdate = 0;
    std::atomic<int> m_intervalMs { 20 };
    // The longest idle wait in ms (kIdleWaitMs; a test may wait longer).
    std::atomic<int> m_idleWaitMs { kIdleWaitMs };
    std::atomic<int> m_stopRequest { 0 };
    std::atomic<int> m_oneShot { 0 };
    // A recording or playback poll is running (ticker thread).
    std::atomic<int> m_inRecordingPoll { 0 };
    std::atomic<int> m_inPlaybackPoll { 0 };

private:
    // Waits until `inPoll` clears; false after kPollWaitMs.
    bool WaitForPollEnd(const std::atomic<int>& inPoll);

    HWND m_window;
    std::thread m_thread;
    // Written by Wake, read empty by the idle wait (-1 when none could be
    // made: the loop then ticks every interval).
    int m_wakeFd = -1;
};
