// The peak limiter over limiter records that sit at a fixed stride (alone in
// an array, or at the start of each gain, filter or AGC state).
#pragma once

#include <cstddef>
#include <cstdint>

#include "sndxio.h"

namespace qldsp {

class LimiterSet {
public:
    LimiterSet(AudioObjectLimiterState* first, size_t stride)
        : m_base(reinterpret_cast<char*>(first))
        , m_stride(stride)
    {
    }
    AudioObjectLimiterState& operator[](int channel) const
    {
        return *reinterpret_cast<AudioObjectLimiterState*>(m_base + m_stride * channel);
    }

private:
    char* m_base;
    size_t m_stride;
};

// Sets a limiter up; tail has room for QL_LIMITER_TAIL_FRAMES samples (or is null).
void LimiterSetUp(
    AudioObjectLimiterState& limiter, int32_t knee, int32_t ceiling, int32_t* tail, int channels);

// Limits a block of frames (the first limiters[0].tailLength of them are room
// for the tails) and returns how many frames at its start are final.
int64_t LimitBlock(const LimiterSet& limiters, int32_t* samples, int64_t frames, int channels);

// Flushes every channel's tail in place; returns the flushed frames.
int64_t FlushTails(const LimiterSet& limiters, int channels);

} // namespace qldsp
