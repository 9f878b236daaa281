// The sample-rate converter: one-shot conversion of a whole stream, and the
// chunked form that keeps its filter and unconsumed input in a state record
// between blocks.
// Included through sndxio.h; not to be included on its own.
#pragma once

#include "sndxio/stream.h"

struct AudioObjectResampleState; // made by the first chunked call, freed with AudioObjectResampleFreeState

// Converts all of `in` (mono or stereo) into `out` (mono or stereo) at
// `outRate`. *outCount receives the samples written; a non-zero *abort makes
// the input count as ended. Returns 0 (the end of the input is not an error),
// 4 for a null stream or arguments it refuses, 2 when memory runs out, or a
// read or write code.
int AudioObjectResample(AudioObject* in, AudioObject* out, int zeroCrossings, float cutoff, float outRate,
    float gain, int64_t* outCount, const int* abort);

// Converts the samples of the block `in` into `out`, keeping the filter and the
// input not yet consumed in *state (made when *state is null). A non-zero
// *abort marks the last block: the held-back input is converted and flushed.
int AudioObjectResampleChunked(AudioObject* in, AudioObject* out, int zeroCrossings, float cutoff,
    float outRate, float gain, const int* abort, AudioObjectResampleState** state);

// Designs the filter for converting `in` to `outRate` into `state`.
int AudioObjectResampleDesignFilter(
    AudioObject* in, AudioObjectResampleState* state, int zeroCrossings, float cutoff, float outRate);

// AudioObjectResampleFree frees the table and the rings a state holds;
// AudioObjectResampleFreeState frees them and the record. Both accept null.
void AudioObjectResampleFree(AudioObjectResampleState* state);
void AudioObjectResampleFreeState(AudioObjectResampleState* state);
