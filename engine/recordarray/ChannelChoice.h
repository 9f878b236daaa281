// The playback channel choice of the view's channel combo and of the monitor
// dialog's channel list: the entries a recording of n stereo files offers,
// which channel pair, side, recorder and file an entry selects, the label
// shown beside the combo, and the side the Left/Right toggle moves to.
//
// A recording of n files is the stereo mix (recorder 0, the base file) and
// n - 1 array devices; array device k records channels 2k-1 and 2k into the
// base name with "(2k-1-2k)". Entry 0 "Stereo", 1 "Left" and 2 "Right" play
// the mix; "Chan. 2k-1" and "Chan. 2k" play the left and right side of device
// k's file.
#pragma once

#include <string>
#include <vector>

struct PlaybackChannelChoice {
    int pair = 0; // channel pair: 0 the mix, k array device k
    int side = 0; // 0 stereo, 1 left, 2 right
    int recorder = 0; // the record array's element that writes the pair's file
};

// "Stereo", "Left", "Right", then "Chan. 1" .. "Chan. 2(n-1)" for a recording
// of n stereo files (at most seven).
std::vector<std::string> ChannelComboEntries(int stereoFiles);
PlaybackChannelChoice ChannelChoiceForIndex(int index);
// The file that holds a channel pair of the recording named base.
std::string ChannelPairFile(const std::string& base, int pair);
const char* ChannelLabelForIndex(int index);
// Right when the side is left, else left.
int ToggledChannelSide(int side);
