// The twelve VoiceBoost stages (pre-gain, DC removal, rumble, bass, first AGC,
// mid and high bands, mix, second AGC, low-pass, final gain) as one routine
// over one block, used by the inline chain and by the recording pump, each
// with its own states and its own differences in the arguments.
#pragma once

#include "engine/records/CVoiceBoost.h"
#include "sndxio.h"

// The stages' outputs, one memory write stream per stage.
enum VoiceBoostStageOutput {
    VB_OUT_PRE_GAIN,
    VB_OUT_DC,
    VB_OUT_RUMBLE,
    VB_OUT_BASS,
    VB_OUT_AGC1,
    VB_OUT_MID,
    VB_OUT_HIGH,
    VB_OUT_MIX,
    VB_OUT_AGC2,
    VB_OUT_LOW_PASS,
    VB_OUT_FINAL_GAIN,
    VB_OUT_COUNT
};

// The states the stages keep from block to block; each is made by its
// library stage on first use. The stage outputs are kept too: each is made
// once and emptied for every block, so that a run of blocks allocates its
// sample buffers only while they still grow.
struct VoiceBoostStageStates {
    AudioObjectGainState* preGain = nullptr;
    float dcEstimate = 0.0f;
    AudioObjectFilterState* rumble = nullptr;
    AudioObjectFilterState* bass = nullptr;
    AudioObjectAgcState* agc1 = nullptr;
    AudioObjectFilterState* mid = nullptr;
    AudioObjectFilterState* high = nullptr;
    AudioObjectMixState* mix = nullptr;
    float mixPeak = 0.0f;
    int mixClipped = 0;
    AudioObjectAgcState* agc2 = nullptr;
    AudioObjectFilterState* lowPass = nullptr;
    AudioObjectGainState* finalGain = nullptr;
    AudioObject* outputs[VB_OUT_COUNT] = {};
};

// What differs between the users of the stages.
struct VoiceBoostStageArgs {
    int lastCall = 0;
    int agcLink = 0;
    const float* agcLevels = nullptr; // six values, one per channel
    float hiGain = 0.0f; // high band left out of the mix unless above 0
    float lowPassCutoff = 0.0f;
    float finalGain = 1.0f;
    // Leaves the final gain stage (and its limiter) out when finalGain is 1.0:
    // the low-pass output is then the block's result.
    int skipUnityFinalGain = 0;
    float limiterCeiling = 0.0f;
    // The rumble frequency the rumble state was designed for: when the
    // parameter differs, the state is freed and this takes the new value.
    // Null: the rumble filter is never redesigned.
    float* rumbleBuiltWith = nullptr;
};

// Runs the stages on every sample of `input` (a memory stream of the working
// format: 4 bytes per sample), with the parameters `v`. On success *output is
// the memory write stream holding the final gain's samples of this block; it
// belongs to `states` and holds them until the next call or
// FreeVoiceBoostStageStates (the caller never frees it). Returns 0, 2 when a
// stream cannot be made, or the code of a stage that failed (*output null
// then).
int RunVoiceBoostStages(AudioObject* input, const VoiceBoostValues& v, const VoiceBoostStageArgs& args,
    VoiceBoostStageStates& states, AudioObject** output);

// Frees every state (the mix state's held-back streams first) and every kept
// stage output, and sets the pointers to null; the DC estimate, peak and clip
// count are left alone.
void FreeVoiceBoostStageStates(VoiceBoostStageStates& states);

// The memory write stream in `slot`, emptied for another block: its buffer
// stays as large as it has been, so a run of blocks does not grow and free it
// every time. A stream of another format than `format`, or none, is replaced
// by a new one. Null when a stream cannot be made (`slot` is then empty).
AudioObject* EmptiedMemWrite(AudioObject*& slot, const AudioObjectFormat* format);

// A memory read stream over what a memory write stream holds (null when it
// cannot be made). The write stream keeps the buffer.
AudioObject* ReopenForReading(AudioObject* written);
