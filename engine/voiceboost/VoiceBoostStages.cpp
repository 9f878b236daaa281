// The VoiceBoost stages: each stage writes its own memory stream of the
// working format, emptied for every block, and the next reads exactly what it
// wrote in this block.
#include "engine/voiceboost/VoiceBoostStages.h"

#include <vector>

namespace {

constexpr int kLowPass = 0, kBandPass = 1, kHighPass = 2;
constexpr float kBandwidth = 1.0f;
constexpr float kPreGain = 0.00390625f; // 1/256

// Clearing the caller's pointer matters as much as the free: a null state is what makes the
// library stage build a new one at its next call.
template <class State> void FreeState(State*& state)
{
    AudioObjectDealloc(state, __FILE__);
    state = nullptr;
}

// The streams of one block: the stage outputs, which the states keep, and
// the readers over them, freed with the block.
class BlockStreams {
public:
    // Both pointers are borrowed. The format belongs to the input stream and the outputs to the
    // caller's states, so both must outlive this object.
    BlockStreams(const AudioObjectFormat* format, AudioObject** outputs)
        : m_format(format)
        , m_outputs(outputs)
    {
    }
    ~BlockStreams()
    {
        // Only the readers go here, on success and on early returns alike. The write streams they
        // were opened on stay in the states, which keeps the block's result usable after the
        // return.
        for (AudioObject* s : m_readers)
            AudioObjectFree(s);
    }
    // A copy would hold the same reader pointers and free them a second time.
    BlockStreams(const BlockStreams&) = delete;
    BlockStreams& operator=(const BlockStreams&) = delete;

    // The stage's output, emptied (see EmptiedMemWrite).
    AudioObject* Output(int stage)
    {
        // The slot is passed by reference, so a replacement stream lands in the states and is
        // reused by the next block.
        AudioObject* s = EmptiedMemWrite(m_outputs[stage], m_format);
        if (!s)
            m_failed = true;
        return s;
    }
    AudioObject* Reader(AudioObject* written)
    {
        AudioObject* s = ReopenForReading(written);
        // A failure sets a flag that stays set for the block, so a caller may open several streams
        // and test failed() once afterwards.
        if (!s || AudioObjectGetError(s) != QL_SUCCESS) {
            AudioObjectFree(s);
            m_failed = true;
            return nullptr;
        }
        m_readers.push_back(s);
        return s;
    }
    bool failed() const { return m_failed; }

private:
    const AudioObjectFormat* m_format;
    AudioObject** m_outputs;
    std::vector<AudioObject*> m_readers;
    bool m_failed = false;
};

} // namespace

AudioObject* EmptiedMemWrite(AudioObject*& slot, const AudioObjectFormat* format)
{
    // A changed format, such as another channel count, makes the kept stream useless even when its
    // buffer is large enough.
    if (slot && !AudioObjectFormatEqual(AudioObjectGetFormat(slot), format)) {
        AudioObjectFree(slot);
        slot = nullptr;
    }
    // Handing the stream its own buffer back with length 0 drops the samples but keeps the
    // allocation. If that call fails, the code below replaces the stream.
    if (slot && AudioObjectSetMemBuffer(slot, AudioObjectGetMemBuffer(slot), 0) == QL_SUCCESS)
        return slot;
    AudioObjectFree(slot);
    slot = AudioObjectNewMemWrite(format, nullptr, 0);
    if (!slot || AudioObjectGetError(slot) != QL_SUCCESS) {
        AudioObjectFree(slot);
        slot = nullptr;
    }
    return slot;
}

AudioObject* ReopenForReading(AudioObject* written)
{
    AudioObject* reader = nullptr;
    if (!written || AudioObjectMemReopen(written, &reader) != QL_SUCCESS)
        return nullptr;
    return reader;
}

// Stages run strictly in order, because a reader is opened on an output only after the stage
// before has filled it. A null stream pointer stops the chain, and failed() then turns it into a
// return code. Since outputs are emptied and reused, the states must not be shared by two blocks
// running at the same time.
int RunVoiceBoostStages(AudioObject* input, const VoiceBoostValues& v, const VoiceBoostStageArgs& args,
    VoiceBoostStageStates& st, AudioObject** output)
{
    *output = nullptr;
    AudioObjectFormat* format = AudioObjectGetFormat(input);
    if (!format)
        return QL_OUT_OF_MEMORY;
    BlockStreams streams(format, st.outputs);
    const int last = args.lastCall;
    int code = QL_SUCCESS;
    // One stage: its emptied output and the call.
    auto stage = [&](int which, auto&& call) -> AudioObject* {
        AudioObject* out = streams.Output(which);
        if (!out)
            return nullptr;
        if (const int c = call(out); c != QL_SUCCESS) {
            code = c;
            return nullptr;
        }
        return out;
    };
    // A stream that could not be made takes precedence over a stage's own code.
    auto failed = [&] { return streams.failed() ? QL_OUT_OF_MEMORY : code; };

    // The pre-gain, then DC removal.
    AudioObject* gained = stage(VB_OUT_PRE_GAIN, [&](AudioObject* out) {
        return AudioObjectGainBuf(input, out, kPreGain, &st.preGain, last);
    });
    AudioObject* dcIn = gained ? streams.Reader(gained) : nullptr;
    AudioObject* dc = dcIn ? stage(VB_OUT_DC, [&](AudioObject* out) {
        return AudioObjectDcFilterBuf(dcIn, out, v.m_dcTimeConst, &st.dcEstimate);
    })
                           : nullptr;
    if (!dc)
        return failed();

    // The rumble filter with a far microphone; its output, else the DC
    // output, is the base signal.
    AudioObject* base = dc;
    if (v.m_farMic) {
        // With the state built for 80 and the parameter now 100, the state is freed, 100 is
        // remembered, and the filter call below designs the filter anew. An unchanged value keeps
        // the filter's history across blocks.
        if (args.rumbleBuiltWith && v.m_rumbleFreq != *args.rumbleBuiltWith) {
            FreeState(st.rumble);
            *args.rumbleBuiltWith = v.m_rumbleFreq;
        }
        AudioObject* in = streams.Reader(dc);
        base = in ? stage(VB_OUT_RUMBLE, [&](AudioObject* out) {
            return AudioObjectFilterBuf(
                in, out, kHighPass, v.m_rumbleFreq, kBandwidth, 1.0f, &st.rumble, last);
        })
                  : nullptr;
        if (!base)
            return failed();
    }

    // The bass band with a close microphone, the mid band, and the high band
    // when its gain is above 0, all from the base signal in one pass.
    AudioObjectFilterBand bands[3];
    // Counts the entries filled in `bands`: 1 with a far microphone and no high band, 3 with a
    // close microphone and a high band.
    int count = 0;
    auto band = [&](int which, float frequency, float gain, AudioObjectFilterState** state) -> AudioObject* {
        // This may be null and still be entered in the table; the check before the filter call
        // stops the block in that case.
        AudioObject* out = streams.Output(which);
        bands[count++] = { out, kBandPass, frequency, kBandwidth, gain, state, QL_SUCCESS };
        return out;
    };
    // With a far microphone `bass` stays null, which also skips the first AGC and leaves its input
    // out of the mix.
    AudioObject* bass = !v.m_farMic ? band(VB_OUT_BASS, v.m_bassFreq, 1.0f, &st.bass) : nullptr;
    AudioObject* mid = band(VB_OUT_MID, v.m_midFreq, v.m_midGain, &st.mid);
    AudioObject* high = args.hiGain > 0.0f ? band(VB_OUT_HIGH, v.m_hiFreq, args.hiGain, &st.high) : nullptr;
    AudioObject* bandsIn = streams.Reader(base);
    if (streams.failed() || !bandsIn)
        return failed();
    if (const int c = AudioObjectFilterBufBands(bandsIn, bands, count, last); c != QL_SUCCESS)
        return c;

    // The first AGC, on the bass band.
    AudioObject* agc1 = nullptr;
    if (bass) {
        AudioObject* bassIn = streams.Reader(bass);
        agc1 = bassIn ? stage(VB_OUT_AGC1, [&](AudioObject* out) {
            // The first AGC takes its gain divided by 256, so a setting of 512 acts as 2.0, while
            // the second AGC takes its setting undivided. The de-esser argument is 0 here and is
            // used only in the second AGC.
            return AudioObjectAgcBuf(bassIn, out, v.m_agcTimeConst, v.m_agcThreshold, v.m_agc1Gain / 256.0f,
                &st.agc1, last, args.agcLevels, args.agcLink, 0.0f, v.m_noiseSuppression,
                args.limiterCeiling);
        })
                      : nullptr;
        if (!agc1)
            return failed();
    }

    // The mix of the first AGC, the high band, the mid band and the base.
    AudioObjectList* inputs = AudioObjectListNew();
    if (!inputs)
        return QL_OUT_OF_MEMORY;
    bool listed = true;
    // Absent parts are null and skipped: a far microphone with a high gain of 0 mixes just the mid
    // band and the base. The base gets a reader of its own here, separate from the one the bands
    // were filtered from.
    for (AudioObject* part : { agc1, high, mid, base }) {
        if (!part)
            continue;
        AudioObject* reader = streams.Reader(part);
        listed = listed && reader && AudioObjectListPush(inputs, reader) == QL_SUCCESS;
    }
    AudioObject* mixed = listed ? stage(VB_OUT_MIX, [&](AudioObject* out) {
        return AudioObjectMixBuf(inputs, out, 1.0f, &st.mixPeak, &st.mixClipped, &st.mix, last);
    })
                                : nullptr;
    // Frees the list alone, since `streams` owns the readers in it. It comes before the check so
    // that a failed mix frees the list too.
    AudioObjectListFree(inputs);
    if (!mixed)
        return failed();

    // The second AGC, the low-pass, and the final gain with its limiter.
    AudioObject* agc2In = streams.Reader(mixed);
    AudioObject* agc2 = agc2In ? stage(VB_OUT_AGC2, [&](AudioObject* out) {
        return AudioObjectAgcBuf(agc2In, out, v.m_agcTimeConst, v.m_agcThreshold, v.m_agc2Gain, &st.agc2, last,
            args.agcLevels, args.agcLink, v.m_deEsser, v.m_noiseSuppression, args.limiterCeiling);
    })
                               : nullptr;
    AudioObject* lowIn = agc2 ? streams.Reader(agc2) : nullptr;
    AudioObject* low = lowIn ? stage(VB_OUT_LOW_PASS, [&](AudioObject* out) {
        return AudioObjectFilterBuf(
            lowIn, out, kLowPass, args.lowPassCutoff, kBandwidth, 1.0f, &st.lowPass, last);
    })
                             : nullptr;
    // The comparison is exact, so a gain of 1.001 still runs the last stage. When taken, the
    // result lives in the low-pass slot instead of the final gain slot.
    if (low && args.skipUnityFinalGain && args.finalGain == 1.0f) {
        *output = low;
        return QL_SUCCESS;
    }
    AudioObject* finalIn = low ? streams.Reader(low) : nullptr;
    AudioObject* final = finalIn ? stage(VB_OUT_FINAL_GAIN, [&](AudioObject* out) {
        return AudioObjectGainBuf(finalIn, out, args.finalGain, &st.finalGain, last);
    })
                                 : nullptr;
    if (!final)
        return failed();
    *output = final;
    return QL_SUCCESS;
}

void FreeVoiceBoostStageStates(VoiceBoostStageStates& st)
{
    FreeState(st.preGain);
    FreeState(st.rumble);
    FreeState(st.bass);
    FreeState(st.agc1);
    FreeState(st.mid);
    FreeState(st.high);
    if (st.mix) {
        // The held-back streams are reached only through the mix state, so they are freed first,
        // then their list, then the state itself.
        if (AudioObjectList* kept = st.mix->leftovers) {
            for (int32_t i = 0; i < AudioObjectListCount(kept); ++i)
                AudioObjectFree(static_cast<AudioObject*>(AudioObjectListItem(kept, i)));
            AudioObjectListFree(kept);
        }
        FreeState(st.mix);
    }
    FreeState(st.agc2);
    FreeState(st.lowPass);
    FreeState(st.finalGain);
    // Iterating by reference stores the nulls in the array itself, so a later block makes new
    // streams instead of touching freed ones.
    for (AudioObject*& s : st.outputs) {
        AudioObjectFree(s);
        s = nullptr;
    }
}
