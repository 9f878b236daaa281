// The playback device: a sound device driven by polling. The caller starts a
// range of a source stream and then refills one finished buffer at a time;
// an installed routine may process every block before it is played.
// Included through sndxio.h; not to be included on its own.
#pragma once

#include "sndxio/stream.h"

struct AudioObjectPlayDevice; // one open playback device

// Processes a block of `count` samples of `source` in place: `samples` has room
// for at least four times `count` (five times on refills), so the routine may
// lengthen the block; it stores the number of samples it leaves in *outCount
// (its result is the routine's own status; playback does not act on it).
using AudioObjectPlayCallback
    = int (*)(AudioObject* source, int32_t* samples, int64_t count, int64_t* outCount);
// Called with (device, 12, user data) when playback reached its end.
using AudioObjectPlayCompletion = void (*)(AudioObjectPlayDevice* device, int code, void* userData);

// Buffer count (2 to 16, default 16) and length in milliseconds (default 250)
// of devices opened afterwards.
void AudioObjectPlaySetBufferCount(int count);
void AudioObjectPlaySetBufferMs(int milliseconds);

// Opens card `card` (100000: the default device) for the format into *device.
int AudioObjectPlayOpen(AudioObjectPlayDevice** device, const AudioObjectFormat* format,
    AudioObjectPlayCompletion completion, void* userData, int card);
void AudioObjectPlaySetCallback(AudioObjectPlayDevice* device, AudioObjectPlayCallback routine);
// Starts playing `source` from `start` seconds for `duration` seconds;
// *queued receives the samples taken from the source.
int AudioObjectPlayRange(
    AudioObjectPlayDevice* device, AudioObject* source, int64_t* queued, float start, float duration);
int AudioObjectPlayAll(AudioObjectPlayDevice* device, AudioObject* source, int64_t* queued);
// Refills and queues one finished buffer: 0, 12 at the end, or a code;
// *read receives the samples read from the source.
int AudioObjectPlayRefill(AudioObjectPlayDevice* device, int64_t* read);
int AudioObjectPlayReset(AudioObjectPlayDevice* device);
// The source's time in seconds at the frame the device is playing now (not the
// last one queued), into *seconds; QL_CALLER_ERROR and nothing stored before
// anything was written.
int AudioObjectPlayHeardSeconds(AudioObjectPlayDevice* device, double* seconds);
int AudioObjectPlayClose(AudioObjectPlayDevice* device);
// Converts `count` internal samples of `source` into the device's format.
int AudioObjectPlayConvertSamples(
    AudioObject* source, const int32_t* samples, void* deviceData, int64_t count, int flag24to16);
