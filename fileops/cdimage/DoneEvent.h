// CDoneEvent: the auto-reset event an unattended caller waits on while the CD
// image exporter runs without a window. The worker sets it from its thread;
// the waiting UI thread keeps handling its own messages meanwhile (the
// exporter's dialog timer runs on it), in a local event loop that the set
// ends.
#pragma once

#include <memory>

class CDoneEvent {
public:
    CDoneEvent();
    ~CDoneEvent();
    CDoneEvent(const CDoneEvent&) = delete;
    CDoneEvent& operator=(const CDoneEvent&) = delete;

    // Any thread.
    void Set();
    // The UI thread: returns once the event is set (at once when it already
    // is) and resets it.
    void Wait();
    // Takes the set state without waiting: true when it was set.
    bool TryWait();

    struct State;

private:
    std::shared_ptr<State> m_state;
};
