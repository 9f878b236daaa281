// The inline VoiceBoost chain: module state, rebuild, the per-buffer routine
// (levels, VoiceBoost stages, speed stage, conversion) and the playback levels.
#include "engine/voiceboost/InlineVoiceBoost.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/voiceboost/LevelArrays.h"
#include "engine/voiceboost/VoiceBoostStages.h"

namespace {

// Passes each playback buffer through filters, speed change and rate conversion, in place in the
// caller's samples. One static Chain, guarded by its lock, holds the formats, filter states and
// leftover output between buffers. SetInlineVoiceBoostParams only stores the wanted output and
// asks for a rebuild; the next InlineVoiceBoostProcess call builds the chain from the actual
// stream. The values come from one snapshot of LiveVoiceBoost, and InlineVoiceBoost remembers what
// the filters were built with, so a difference between the two shows which state has to be
// dropped.
constexpr float kInitialAgcLevel = 0.153649f / 256.0f;
constexpr int kPitchWindow = 1024;
constexpr int kPitchWindowType = 1;
constexpr float kFinalGain = 1.0f;
// The routine never writes more than this many times the samples it was given:
// the playback device's buffer has that much room.
constexpr int64_t kMaxGrowth = 4;

struct Params {
    // Starts at 1 so that the first buffer builds the chain.
    int rebuild = 1;
    float rate = 22050.0f;
    int channels = 2;
    int bytesPerSample = 1;
    int agcLink = 0;
    int bitrateClass = VB_BITRATE_LOW;
};

// The memory write streams the chain fills for each buffer, kept from buffer
// to buffer and emptied for each (a buffer allocated and freed per refill
// makes the heap grow and shrink in the audio path).
enum Scratch { kInput, kPartLeft, kPartRight, kScaledLeft, kScaledRight, kMerged, kConverted, kScratchCount };

// Everything below the lock is touched only while it is held, apart from the destructor. The chain
// owns its formats, states and scratch streams.
struct Chain {
    std::mutex lock;
    Params params;
    // The work format has the stream's rate and channels in 4-byte samples; the output format has
    // the requested rate and channels in 2-byte samples.
    AudioObjectFormat* work = nullptr;
    AudioObjectFormat* output = nullptr;
    AudioObjectFormat* mono2 = nullptr;
    AudioObjectFormat* mono4 = nullptr;
    // The speed stage's stereo result, made on first use and again when the
    // stream's rate or the output's channels change.
    AudioObjectFormat* merged = nullptr;
    // The rate before any half-speed doubling, needed to put the output format back.
    float savedOutputRate = 0.0f;
    int halfSpeedDoubled = 0;
    int16_t streamChannels = 0;
    int64_t streamSamples = 0;
    float streamRate = 0.0f;
    VoiceBoostStageStates stages;
    // Running levels that carry over from buffer to buffer; InitLocked sets them back to the
    // starting level.
    float agcLevels[6] = {};
    float hiGain = 0.0f;
    float lowPassCutoff = 0.0f;
    float rumbleBuiltWith = 0.0f;
    // One state per channel, as each channel has a history of its own.
    AudioObjectPitchTimeState* pitch[2] = {};
    AudioObjectResampleState* resampler = nullptr;
    AudioObject* scratch[kScratchCount] = {};
    // What the last buffer produced, kept for its room.
    std::vector<int32_t> produced;
    // Output that did not fit the caller's buffer, played first next time.
    std::vector<int32_t> carry;
    std::function<void(const VoiceBoostValues&)> hook;

    ~Chain();
};

Chain& TheChain()
{
    // Built on first use, which the language makes safe between threads, and destroyed at program
    // exit.
    static Chain chain;
    return chain;
}

// Clears the caller's pointer as well, so when InitLocked fails halfway the formats not yet remade
// are null and not dangling.
void FreeFormat(AudioObjectFormat*& f)
{
    AudioObjectFormatFree(f);
    f = nullptr;
}

// Gives null both when the allocation fails and when the values are refused, so callers need a
// single test.
AudioObjectFormat* NewFormat(float rate, int bytes, int channels)
{
    AudioObjectFormat* f = AudioObjectFormatNew();
    if (f && AudioObjectFormatSet(f, rate, bytes, QL_STYLE_SIGNED, channels) != QL_SUCCESS) {
        AudioObjectFormatFree(f);
        return nullptr;
    }
    return f;
}

void FreePitch(Chain& c)
{
    for (AudioObjectPitchTimeState*& p : c.pitch) {
        if (p) {
            // The buffers inside the state go first, as they can no longer be reached once the
            // state itself is freed.
            AudioObjectPitchTimeBufDestroy(p);
            AudioObjectDealloc(p, __FILE__);
        }
        p = nullptr;
    }
}

// Drops what depends on the audio so far, including output not yet played. The formats and
// parameters stay, and the destructor frees the formats itself.
void FreeLocked(Chain& c)
{
    FreeVoiceBoostStageStates(c.stages);
    FreePitch(c);
    AudioObjectResampleFreeState(c.resampler);
    c.resampler = nullptr;
    for (AudioObject*& s : c.scratch) {
        AudioObjectFree(s);
        s = nullptr;
    }
    c.produced = {};
    c.carry.clear();
    // Clearing alone would keep the vector's memory.
    c.carry.shrink_to_fit();
}

Chain::~Chain()
{
    FreeLocked(*this);
    FreeFormat(work);
    FreeFormat(output);
    FreeFormat(mono2);
    FreeFormat(mono4);
    FreeFormat(merged);
}

// Rebuilds from nothing, so filter history and carried output are lost. Without a stream the
// requested parameters stand in for its rate and channels. After a failure some formats are null;
// ProcessLocked then leaves the rebuild flag set, and the next buffer tries again.
int InitLocked(Chain& c, AudioObject* stream)
{
    FreeLocked(c);
    c.stages = {};
    FreeFormat(c.work);
    FreeFormat(c.output);
    FreeFormat(c.mono2);
    FreeFormat(c.mono4);
    FreeFormat(c.merged);
    const float streamRate = stream ? AudioObjectGetRate(stream) : c.params.rate;
    const int streamChannels = stream ? AudioObjectGetChannels(stream) : c.params.channels;
    c.work = NewFormat(streamRate, 4, streamChannels);
    c.output = NewFormat(c.params.rate, 2, c.params.channels);
    if (!c.work || !c.output)
        return QL_OUT_OF_MEMORY;
    c.savedOutputRate = c.params.rate;
    c.halfSpeedDoubled = 0;
    c.mono2 = NewFormat(streamRate, 2, 1);
    c.mono4 = NewFormat(streamRate, 4, 1);
    if (!c.mono2 || !c.mono4)
        return QL_OUT_OF_MEMORY;
    std::fill(std::begin(c.agcLevels), std::end(c.agcLevels), kInitialAgcLevel);
    return QL_SUCCESS;
}

// Puts `produced` after what was carried over into the caller's buffer: at
// most `limit` samples, whole frames of `channels`; the rest is carried.
int64_t Emit(Chain& c, std::vector<int32_t>& produced, int32_t* samples, int64_t limit, int channels)
{
    // The older samples go in front to keep the sound in order. With 100 carried, 4000 new and a
    // limit of 4000, the call gives out 4000 and carries the last 100.
    if (!c.carry.empty()) {
        produced.insert(produced.begin(), c.carry.begin(), c.carry.end());
        c.carry.clear();
    }
    const int64_t frame = std::max(channels, 1);
    int64_t n = std::min<int64_t>(static_cast<int64_t>(produced.size()), limit);
    // Cutting inside a frame would swap the channels from the next buffer on: 4001 stereo samples
    // give 4000 and carry one.
    n -= n % frame;
    // Nothing made yet (a speed stage still filling its first frames) is a
    // null buffer, which memcpy must not be given even for no bytes.
    if (n > 0)
        std::memcpy(samples, produced.data(), static_cast<size_t>(n) * sizeof(int32_t));
    c.carry.assign(produced.begin() + n, produced.end());
    return n;
}

// Every sample a memory write stream holds, as 32-bit samples.
int ReadAll(AudioObject* written, std::vector<int32_t>& into)
{
    sndxio::Stream reader { ReopenForReading(written) };
    if (!reader)
        return QL_OUT_OF_MEMORY;
    into.resize(static_cast<size_t>(std::max<int64_t>(AudioObjectGetSamples(reader.get()), 0)));
    int64_t got = 0;
    int code = into.empty() ? QL_SUCCESS : AudioObjectRead(reader.get(), into.data(), static_cast<int64_t>(into.size()), &got);
    into.resize(static_cast<size_t>(got));
    // A short read keeps only what arrived, and reaching the end is success because the whole
    // stream was asked for.
    return code == QL_END_OF_FILE ? QL_SUCCESS : code;
}

// The streams of one buffer: the chain's scratch streams, emptied, and the
// readers over them, freed when the buffer is done.
struct BufferStreams {
    // Must be destroyed before the chain's scratch streams are, since its readers work over them.
    Chain& chain;
    std::vector<AudioObject*> all;
    explicit BufferStreams(Chain& c)
        : chain(c)
    {
    }
    BufferStreams(const BufferStreams&) = delete;
    BufferStreams& operator=(const BufferStreams&) = delete;
    ~BufferStreams()
    {
        for (AudioObject* s : all)
            AudioObjectFree(s);
    }
    // Takes ownership either way: a stream in error is freed at once and reported as null.
    AudioObject* Keep(AudioObject* s)
    {
        if (s && AudioObjectGetError(s) == QL_SUCCESS) {
            all.push_back(s);
            return s;
        }
        AudioObjectFree(s);
        return nullptr;
    }
    // The stream belongs to the chain's slot and is not added to the list, so it outlives the
    // buffer and is reused by the next.
    AudioObject* New(Scratch slot, const AudioObjectFormat* f) { return EmptiedMemWrite(chain.scratch[slot], f); }
    AudioObject* Reader(AudioObject* written) { return Keep(ReopenForReading(written)); }
};

// The speed stage: split, pitch/time per channel, merge. *out receives the
// stream to convert; the result is the last library call's.
int SpeedStage(Chain& c, const VoiceBoostValues& v, AudioObject* source, BufferStreams& bs, AudioObject** out)
{
    *out = nullptr;
    AudioObject* reader = bs.Reader(source);
    AudioObject* parts[2] = { bs.New(kPartLeft, c.mono4), bs.New(kPartRight, c.mono4) };
    if (!reader || !parts[0] || !parts[1])
        return QL_OUT_OF_MEMORY;
    const bool stereo = c.streamChannels == 2;
    // A mono stream uses only the left part; the right one stays empty and is not read.
    int status = stereo ? AudioObjectSplitStereo(reader, parts[0], parts[1]) : AudioObjectCopy(reader, parts[0]);

    const int mode = v.m_speedMode;
    const float factor = mode == VB_SPEED_SLOW ? v.m_slowDown : mode == VB_SPEED_FAST ? v.m_speedUp : 1.0f;
    const float builtFactor = mode == VB_SPEED_SLOW ? InlineVoiceBoost.m_slowDown.load()
        : mode == VB_SPEED_FAST                     ? InlineVoiceBoost.m_speedUp.load()
                                                    : 1.0f;
    // The pitch states fit one mode and factor. Only the factor of the current mode counts, so
    // changing the fast speed while playing slowly keeps the states and causes no break in the
    // sound.
    if (mode != InlineVoiceBoost.m_speedMode.load() || factor != builtFactor) {
        FreePitch(c);
        if (mode == VB_SPEED_SLOW)
            InlineVoiceBoost.m_slowDown = factor;
        else if (mode == VB_SPEED_FAST)
            InlineVoiceBoost.m_speedUp = factor;
        InlineVoiceBoost.m_speedMode = mode;
    }

    AudioObject* scaled[2] = {};
    for (int i = 0; i < (stereo ? 2 : 1); ++i) {
        AudioObject* in = bs.Reader(parts[i]);
        scaled[i] = bs.New(i == 0 ? kScaledLeft : kScaledRight, c.mono2);
        if (!in || !scaled[i])
            return QL_OUT_OF_MEMORY;
        // The state is passed by address and kept in the chain, so the next buffer continues where
        // this one stopped.
        status = AudioObjectPitchTimeBuf(in, scaled[i], 1.0, factor, kPitchWindow, kPitchWindowType, &c.pitch[i]);
    }
    if (!stereo) {
        *out = scaled[0];
        return status;
    }
    // Freed here, the format is made again just below with the new rate or channels. The merged
    // stream keeps the stream's rate, as the change to the output rate comes later.
    if (c.merged && (c.merged->rate != c.streamRate || c.merged->channels != c.params.channels))
        FreeFormat(c.merged);
    if (!c.merged)
        c.merged = NewFormat(c.streamRate, 2, c.params.channels);
    AudioObject* merged = c.merged ? bs.New(kMerged, c.merged) : nullptr;
    AudioObject* left = bs.Reader(scaled[0]);
    AudioObject* right = bs.Reader(scaled[1]);
    if (!merged || !left || !right)
        return QL_OUT_OF_MEMORY;
    status = AudioObjectMergeStereo(left, right, merged);
    *out = merged;
    return status;
}

int ProcessLocked(Chain& c, AudioObject* stream, int32_t* samples, int64_t count, int64_t* outCount)
{
    c.streamChannels = static_cast<int16_t>(AudioObjectGetChannels(stream));
    c.streamSamples = AudioObjectGetSamples(stream);
    c.streamRate = AudioObjectGetRate(stream);

    // Every stage of this buffer reads these values: taken once, clamped here,
    // and never written back into the live record.
    VoiceBoostValues v = LiveVoiceBoost.Snapshot();
    CVoiceBoost::ClampSnapshot(v);
    // The hook sees the clamped values before any stage has used them.
    if (c.hook)
        c.hook(v);

    if (c.params.rebuild) {
        if (const int code = InitLocked(c, stream))
            return code;
        // Cleared only after a successful build, so a failure is retried with the next buffer.
        c.params.rebuild = 0;
        // Records the values of the fresh chain; the comparisons further down then find no
        // difference and drop nothing in this buffer.
        InlineVoiceBoost.CopyFrom(v);
        SelectBitrateClassValues(v, c.params.bitrateClass, &c.hiGain, &c.lowPassCutoff);
        c.rumbleBuiltWith = v.m_rumbleFreq;
    }

    // Half speed doubles the output rate while processing is on.
    const bool halfSpeed = v.m_processingOn && v.m_halfSpeed;
    // The flag makes the change happen once and not at every buffer: 22050 becomes 44100 when half
    // speed starts and goes back to 22050 when it ends.
    if (halfSpeed && !c.halfSpeedDoubled) {
        c.output->rate = c.savedOutputRate * 2.0f;
        c.halfSpeedDoubled = 1;
    } else if (!halfSpeed && c.halfSpeedDoubled) {
        c.output->rate = c.savedOutputRate;
        c.halfSpeedDoubled = 0;
    }
    // Taken after the half-speed step, so a 22050 Hz stream with a 22050 Hz output still needs
    // conversion while half speed is on.
    const bool rateChange = c.work->rate != c.output->rate;

    // Measured before anything is written back, because the results replace the same samples.
    InlineVoiceBoostLevels(stream, samples, count);

    const int64_t limit = kMaxGrowth * count;
    const int outChannels = c.output->channels;
    // With nothing to change, the samples stay where they are, unless older output is waiting and
    // has to be played first.
    if (!rateChange && !v.m_processingOn && v.m_speedMode == VB_SPEED_NORMAL) {
        if (c.carry.empty()) {
            *outCount = count;
            return QL_SUCCESS;
        }
        // Emit writes into the caller's buffer, so the new samples are copied out before it does.
        std::vector<int32_t> produced(samples, samples + count);
        *outCount = Emit(c, produced, samples, limit, outChannels);
        return QL_SUCCESS;
    }

    BufferStreams bs(c);
    AudioObject* input = bs.New(kInput, c.work);
    if (!input || AudioObjectWrite(input, samples, count, nullptr) != QL_SUCCESS)
        return QL_OUT_OF_MEMORY;

    // Filter designs that live in their states follow the low-pass cutoffs,
    // the mid gain (and, in the stages, the rumble frequency).
    if (v.m_lowPassHigh != InlineVoiceBoost.m_lowPassHigh.load() || v.m_lowPassLow != InlineVoiceBoost.m_lowPassLow.load()
        || v.m_lowPassMedium != InlineVoiceBoost.m_lowPassMedium.load()) {
        InlineVoiceBoost.m_lowPassHigh = v.m_lowPassHigh;
        InlineVoiceBoost.m_lowPassLow = v.m_lowPassLow;
        InlineVoiceBoost.m_lowPassMedium = v.m_lowPassMedium;
        // Only the cutoff is taken from this call; the high gain stays as chosen at the last
        // rebuild.
        float unusedHiGain = 0.0f;
        SelectBitrateClassValues(v, c.params.bitrateClass, &unusedHiGain, &c.lowPassCutoff);
        // The design for the old cutoff goes with the state.
        AudioObjectDealloc(c.stages.lowPass, __FILE__);
        c.stages.lowPass = nullptr;
    }
    if (v.m_midGain != InlineVoiceBoost.m_midGain.load()) {
        AudioObjectDealloc(c.stages.mid, __FILE__);
        c.stages.mid = nullptr;
        InlineVoiceBoost.m_midGain = v.m_midGain;
    }

    AudioObject* processed = input;
    if (v.m_processingOn) {
        VoiceBoostStageArgs args;
        // More buffers follow, so the stages are not told that the sound ends here.
        args.lastCall = 0;
        args.agcLink = c.params.agcLink;
        args.agcLevels = c.agcLevels;
        args.hiGain = c.hiGain;
        args.lowPassCutoff = c.lowPassCutoff;
        args.finalGain = kFinalGain;
        // Conversion to a higher rate uses the upper value, anything else, equal rates included,
        // the lower one. Half speed on a 22050 Hz stream with an output of 44100 Hz therefore
        // takes m_limiterUp.
        args.limiterCeiling = c.output->rate > c.streamRate ? v.m_limiterUp : v.m_limiterDown;
        args.rumbleBuiltWith = &c.rumbleBuiltWith;
        AudioObject* reader = bs.Reader(input);
        if (!reader)
            return QL_OUT_OF_MEMORY;
        AudioObject* finalOut = nullptr;
        const int code = RunVoiceBoostStages(reader, v, args, c.stages, &finalOut);
        // Copied before the result is tested, so the record follows the rumble filter even when a
        // later stage failed.
        InlineVoiceBoost.m_rumbleFreq = c.rumbleBuiltWith;
        if (code != QL_SUCCESS)
            return code;
        processed = finalOut; // the stage states keep it
    }

    int status = QL_SUCCESS;
    // Independent of the processing switch: with that off, the speed stage works on the unfiltered
    // input.
    if (v.m_speedMode != VB_SPEED_NORMAL) {
        AudioObject* sped = nullptr;
        status = SpeedStage(c, v, processed, bs, &sped);
        if (!sped)
            return QL_OUT_OF_MEMORY;
        processed = sped;
    }

    AudioObject* convertIn = bs.Reader(processed);
    AudioObject* converted = bs.New(kConverted, c.output);
    if (!convertIn || !converted)
        return QL_OUT_OF_MEMORY;
    // The resampler state lives in the chain, so the conversion runs on across buffer edges
    // instead of starting afresh each time.
    status = AudioObjectConvert(convertIn, converted, &c.resampler);

    if (ReadAll(converted, c.produced) == QL_OUT_OF_MEMORY)
        return QL_OUT_OF_MEMORY;
    *outCount = Emit(c, c.produced, samples, limit, outChannels);
    // The conversion's code is returned after its samples have been given out, so a result other
    // than success can still come with output.
    return status;
}

} // namespace

void SelectBitrateClassValues(const VoiceBoostValues& v, int bitrateClass, float* hiGain, float* lowPassCutoff)
{
    switch (bitrateClass) {
    case VB_BITRATE_MEDIUM:
        *hiGain = v.m_hiGainMedium;
        *lowPassCutoff = v.m_lowPassMedium;
        break;
    case VB_BITRATE_HIGH:
        *hiGain = v.m_hiGainHigh;
        *lowPassCutoff = v.m_lowPassHigh;
        break;
    // Any class other than medium and high, unknown numbers included, takes the low values.
    default:
        *hiGain = v.m_hiGainLow;
        *lowPassCutoff = v.m_lowPassLow;
        break;
    }
}

// Builds nothing itself, since the formats need the stream of the next buffer. That rebuild also
// discards carried output and filter history.
void SetInlineVoiceBoostParams(float rate, int channels, int bytesPerSample, int agcLink, int bitrateClass)
{
    Chain& c = TheChain();
    std::lock_guard<std::mutex> hold(c.lock);
    c.params.rate = rate;
    c.params.channels = channels;
    c.params.bytesPerSample = bytesPerSample;
    c.params.agcLink = agcLink;
    c.params.bitrateClass = bitrateClass;
    c.params.rebuild = 1;
}

// The samples must have room for four times count. The lock is held for the whole buffer, so a
// settings call from another thread waits until it is done. When an error ends the work early,
// outCount is left unwritten.
int InlineVoiceBoostProcess(AudioObject* stream, int32_t* samples, int64_t count, int64_t* outCount)
{
    if (!stream || !samples || !outCount || count < 0)
        return QL_CALLER_ERROR;
    Chain& c = TheChain();
    std::lock_guard<std::mutex> hold(c.lock);
    return ProcessLocked(c, stream, samples, count, outCount);
}

int InlineVoiceBoostInit()
{
    Chain& c = TheChain();
    std::lock_guard<std::mutex> hold(c.lock);
    // Does not clear a pending rebuild, so the first buffer can still build the chain from its
    // real stream.
    return InitLocked(c, nullptr);
}

void FreeInlineVoiceBoost()
{
    Chain& c = TheChain();
    std::lock_guard<std::mutex> hold(c.lock);
    FreeLocked(c);
}

void InlineVoiceBoostLevels(AudioObject* stream, const int32_t* samples, int64_t count)
{
    const int channels = AudioObjectGetChannels(stream);
    const int bytes = AudioObjectGetBytesPerSample(stream);
    int64_t left = 0, right = 0;
    PeakOfFirstTwoChannels(samples, count, channels, &left, &right);
    // The three arrays form a delay line, moved from its oldest end so that no level is
    // overwritten before it has been passed on. A peak measured in one call is stored as latest,
    // becomes next in the second call and reaches LevelLeft and LevelRight in the third.
    LevelLeft[0] = LevelLeftNext[0].load();
    LevelRight[0] = LevelRightNext[0].load();
    LevelLeftNext[0] = LevelLeftLatest[0].load();
    LevelRightNext[0] = LevelRightLatest[0].load();
    LevelLeftLatest[0] = LevelFromPeak(left, bytes);
    LevelRightLatest[0] = LevelFromPeak(right, bytes);
}

// The hook runs inside InlineVoiceBoostProcess with the chain's lock held. It must not call a
// function here that takes the lock, as the mutex is not recursive. An empty function turns the
// hook off.
void SetInlineVoiceBoostSnapshotHook(std::function<void(const VoiceBoostValues&)> hook)
{
    Chain& c = TheChain();
    std::lock_guard<std::mutex> hold(c.lock);
    c.hook = std::move(hook);
}
