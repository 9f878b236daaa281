// Processing blocks: mixing, gain, DC removal, filter buffer, peak limiter and automatic gain control.
// Included through sndxio.h; not to be included on its own.
//
// Every block reads one stream and writes another, once per buffer of audio.
// Its state is made by the first call (a null state pointer) and handed back on
// every later call; a last-call flag flushes what the block still holds and
// finishes the output. Gain, filter, limiter and AGC work at 24 bits (full
// scale 8388607); the streams carry 32-bit left-justified samples.
#pragma once

#include "sndxio/memory.h"
#include "sndxio/stream.h"

constexpr int32_t QL_FULL_SCALE_24 = 8388607;
constexpr int32_t QL_LIMITER_KNEE = 3355442; // 0.4 of full scale, truncated
// Most frames a limiter holds back per channel. A run above the knee that goes
// on longer is limited in pieces of this many frames.
constexpr int32_t QL_LIMITER_TAIL_FRAMES = 2048;

// Peak limiter of one channel. The gain, filter and AGC states start with one.
struct AudioObjectLimiterState {
    int32_t knee;
    int32_t ceiling; // 0 .. 8388607
    int32_t tailPending; // samples are held back from the previous block
    int64_t limitedCount; // samples remapped so far
    int32_t* tail; // held-back samples (24-bit), room for QL_LIMITER_TAIL_FRAMES; null holds nothing back
    int32_t tailStart; // first frame of the trailing run found in the last block, -1 for none
    int32_t tailLength; // held-back frames
    int32_t carriedPeak; // peak of a run cut at the hold-back bound, for the piece that follows; 0 for none
    int32_t channels; // channels of the state array this record belongs to
};

struct AudioObjectGainState {
    AudioObjectLimiterState limiter;
    int64_t samplesWritten; // samples written so far (all channels)
};

struct AudioObjectFilterState {
    AudioObjectLimiterState limiter;
    int32_t type; // 0 low-pass, 1 band-pass, 2 high-pass; others output 0
    float y1, y2;
    float c1, c2, b0;
    int64_t samplesWritten; // samples written so far (all channels)
};

// The leftover list holds one memory stream per input (or none); they belong
// to the state: free each with AudioObjectFree, then the list, then the state.
struct AudioObjectMixState {
    float gain;
    AudioObjectList* leftovers;
    int64_t samplesWritten; // samples written by the last call
};

struct AudioObjectAgcState {
    AudioObjectLimiterState limiter;
    double level;
    double detector;
    double levelCoef, levelCoefRest; // a and 1 - a
    double detectorCoef, detectorCoefRest; // b and 1 - b
    double threshold;
    int32_t fadeInDone;
    int64_t fadeInFrames; // frames of the start ramp, and frames ramped so far
    int64_t fadeInPosition;
    int64_t samplesProcessed; // samples written by the last call (all channels)
    float hfY1, hfY2, hfC1, hfC2, hfB0; // first-difference high-frequency detector
    double hfCoef, hfCoefRest; // h and 1 - h
    float hfLevel;
};

// Each returns 0 or a code. State arrays are one record per channel, made by
// the first call in one allocation: free them with AudioObjectDealloc.
int AudioObjectMixBuf(AudioObjectList* inputs, AudioObject* out, float gain, float* peak, int* clipped,
    AudioObjectMixState** state, int lastCall);
int AudioObjectGainBuf(
    AudioObject* in, AudioObject* out, float gain, AudioObjectGainState** state, int lastCall);
int AudioObjectFilterBuf(AudioObject* in, AudioObject* out, int type, float frequency, float q, float gain,
    AudioObjectFilterState** state, int lastCall);
// Several filter buffers over one input at once, each band with the
// arguments of AudioObjectFilterBuf but the input: every band's output, state
// and code (set by the call) are what AudioObjectFilterBuf would give it with
// a reader of its own over the same samples; the input is read once and the
// bands' sections run side by side. A band whose output is cancelled stops
// after its block as it would alone. Returns 0, or the first band's code that
// is not.
constexpr int QL_FILTER_MAX_BANDS = 4;
struct AudioObjectFilterBand {
    AudioObject* out;
    int type;
    float frequency, q, gain;
    AudioObjectFilterState** state;
    int code;
};
int AudioObjectFilterBufBands(AudioObject* in, AudioObjectFilterBand* bands, int count, int lastCall);
// dc carries one estimate from call to call, as a fraction of full scale: each
// channel starts from it and it ends as the mean over the channels.
int AudioObjectDcFilterBuf(AudioObject* in, AudioObject* out, float seconds, float* dc);
int AudioObjectAgcBuf(AudioObject* in, AudioObject* out, float levelTime, float thresholdFactor, float target,
    AudioObjectAgcState** state, int lastCall, const float* initialLevels, int separateChannels,
    float highCut, float expansion, float ceiling);

// Limits an interleaved block of count 24-bit samples in place. The first
// frames of the block are room for the held-back tails (limiters[0].tailLength
// frames), which are copied in; a new trailing run is moved into the tails.
// Returns the number of samples at the start of the block that are final;
// a block without room for the held-back frames is left alone (0).
// With null samples every tail is flushed in place (AudioObjectPeakLimiterFlush)
// and the number of flushed frames is returned.
int64_t AudioObjectPeakLimiter(
    AudioObjectLimiterState* limiters, int32_t* samples, int64_t count, int channels);
// Limits and clips one channel's tail as the end of its stream.
void AudioObjectPeakLimiterFlush(AudioObjectLimiterState* limiter);
// Remaps one run of frames (every stride-th sample) so that peak lands on the ceiling.
void AudioObjectPeakLimiterCurve(
    int32_t* samples, int64_t frames, int stride, int32_t knee, int32_t ceiling, int64_t peak);
