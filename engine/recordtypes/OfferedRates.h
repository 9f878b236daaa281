// The sample rates the program records and writes at: what the sound devices
// offer, from the lowest recording type's rate up.
#pragma once

inline constexpr int kLowestOfferedRate = 8000;
inline constexpr int kHighestOfferedRate = 96000;
