// The level arrays and the peak-to-level measure shared by playback and recording.
#include "engine/voiceboost/LevelArrays.h"

#include <cstdlib>

std::atomic<uint16_t> LevelLeftLatest[kLevelSlots];
std::atomic<uint16_t> LevelRightLatest[kLevelSlots];
std::atomic<uint16_t> LevelLeftNext[kLevelSlots];
std::atomic<uint16_t> LevelRightNext[kLevelSlots];
std::atomic<uint16_t> LevelLeft[kLevelSlots];
std::atomic<uint16_t> LevelRight[kLevelSlots];

uint16_t LevelFromPeak(int64_t peak, int bytesPerSample)
{
    // A 2-byte or wider stream with a peak of 2147483648 gives 32768, then 32767 after the
    // decrement. With one byte per sample the same peak gives 128, then 127, and the last shift
    // makes it 32512, so both results fit 16 bits.
    int64_t level = bytesPerSample == 1 ? peak >> 24 : peak >> 16;
    if (level != 0)
        --level;
    if (bytesPerSample == 1)
        level <<= 8;
    return static_cast<uint16_t>(level);
}

void PeakOfFirstTwoChannels(const int32_t* samples, int64_t count, int channels, int64_t* left, int64_t* right)
{
    *left = *right = 0;
    if (channels < 1)
        return;
    // The bound leaves out a trailing partial frame, so samples[i + 1] stays inside the buffer
    // when there are two channels or more.
    for (int64_t i = 0; i + channels <= count; i += channels) {
        const int64_t l = std::llabs(static_cast<int64_t>(samples[i]));
        if (l > *left)
            *left = l;
        if (channels > 1) {
            const int64_t r = std::llabs(static_cast<int64_t>(samples[i + 1]));
            if (r > *right)
                *right = r;
        }
    }
    if (channels == 1)
        *right = *left;
}
