// Peak limiter shared by the gain, filter and AGC blocks: every run of samples
// above the knee is remapped linearly so that its peak lands on the ceiling,
// then everything is clipped to the ceiling. A run still going on at the end of
// a block is held back (with every run that overlaps it on another channel)
// until it ends, up to QL_LIMITER_TAIL_FRAMES frames.
#include <algorithm>
#include <cstdlib>

#include "qldsp/limiterCore.h"
#include "utils/qlSimd.h"

namespace qldsp {

namespace {

int64_t Magnitude(int32_t v)
{
    return v < 0 ? -static_cast<int64_t>(v) : v;
}

// True when any channel of frame f is above its knee.
bool FrameAboveKnee(const LimiterSet& lim, const int32_t* s, int64_t f, int channels)
{
    for (int c = 0; c < channels; ++c)
        if (Magnitude(s[f * channels + c]) > lim[c].knee)
            return true;
    return false;
}

// Remaps the runs of one channel within frames [0, end). A run that starts at
// frame 0 continues a piece cut at the hold-back bound when the channel carries
// a peak; when cutAtEnd is set, a run reaching end is cut there and its peak is
// carried to the next piece.
void LimitRuns(AudioObjectLimiterState& lim, int32_t* s, int64_t end, int stride, bool cutAtEnd)
{
    int32_t carry = 0;
    int64_t f = 0;
    while (f < end) {
        if (Magnitude(s[f * stride]) <= lim.knee) {
            ++f;
            continue;
        }
        const int64_t start = f;
        int64_t peak = 0;
        while (f < end && Magnitude(s[f * stride]) > lim.knee) {
            peak = std::max(peak, Magnitude(s[f * stride]));
            ++f;
        }
        if (start == 0 && lim.carriedPeak > 0)
            peak = std::max<int64_t>(peak, lim.carriedPeak);
        if (cutAtEnd && f == end)
            carry = static_cast<int32_t>(std::min<int64_t>(peak, INT32_MAX));
        if (peak > lim.ceiling) {
            AudioObjectPeakLimiterCurve(s + start * stride, f - start, stride, lim.knee, lim.ceiling, peak);
            lim.limitedCount += f - start;
        }
    }
    if (end > 0)
        lim.carriedPeak = carry;
}

// True when any of count samples lies outside -limit..limit (limit 0 or
// more), over all channels at once. A sample is inside when, moved up by the
// limit, it is at most twice the limit as an unsigned value: one compare,
// and a largest value the compiler keeps in vector registers.
QL_AVX2_CLONES bool AnyBeyond(const int32_t* s, int64_t count, int32_t limit)
{
    const uint32_t shift = static_cast<uint32_t>(limit);
    uint32_t top = 0;
    for (int64_t i = 0; i < count; ++i)
        top = std::max(top, static_cast<uint32_t>(s[i]) + shift);
    return top > 2 * shift;
}

void Clip(int32_t* s, int64_t frames, int stride, int32_t ceiling)
{
    for (int64_t f = 0; f < frames; ++f)
        s[f * stride] = std::clamp(s[f * stride], -ceiling, ceiling);
}

// Every channel at once, when they share one ceiling: the samples in a row
// rather than one channel at a stride, so that the loop runs in vectors.
QL_AVX2_CLONES void ClipAll(int32_t* s, int64_t count, int32_t ceiling)
{
    for (int64_t i = 0; i < count; ++i)
        s[i] = std::clamp(s[i], -ceiling, ceiling);
}

} // namespace

void LimiterSetUp(
    AudioObjectLimiterState& limiter, int32_t knee, int32_t ceiling, int32_t* tail, int channels)
{
    limiter.knee = knee;
    limiter.ceiling = std::clamp(ceiling, 0, QL_FULL_SCALE_24);
    limiter.tailPending = 0;
    limiter.limitedCount = 0;
    limiter.tail = tail;
    limiter.tailStart = -1;
    limiter.tailLength = 0;
    limiter.carriedPeak = 0;
    limiter.channels = channels;
}

int64_t LimitBlock(const LimiterSet& lim, int32_t* s, int64_t frames, int channels)
{
    const int64_t held = lim[0].tailLength;
    for (int c = 0; c < channels; ++c)
        for (int64_t i = 0; i < held && lim[c].tail; ++i)
            s[i * channels + c] = lim[c].tail[i];

    // The trailing cluster: the frames at the end of the block where some
    // channel is above the knee. Runs inside it may still go on.
    int64_t start = frames;
    if (frames > 0 && FrameAboveKnee(lim, s, frames - 1, channels)) {
        start = frames - 1;
        while (start > 0 && FrameAboveKnee(lim, s, start - 1, channels))
            --start;
    }
    bool canHold = true;
    for (int c = 0; c < channels; ++c)
        canHold = canHold && lim[c].tail != nullptr;
    const int64_t bound = canHold ? QL_LIMITER_TAIL_FRAMES : 0;

    int64_t end = start; // frames [0, end) become final
    bool cut = false;
    if (start == frames) {
        end = frames;
    } else if (frames - start > bound) {
        // Too long to hold: final in whole pieces of the bound, counted from
        // the cluster's start so that the cut does not depend on block sizes.
        end = bound > 0 ? start + (frames - start) / bound * bound : frames;
        cut = true;
    }

    // Most blocks stay under every knee and ceiling: then there is no run
    // to remap and nothing to clip, and no peak is carried on.
    int32_t quiet = INT32_MAX;
    for (int c = 0; c < channels; ++c)
        quiet = std::min({ quiet, lim[c].knee, lim[c].ceiling });
    const bool untouched = quiet >= 0 && !AnyBeyond(s, end * channels, quiet);
    // Each channel's runs and clipping touch only its own samples, so the
    // channels may be clipped together after all their runs are remapped.
    bool oneCeiling = true;
    for (int c = 1; c < channels; ++c)
        oneCeiling = oneCeiling && lim[c].ceiling == lim[0].ceiling;
    for (int c = 0; c < channels; ++c) {
        AudioObjectLimiterState& l = lim[c];
        if (!untouched) {
            LimitRuns(l, s + c, end, channels, cut);
            if (!oneCeiling)
                Clip(s + c, end, channels, l.ceiling);
        } else if (end > 0) {
            l.carriedPeak = 0;
        }
        const int64_t tailFrames = frames - end;
        for (int64_t i = 0; i < tailFrames; ++i)
            l.tail[i] = s[(end + i) * channels + c];
        l.tailLength = static_cast<int32_t>(tailFrames);
        l.tailPending = tailFrames > 0;
        l.tailStart = start < frames ? static_cast<int32_t>(start) : -1;
    }
    if (!untouched && oneCeiling)
        ClipAll(s, end * channels, lim[0].ceiling);
    return end;
}

int64_t FlushTails(const LimiterSet& lim, int channels)
{
    const int64_t frames = lim[0].tailLength;
    for (int c = 0; c < channels; ++c)
        AudioObjectPeakLimiterFlush(&lim[c]);
    return frames;
}

} // namespace qldsp

void AudioObjectPeakLimiterCurve(
    int32_t* samples, int64_t frames, int stride, int32_t knee, int32_t ceiling, int64_t peak)
{
    // v -> knee + (v - knee) (ceiling - knee) / (peak - knee), truncated, in
    // integers: in floating point the peak can land one below the ceiling.
    // The product stays below 2^55 for any 32-bit sample and 24-bit ceiling.
    const int64_t k = knee;
    const int64_t span = peak - k;
    if (span <= 0)
        return;
    const int64_t rise = static_cast<int64_t>(ceiling) - k;
    auto remap = [&](int64_t magnitude) {
        const int64_t num = (magnitude - k) * rise;
        int64_t q = num / span;
        if (num < 0 && q * span != num)
            --q; // the result is positive: truncating it rounds down
        return static_cast<int32_t>(k + q);
    };
    for (int64_t f = 0; f < frames; ++f) {
        int32_t& v = samples[f * stride];
        if (v > knee)
            v = remap(v);
        else if (v < -knee)
            v = -remap(-static_cast<int64_t>(v));
    }
}

void AudioObjectPeakLimiterFlush(AudioObjectLimiterState* limiter)
{
    if (!limiter)
        return;
    const int64_t frames = limiter->tail ? limiter->tailLength : 0;
    if (frames > 0) {
        // The stream ends here: every run in the tail ends too.
        qldsp::LimitRuns(*limiter, limiter->tail, frames, 1, false);
        qldsp::Clip(limiter->tail, frames, 1, limiter->ceiling);
    }
    limiter->tailPending = 0;
    limiter->carriedPeak = 0;
}

int64_t AudioObjectPeakLimiter(
    AudioObjectLimiterState* limiters, int32_t* samples, int64_t count, int channels)
{
    if (!limiters || channels <= 0)
        return 0;
    const qldsp::LimiterSet set(limiters, sizeof(AudioObjectLimiterState));
    if (!samples)
        return qldsp::FlushTails(set, channels);
    // The block must have room for the held-back frames it starts with;
    // a shorter one is left alone rather than written past its end.
    const int64_t frames = count / channels;
    if (frames < limiters[0].tailLength)
        return 0;
    return qldsp::LimitBlock(set, samples, frames, channels) * channels;
}
