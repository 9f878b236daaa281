// The ticker's foot-pedal poll: turns the pedal reader's events into playback
// commands and note actions, posted to the UI thread.
#pragma once

#include "engine/workers/WorkerHost.h"

// Pedal events of the reader.
enum PedalEvent {
    PEDAL_NONE = 0,
    PEDAL_CENTER_DOWN = 1,
    PEDAL_CENTER_UP = 4,
    PEDAL_LEFT = 5,
    PEDAL_RIGHT = 6,
};

// One poll (ticker thread, every 20 ms while the pedal poll is on).
void PollFootPedal(IFootPedalHost& host);
