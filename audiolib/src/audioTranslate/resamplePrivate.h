// The sample-rate converter's state record and its stream-free core: filter
// design, feeding input frames and producing output frames. The stream entry
// points in resample.cpp and the copy routines are built on it.
#pragma once

#include <cstdint>

#include "sndxio.h"

constexpr int QL_RESAMPLE_PHASES = 120; // table points per input sample
constexpr float QL_RESAMPLE_BETA = 6.8f; // Kaiser window parameter
constexpr int QL_RESAMPLE_RING = 1024; // input ring, samples per channel
constexpr int QL_RESAMPLE_OUT_BUFFER = 1024; // output buffer, samples
constexpr int QL_RESAMPLE_STAGING = 1024; // samples per input read
constexpr int QL_RESAMPLE_LOOKAHEAD = 128; // frames the chunked form keeps back for the next block
constexpr int QL_RESAMPLE_PROGRESS_FRAMES = 1000;
// The widest filter must fit in the look-ahead: input rate over output rate
// times the zero crossings may not exceed this.
constexpr float QL_RESAMPLE_MAX_DOWN = 24.0f;
// Output rate over input rate beyond this is refused as well.
constexpr float QL_RESAMPLE_MAX_UP = 64.0f;
constexpr int QL_RESAMPLE_LIVE_WAIT_MS = 10000; // how long an empty live input is retried

// Where converted samples go, and what the conversion polls while it runs.
struct AudioObjectResampleSink {
    int (*write)(void* context, const int32_t* samples, int64_t count); // returns a code
    void* context;
    const int32_t* cancel; // non-zero stops after the current frame; may be null
    AudioObjectProgressCallback progress; // may be null
    int64_t progressFrames; // input frames the progress fraction is taken of
};

struct AudioObjectResampleState {
    float inRate;
    float outRate;
    int32_t inChannels; // 1 or 2
    int32_t outChannels; // 1 or 2
    float gain;

    // Filter.
    float step; // table points the position advances per output frame
    int32_t stepInt;
    int32_t spacing; // table points between zero crossings of the sinc
    bool wholeStep; // taps are read directly, without interpolation
    int32_t tableLength;
    int32_t halfLength;
    float* table; // tableLength + 2 taps: a zero tap, the symmetric taps, a zero tap
    int32_t firstOffset; // input frame of the first tap slot, relative to the current frame
    int32_t tapCount; // tap slots per phase
    float* phaseTaps; // [phase][slot]: the tap at the phase's table point
    float* phaseSlopes; // [phase][slot]: difference to the next table point

    // Input rings, one per input channel, each stored twice over so that the
    // taps of one output frame always meet a contiguous run of samples.
    float* rings;
    int64_t written; // frames written into the rings (zeros after the end included)
    int64_t fed; // frames of real input received
    int64_t consumed; // current input frame
    double fraction; // position past the current frame, in table points (0 to 120)
    bool ended; // no more input will come: the tail is converted against zeros
    bool cancelled;
    bool live; // the input is a capture stream
    int32_t carry; // first sample of a frame split across two blocks
    int32_t carryCount;

    int32_t outBuffer[QL_RESAMPLE_OUT_BUFFER];
    int32_t outFill;
    int64_t outSamples; // samples delivered so far
    int64_t nextProgress;
};

// The Bessel function I0, by its power series in single precision.
float AudioObjectBesselI0(float x);

// Checks the rates, channels and filter arguments, then designs the filter and
// sets up an empty conversion in *state (whose previous contents are freed).
// Returns 0, 4 for arguments it refuses, 2 when memory runs out.
int AudioObjectResampleSetup(AudioObjectResampleState* state, float inRate, int inChannels, float outRate,
    int outChannels, int zeroCrossings, float cutoff, float gain);

// Hands `count` interleaved input samples to the conversion and converts every
// frame that may be consumed; a frame split across calls is kept. Returns 0 or
// the sink's write code.
int AudioObjectResamplePush(AudioObjectResampleState* state, const int32_t* samples, int64_t count,
    const AudioObjectResampleSink& sink);

// Marks the input as ended and converts the rest against zeros.
int AudioObjectResampleEnd(AudioObjectResampleState* state, const AudioObjectResampleSink& sink);

// Writes what the output buffer holds.
int AudioObjectResampleFlush(AudioObjectResampleState* state, const AudioObjectResampleSink& sink);

// The tap of the symmetric table at a signed table index (0 outside it).
float AudioObjectResampleTap(const AudioObjectResampleState* state, int64_t index);

// The one-shot conversion of at most `maxFrames` input frames from where the
// input stands (to its end when maxFrames is negative).
int AudioObjectResampleFrames(AudioObject* in, AudioObject* out, int zeroCrossings, float cutoff,
    float outRate, float gain, int64_t* outCount, const int* abort, int64_t maxFrames);
