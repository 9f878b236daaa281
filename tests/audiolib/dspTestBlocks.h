// Runs a processing block over a signal cut into blocks of given sizes, each
// block a fresh memory stream, and gathers everything it writes.
#pragma once

#include <functional>
#include <random>
#include <vector>

#include "sndxioTestStreams.h"

namespace dsptest {

// One call of a block: in may be null on a flush-only call.
using BlockCall = std::function<int(AudioObject* in, AudioObject* out, int lastCall)>;

// Feeds the signal in pieces of the given frame counts (repeated in turn),
// the last piece with the last-call flag, and returns the output gathered.
inline std::vector<int32_t> RunInBlocks(const std::vector<int32_t>& signal, int channels, float rate,
    const std::vector<int64_t>& frames, const BlockCall& call)
{
    AudioObject* out = sndxiotest::MemWrite(rate, channels);
    const int64_t total = static_cast<int64_t>(signal.size()) / channels;
    int64_t at = 0;
    for (size_t k = 0; at < total; ++k) {
        const int64_t n = std::min(frames[k % frames.size()], total - at);
        std::vector<int32_t> piece(signal.begin() + at * channels, signal.begin() + (at + n) * channels);
        AudioObject* in = sndxiotest::MemRead(piece, rate, channels);
        at += n;
        EXPECT_EQ(call(in, out, at == total), 0);
        AudioObjectFree(in);
    }
    std::vector<int32_t> result = sndxiotest::Contents(out);
    AudioObjectFree(out);
    return result;
}

// The block sizes every block must be indifferent to, in frames.
inline const std::vector<std::vector<int64_t>>& BlockPatterns()
{
    // Empty blocks too: a call with nothing to read must change nothing.
    static const std::vector<std::vector<int64_t>> patterns
        = { { 1 }, { 7 }, { 256 }, { 4096 }, { 1, 4096, 7, 0, 300, 256, 2 } };
    return patterns;
}

inline std::vector<int32_t> Noise(int64_t samples, double amplitude, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-amplitude, amplitude);
    std::vector<int32_t> v(samples);
    for (auto& x : v)
        x = static_cast<int32_t>(u(rng));
    return v;
}

// Full-scale test signals: noise reaching both extremes, a square wave, DC.
inline std::vector<std::vector<int32_t>> FullScaleSignals(int64_t frames, int channels, float rate)
{
    std::vector<int32_t> noise = Noise(frames * channels, 2147483647.0, 3);
    noise[0] = INT32_MIN;
    noise[1] = INT32_MAX;
    std::vector<int32_t> square(frames * channels), dc(frames * channels, INT32_MAX - 5);
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            square[i * channels + c] = (static_cast<int64_t>(i * 2 * 30 / rate) % 2) ? INT32_MIN : INT32_MAX;
    return { noise, square, dc };
}

// No sample beyond 24-bit full scale, shifted into the 32-bit form.
inline void ExpectWithinFullScale(const std::vector<int32_t>& v, const char* what)
{
    for (size_t i = 0; i < v.size(); ++i)
        ASSERT_LE(std::abs(static_cast<int64_t>(v[i])), int64_t(QL_FULL_SCALE_24) << 8)
            << what << " at " << i;
}

} // namespace dsptest
