// The virtual mixer: one mixer for each device of the virtual sound card, its
// topology and values kept in a text file in the card's folder.
//
// State file: "mixer-input<n>.txt" for recording device n (from 1),
// "mixer-output<n>.txt" for playback device n. While it does not exist the
// mixer has its default topology (below) and nothing is written; the first
// change of a value writes the whole file. Every change writes a new file
// beside the old one and renames it over, so a reader never sees half a file.
// Another mixer object on the same file sees the change at its next read, and
// a watcher reports it.
//
// One statement a line; words are separated by blanks; a text is written in
// double quotes and holds no double quote and no control character; numbers
// are decimal or 0x hexadecimal; a line starting with '#' is a comment.
//
//   mixer "<name>"                        the mixer's name (at most 31 bytes);
//                                         the device's name when left out
//   destination <type> "<name>" <channels>   a destination line (component
//                                         type, name of at most 63 bytes,
//                                         1..8 channels)
//   source <type> "<name>"                a source of the last destination
//   control <kind> "<name>" <value>       a control of the last line:
//                                         kind volume, fader or peakmeter with
//                                         a value 0..65535, mute or onoff with
//                                         0 or 1
//   control <mux|mixer> "<name>" "<item>" <0|1> ...
//                                         a selection list of 1..32 items,
//                                         each a text and whether it is chosen
//   fail <call> <result>                  every such call fails with that
//                                         result: open, caps, line, controls,
//                                         get, set, texts
//
// Limits: 65536 bytes a file, 8 destinations, 32 sources a destination, 16
// controls a line; control names and item texts at most 63 bytes. A file that
// breaks any rule is malformed: opening the mixer fails with MixerResult::Error.
//
// Default topology. A recording device's mixer:
//   destination 0x7 "Recording Control" 2
//   control volume "Recording Volume" 49152
//   control mux "Recording Source" "Microphone" 1 "Line In" 0 "CD Audio" 0
//   source 0x1003 "Microphone" / control volume "Microphone Volume" 32768
//   source 0x1002 "Line In"    / control volume "Line In Volume" 32768
//   source 0x1005 "CD Audio"   / control volume "CD Audio Volume" 32768
// A playback device's mixer:
//   destination 0x4 "Speakers" 2
//   control volume "Master Volume" 49152
//   control mute "Master Mute" 0
//   source 0x1008 "Wave" / control volume "Wave Volume" 49152
#pragma once

#include <filesystem>

namespace sound::virtualmixer {

// The state file of the mixer of virtual device `device` (a device number).
std::filesystem::path StateFile(const std::filesystem::path& folder, bool input, int device);

} // namespace sound::virtualmixer
