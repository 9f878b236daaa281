// CTransportState: the four flags that decide which transport commands are
// enabled, and the presets the transport moves between. The pedal poll reads
// them from its own thread, so they are atomic.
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
    void SetPlaying() { Set(1, 0, 1, 1); }
    // Recording into a file that exists already.
    void SetRecording() { Set(0, 1, 1, 1); }
    void SetPlaybackStopped() { Set(1, 1, 0, 0); }
    void SetFileOpened() { Set(1, 1, 0, 0); }
    // A record start failed.
    void Reset() { Set(0, 0, 0, 0); }
};
