// What the ticker thread drives: the main view's three polls, the window its
// refresh goes to, and the view's start mark, cleared when the loop ends.
#pragma once

#include "platform/win/WinDefs.h"

class ITickerView {
public:
    virtual ~ITickerView() = default;

    // The polls, run on the ticker's thread.
    virtual void PollRecording() = 0;
    virtual void PollPlayback() = 0;
    virtual void PollFootPedal() = 0;

    // The window "UPDATE_ME_BABY" is posted to (asked once, on the UI thread).
    virtual HWND TickerWindow() = 0;
    // The tick loop has ended (ticker thread): a new ticker may be started.
    virtual void TickerEnded() = 0;
};
