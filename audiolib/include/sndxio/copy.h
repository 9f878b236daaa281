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
// Merges two mono streams of equal length into the stereo `out` and then runs
// out's close routine (a file's final header). Block by block, a caller may
// merge each block into a fresh memory stream (as the playback chain does)
// and gather those; a memory output may also take further merges, which add
// to its end. A file output takes one merge only: it is finished by it, and a
// further merge into it is refused with 4 (caller error) and writes nothing,
// where it would have overwritten the samples after the header. To write a
// file block by block, gather the blocks in memory and write them, or write
// each merged block with AudioObjectWrite and finish the file once.
int AudioObjectMergeStereo(AudioObject* left, AudioObject* right, AudioObject* out);
