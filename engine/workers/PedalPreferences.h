// The foot pedal's preferences as one value: the view keeps them, the Foot
// Pedal page edits them, the preferences file stores them and the live pedal
// reader publishes them to the ticker as one snapshot. The switches, modes and
// recording actions the ticker's poll acts on are its FootPedalSettings part.
#pragma once

#include "engine/workers/WorkerHost.h"

struct PedalPreferences : FootPedalSettings {
    // The three virtual pedal keys (indexes into the key table), used when no
    // USB pedal is present, and the Control and Shift each one needs.
    int virtualKeys = 1;
    int leftKey = 34;
    int centerKey = 15;
    int rightKey = 35;
    int centerCtrl = 1;
    int centerShift = 0;
    int leftCtrl = 1;
    int leftShift = 0;
    int rightCtrl = 1;
    int rightShift = 0;
    // Seconds of the rewind and fast-forward pedals and of the rewind after a
    // play-while-pressed stop.
    int rewindSeconds = 10;
    int forwardSeconds = 10;
    int autoRewindSeconds = 5;

    bool operator==(const PedalPreferences&) const = default;

    // The part of them the ticker's pedal poll acts on.
    const FootPedalSettings& PollSettings() const { return *this; }
};
