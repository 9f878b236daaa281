// The level arrays the meters read: entry 0 is playback (the inline chain),
// entries 0..6 the recorders of the record array. Each element is read and
// written on its own, 16 bits at a time.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int kLevelSlots = 7;

extern std::atomic<uint16_t> LevelLeftLatest[kLevelSlots];
extern std::atomic<uint16_t> LevelRightLatest[kLevelSlots];
extern std::atomic<uint16_t> LevelLeftNext[kLevelSlots];
extern std::atomic<uint16_t> LevelRightNext[kLevelSlots];
extern std::atomic<uint16_t> LevelLeft[kLevelSlots];
extern std::atomic<uint16_t> LevelRight[kLevelSlots];

// The meter value of a peak magnitude: one byte per sample keeps the top byte
// in the high byte, wider samples keep the top 16 bits; one less when not 0.
uint16_t LevelFromPeak(int64_t peak, int bytesPerSample);

// Peak magnitudes of the first two channels over `count` interleaved samples
// of `channels` channels (a single channel gives both). Wide enough that the
// most negative sample has a magnitude.
void PeakOfFirstTwoChannels(const int32_t* samples, int64_t count, int channels, int64_t* left, int64_t* right);
