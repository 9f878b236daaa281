// The inline VoiceBoost chain: the playback routine that makes speech clearer,
// changes the speed without changing the pitch and measures the playback
// level. One module-wide chain serves one playback or one export at a time;
// every call takes the chain's lock.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/records/CVoiceBoost.h"
#include "sndxio.h"

enum VoiceBoostBitrateClass {
    VB_BITRATE_LOW = 0,
    VB_BITRATE_MEDIUM = 1,
    VB_BITRATE_HIGH = 2,
};

// Stores the file's format and the chain settings; the chain rebuilds at its
// next buffer.
void SetInlineVoiceBoostParams(float rate, int channels, int bytesPerSample, int agcLink, int bitrateClass);

// The playback routine (AudioObjectPlayCallback): `samples` holds `count`
// interleaved 32-bit samples of the stream's format and has room for four
// times as many; on return it holds *outCount processed samples, never more
// than four times `count` and always whole frames of the output. What does not
// fit is kept and comes first in the next buffer. Returns 0, 2 when the chain
// cannot be built or a stream cannot be made (*outCount untouched), or the
// code of a failed split, pitch/time, merge or conversion call.
int InlineVoiceBoostProcess(AudioObject* stream, int32_t* samples, int64_t count, int64_t* outCount);

// Rebuilds the module state: 0, or 2 when a format cannot be made.
int InlineVoiceBoostInit();
// Frees every state and buffer of the chain.
void FreeInlineVoiceBoost();
// Moves the playback meters one stage and puts the levels of this buffer in.
void InlineVoiceBoostLevels(AudioObject* stream, const int32_t* samples, int64_t count);

// The high-band gain and low-pass cutoff a bit-rate class selects.
void SelectBitrateClassValues(const VoiceBoostValues& v, int bitrateClass, float* hiGain, float* lowPassCutoff);

// Test hook: called once for every buffer with the values all its stages read.
void SetInlineVoiceBoostSnapshotHook(std::function<void(const VoiceBoostValues&)> hook);
