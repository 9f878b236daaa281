// Writing samples into streams, and the whole-stream operations built on
// reading and writing: copying with rate and channel conversion, copying a
// range, converting blocks through a persistent resampler state, appending,
// and splitting and merging stereo.
// Included through sndxio.h; not to be included on its own.
#pragma once

#include "sndxio/stream.h"

struct AudioObjectResampleState;

// Writes `count` internal samples; *written (may be null) receives how many
// reached the stream.
int AudioObjectWrite(AudioObject* stream, const int32_t* buffer, int64_t count, int64_t* written);
int AudioObjectWriteOne(AudioObject* stream, int32_t sample);

// The copies report progress through the output's progress routine and stop,
// without an error, when its cancel flag is set.
int AudioObjectCopy(AudioObject* in, AudioObject* out);
int AudioObjectConvert(AudioObject* in, AudioObject* out, AudioObjectResampleState** state);
int AudioObjectCopyRange(AudioObject* in, AudioObject* out, int64_t startFrame, int64_t frameCount);
int AudioObjectAppend(AudioObject* in, AudioObject* out);

int AudioObjectStereoToMono(AudioObject* in, AudioObject* out);
int AudioObjectMonoToStereo(AudioObject* in, AudioObject* out);
int AudioObjectSplitStereo(AudioObject* in, AudioObject* left, AudioObject* right);
int AudioObjectMergeStereo(AudioObject* left, AudioObject* right, AudioObject* out);
