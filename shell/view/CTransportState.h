// CTransportState: the four flags that decide which transport commands are
// enabled. The pedal poll reads them from its own thread, so they are atomic.
#pragma once

#include <atomic>

struct CTransportState {
    std::atomic<int> m_canRecord { 0 };
    std::atomic<int> m_canPlay { 0 };
    std::atomic<int> m_canStop { 0 };
    std::atomic<int> m_canPause { 0 };

    void Set(int canRecord, int canPlay, int canStop, int canPause)
    {
        m_canRecord = canRecord;
        m_canPlay = canPlay;
        m_canStop = canStop;
        m_canPause = canPause;
    }
    // Nothing enabled: how the view starts.
    void Clear() { Set(0, 0, 0, 0); }
};
