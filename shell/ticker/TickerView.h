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

    // What the foot-pedal poll needs between idle ticks (ticker thread): a
    // descriptor that becomes readable when the pedal may have changed,
    // kPollEveryTick when the pedal must be read every tick, or
    // kNothingToWatch when no pedal can change.
    static constexpr int kPollEveryTick = -1;
    static constexpr int kNothingToWatch = -2;
    virtual int PedalWakeDescriptor() { return kPollEveryTick; }
    // The descriptor just given stayed quiet through a whole wait (ticker
    // thread): the pedal's keys are as they were last read, and a poll that
    // follows at once may take them without asking again.
    virtual void PedalQuiet() { }

    // The window "UPDATE_ME_BABY" is posted to (asked once, on the UI thread).
    virtual HWND TickerWindow() = 0;
    // The tick loop has ended (ticker thread): a new ticker may be started.
    virtual void TickerEnded() = 0;
};
