// The playback channel choice of the view's channel combo: which channel pair
// and side an entry selects, the label shown beside the combo, and the side
// the Left/Right toggle moves to.
#pragma once

struct PlaybackChannelChoice {
    int pair = 0; // channel pair of a multichannel file
    int side = 0; // 0 stereo, 1 left, 2 right
};

// Entry 0 "Stereo", 1 "Left", 2 "Right", 3.. "Chan. 1".. "Chan. 12".
PlaybackChannelChoice ChannelChoiceForIndex(int index);
const char* ChannelLabelForIndex(int index);
// Right when the side is left, else left.
int ToggledChannelSide(int side);
