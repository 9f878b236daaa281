// The inline VoiceBoost chain: its wiring against the library stages called by
// hand, the unchanged path, half speed, growth limit with carry-over, mono
// without rounding loss, the playback levels, and the chain on a worker while
// another thread edits the live values (one snapshot per buffer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bench/speechLike.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "engine/voiceboost/LevelArrays.h"
#include "sndxio.h"

namespace {

// Exercises a playback chain that rewrites one buffer of 32-bit samples in place and carries
// filter, gain, speed and resampler history from call to call. It is steered by the global
// LiveVoiceBoost values, the output format given to SetInlineVoiceBoostParams and the format of
// the source stream. Run passes one buffer through it, while HandBuffer builds the same result
// from single library stages with their history in HandStates. The fixture resets the globals and
// frees the chain's history, so that each test starts from the same point.
AudioObjectFormat Format(float rate, int bytes, int channels)
{
    AudioObjectFormat f {};
    AudioObjectFormatSet(&f, rate, bytes, QL_STYLE_SIGNED, channels);
    return f;
}

// The stream the device reads: only its format matters to the chain.
struct SourceStream {
    SourceStream(float rate, int bytes, int channels)
    {
        const AudioObjectFormat f = Format(rate, bytes, channels);
        stream = AudioObjectNewMemRead(&f, nullptr, 0);
    }
    ~SourceStream() { AudioObjectFree(stream); }
    AudioObject* stream;
};

class InlineChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        LiveVoiceBoost.SetFactoryDefaults();
        InlineVoiceBoost.SetFactoryDefaults();
    }
    void TearDown() override
    {
        // Drops the history the chain keeps between buffers, which would otherwise colour the
        // first buffer of the next test.
        FreeInlineVoiceBoost();
        // The hook set by the concurrency test refers to that test's local variables, so it must
        // not outlive the test.
        SetInlineVoiceBoostSnapshotHook(nullptr);
        LiveVoiceBoost.SetFactoryDefaults();
    }

    // Runs one buffer through the chain; returns what it left in the buffer.
    static std::vector<int32_t> Run(AudioObject* stream, const std::vector<int32_t>& in, int* status = nullptr)
    {
        // The chain may write up to four times the input count into the buffer it was given, so
        // the room must be there before the call.
        std::vector<int32_t> buffer(in.size() * 4 + 8);
        std::copy(in.begin(), in.end(), buffer.begin());
        // Starts at -1 so that a call which never sets the count fails the check below.
        int64_t out = -1;
        const int code = InlineVoiceBoostProcess(stream, buffer.data(), static_cast<int64_t>(in.size()), &out);
        if (status)
            *status = code;
        EXPECT_GE(out, 0);
        EXPECT_LE(out, 4 * static_cast<int64_t>(in.size()));
        // A negative count is taken as 0 here; cast directly to size_t it would ask for an
        // enormous vector.
        buffer.resize(static_cast<size_t>(std::max<int64_t>(out, 0)));
        return buffer;
    }
};

// ---- the stages called by hand, in the order and with the arguments of the chain

struct HandStates {
    // The state pointers start null. Each stage gets the address of its own pointer, so what it
    // stores there is found again with the next buffer, as in the chain.
    AudioObjectGainState* preGain = nullptr;
    float dc = 0;
    AudioObjectFilterState *rumble = nullptr, *bass = nullptr, *mid = nullptr, *high = nullptr, *low = nullptr;
    AudioObjectAgcState *agc1 = nullptr, *agc2 = nullptr;
    AudioObjectMixState* mix = nullptr;
    float peak = 0;
    int clipped = 0;
    AudioObjectGainState* finalGain = nullptr;
    AudioObjectPitchTimeState* pitch[2] = {};
    AudioObjectResampleState* resampler = nullptr;
    // One array shared by both AGC stages of HandBuffer, so the first stage's update is seen by
    // the second. The start value is scaled by 1/256, the same factor the input gain applies.
    float levels[6];
    HandStates() { std::fill(std::begin(levels), std::end(levels), 0.153649f / 256.0f); }
    ~HandStates()
    {
        // These states are released as single blocks. The mix, pitch and resampler states own
        // further memory and need the steps below.
        for (void* p : { (void*)preGain, (void*)rumble, (void*)bass, (void*)mid, (void*)high, (void*)low,
                 (void*)agc1, (void*)agc2, (void*)finalGain })
            AudioObjectDealloc(p, __FILE__);
        if (mix) {
            // The leftover streams have to be freed before the list that holds them, and the list
            // before the mix state.
            for (int i = 0; i < AudioObjectListCount(mix->leftovers); ++i)
                AudioObjectFree(static_cast<AudioObject*>(AudioObjectListItem(mix->leftovers, i)));
            AudioObjectListFree(mix->leftovers);
            AudioObjectDealloc(mix, __FILE__);
        }
        for (auto* p : pitch)
            if (p) {
                // Releases the buffers inside the state first; the block itself is freed after
                // that.
                AudioObjectPitchTimeBufDestroy(p);
                AudioObjectDealloc(p, __FILE__);
            }
        AudioObjectResampleFreeState(resampler);
    }
};

struct Streams {
    // Owns every stream made while one buffer is processed, so stages can pass raw pointers around
    // and all of them are freed when HandBuffer returns.
    std::vector<AudioObject*> all;
    ~Streams()
    {
        for (auto* s : all)
            AudioObjectFree(s);
    }
    AudioObject* W(const AudioObjectFormat& f) { return keep(AudioObjectNewMemWrite(&f, nullptr, 0)); }
    AudioObject* R(AudioObject* w)
    {
        // Each call opens another reader on the same written stream. That lets one result feed
        // several stages, as base does for the bands and the mix.
        AudioObject* r = nullptr;
        EXPECT_EQ(AudioObjectMemReopen(w, &r), 0);
        return keep(r);
    }
    AudioObject* keep(AudioObject* s)
    {
        all.push_back(s);
        return s;
    }
};

// The signal runs through input gain and DC filter, then splits into parallel bands that are mixed
// with the unsplit signal. A second AGC, a low filter and a final gain follow, then the optional
// speed change and the conversion to 16 bits. The streams live for one call only; everything that
// must last until the next buffer is in h.
std::vector<int32_t> HandBuffer(HandStates& h, const std::vector<int32_t>& in, float rate, const VoiceBoostValues& v,
    int bitrateClass, int agcLink)
{
    Streams s;
    const AudioObjectFormat work = Format(rate, 4, 2), mono4 = Format(rate, 4, 1), mono2 = Format(rate, 2, 1),
                            out2 = Format(rate, 2, 2);
    // Class 1 takes the medium values, class 2 the high ones, and every other class the low ones.
    // The same choice picks the cut-off below.
    float hiGain = bitrateClass == 1 ? v.m_hiGainMedium : bitrateClass == 2 ? v.m_hiGainHigh : v.m_hiGainLow;
    float lowCut = bitrateClass == 1 ? v.m_lowPassMedium : bitrateClass == 2 ? v.m_lowPassHigh : v.m_lowPassLow;
    const float L = v.m_limiterDown; // output rate equals the stream's
    AudioObject* copy = s.W(work);
    EXPECT_EQ(AudioObjectWrite(copy, in.data(), static_cast<int64_t>(in.size()), nullptr), 0);

    AudioObject* g = s.W(work);
    // 0.00390625 is 1/256. The first AGC's gain is divided by 256 as well, the second one's is
    // not.
    EXPECT_EQ(AudioObjectGainBuf(s.R(copy), g, 0.00390625f, &h.preGain, 0), 0);
    AudioObject* dc = s.W(work);
    EXPECT_EQ(AudioObjectDcFilterBuf(s.R(g), dc, v.m_dcTimeConst, &h.dc), 0);
    // The bands and the mix read base: the DC filter's output, or the rumble filter's where
    // far-mic mode puts that in between.
    AudioObject* base = dc;
    if (v.m_farMic) {
        base = s.W(work);
        EXPECT_EQ(AudioObjectFilterBuf(s.R(dc), base, 2, v.m_rumbleFreq, 1.0f, 1.0f, &h.rumble, 0), 0);
    }
    // Stays null in far-mic mode, where the bass filter and the first AGC are left out; the mix
    // then skips it.
    AudioObject* agc1 = nullptr;
    if (!v.m_farMic) {
        AudioObject* bass = s.W(work);
        EXPECT_EQ(AudioObjectFilterBuf(s.R(base), bass, 1, v.m_bassFreq, 1.0f, 1.0f, &h.bass, 0), 0);
        agc1 = s.W(work);
        EXPECT_EQ(AudioObjectAgcBuf(s.R(bass), agc1, v.m_agcTimeConst, v.m_agcThreshold, v.m_agc1Gain / 256,
                      &h.agc1, 0, h.levels, agcLink, 0.0f, v.m_noiseSuppression, L),
            0);
    }
    AudioObject* mid = s.W(work);
    EXPECT_EQ(AudioObjectFilterBuf(s.R(base), mid, 1, v.m_midFreq, 1.0f, v.m_midGain, &h.mid, 0), 0);
    AudioObject* high = nullptr;
    // With a gain of 0 the high band is not computed at all, and its filter history does not
    // advance.
    if (hiGain > 0) {
        high = s.W(work);
        EXPECT_EQ(AudioObjectFilterBuf(s.R(base), high, 1, v.m_hiFreq, 1.0f, hiGain, &h.high, 0), 0);
    }
    AudioObjectList* list = AudioObjectListNew();
    // The order of the parts matters because results are compared for equality: floating-point
    // sums can differ in the last bit when the terms are added in another order.
    for (AudioObject* part : { agc1, high, mid, base })
        if (part)
            AudioObjectListPush(list, s.R(part));
    AudioObject* mixed = s.W(work);
    EXPECT_EQ(AudioObjectMixBuf(list, mixed, 1.0f, &h.peak, &h.clipped, &h.mix, 0), 0);
    // Frees the list alone; the readers in it belong to s.
    AudioObjectListFree(list);
    AudioObject* agc2 = s.W(work);
    EXPECT_EQ(AudioObjectAgcBuf(s.R(mixed), agc2, v.m_agcTimeConst, v.m_agcThreshold, v.m_agc2Gain, &h.agc2, 0,
                  h.levels, agcLink, v.m_deEsser, v.m_noiseSuppression, L),
        0);
    AudioObject* low = s.W(work);
    EXPECT_EQ(AudioObjectFilterBuf(s.R(agc2), low, 0, lowCut, 1.0f, 1.0f, &h.low, 0), 0);
    AudioObject* fin = s.W(work);
    EXPECT_EQ(AudioObjectGainBuf(s.R(low), fin, 1.0f, &h.finalGain, 0), 0);

    AudioObject* toConvert = fin;
    if (v.m_speedMode != 0) {
        // Mode 1 slows down; any other nonzero mode speeds up.
        const double factor = v.m_speedMode == 1 ? v.m_slowDown : v.m_speedUp;
        AudioObject* left = s.W(mono4);
        AudioObject* right = s.W(mono4);
        // The speed stage works on one channel at a time, so stereo is split and merged again
        // around it. Each channel keeps its own pitch state, since sharing one would mix the
        // histories of left and right.
        AudioObjectSplitStereo(s.R(fin), left, right);
        AudioObject* sl = s.W(mono2);
        AudioObject* sr = s.W(mono2);
        AudioObjectPitchTimeBuf(s.R(left), sl, 1.0, factor, 1024, 1, &h.pitch[0]);
        AudioObjectPitchTimeBuf(s.R(right), sr, 1.0, factor, 1024, 1, &h.pitch[1]);
        // From here the samples are 16 bits wide. At normal speed the conversion below gets the
        // 32-bit result of the final gain instead.
        toConvert = s.W(out2);
        AudioObjectMergeStereo(s.R(sl), s.R(sr), toConvert);
    }
    // Needed although the rate stays the same, because this stage also brings 32-bit samples down
    // to the 16 bits of the output.
    AudioObject* converted = s.W(out2);
    AudioObjectConvert(s.R(toConvert), converted, &h.resampler);
    AudioObject* back = s.R(converted);
    std::vector<int32_t> result(static_cast<size_t>(AudioObjectGetSamples(back)));
    int64_t got = 0;
    AudioObjectRead(back, result.data(), static_cast<int64_t>(result.size()), &got);
    // Keeps only what the read delivered, so that the comparison does not see padding zeros.
    result.resize(static_cast<size_t>(got));
    return result;
}

TEST_F(InlineChain, WiringEqualsTheLibraryStagesCalledByHand)
{
    constexpr float kRate = 22050;
    constexpr int64_t kFrames = 4096;
    const std::vector<int32_t> speech = SpeechLike(kFrames * 4, kRate);
    // Two microphone modes, three bit-rate classes and three speeds make 18 combinations.
    for (int far : { 1, 0 })
        for (int bitrateClass : { 0, 1, 2 })
            for (int speed : { 0, 1, 2 }) {
                SCOPED_TRACE(testing::Message() << "far " << far << " class " << bitrateClass << " speed " << speed);
                LiveVoiceBoost.SetFactoryDefaults();
                LiveVoiceBoost.SetMicMode(far);
                LiveVoiceBoost.m_processingOn = 1;
                LiveVoiceBoost.m_speedMode = speed;
                // Make the medium class's high band take part too.
                if (bitrateClass == 1)
                    LiveVoiceBoost.m_hiGainMedium = 0.5f;
                // Taken after all the edits above, so the hand-built stages work with the same
                // values as the chain.
                const VoiceBoostValues v = LiveVoiceBoost.Snapshot();
                SourceStream source(kRate, 2, 2);
                SetInlineVoiceBoostParams(kRate, 2, 2, 1, bitrateClass);
                // Starts without history for each combination. Equality in buffer 0 therefore also
                // requires that the chain has dropped the history of the combination before.
                HandStates hand;
                int64_t total = 0;
                // Several buffers in a row, as a fault in carried-over state would not show in the
                // first one.
                for (int b = 0; b < 4; ++b) {
                    const std::vector<int32_t> in(speech.begin() + b * kFrames * 2, speech.begin() + (b + 1) * kFrames * 2);
                    const std::vector<int32_t> expected = HandBuffer(hand, in, kRate, v, bitrateClass, 1);
                    const std::vector<int32_t> got = Run(source.stream, in);
                    ASSERT_EQ(got, expected) << "buffer " << b;
                    total += static_cast<int64_t>(got.size());
                }
                const double factor = speed == 1 ? 1.95 : speed == 2 ? 0.55 : 1.0;
                // The input is 4 x 4096 x 2 = 32768 samples, so slow mode should give about 63900.
                // The tolerance allows for what the speed stage still holds back at the end.
                EXPECT_NEAR(total / (4.0 * kFrames * 2), factor, 0.1);
            }
}

TEST_F(InlineChain, ProcessingOffLeavesTheBufferAlone)
{
    SourceStream source(22050, 2, 2);
    // Processing is not switched on here: the test relies on the factory defaults leaving it off,
    // with equal rates and channels on both sides.
    SetInlineVoiceBoostParams(22050, 2, 2, 1, 0);
    std::vector<int32_t> in = SpeechLike(1000, 22050);
    // The most negative value has no positive counterpart in 32 bits, so a gain or clipping step
    // on this path would be likely to change it.
    in[0] = INT32_MIN;
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(Run(source.stream, in), in);
}

TEST_F(InlineChain, HalfSpeedDoublesTheOutput)
{
    SourceStream source(22050, 2, 2);
    SetInlineVoiceBoostParams(22050, 2, 2, 1, 0);
    LiveVoiceBoost.m_processingOn = 1;
    LiveVoiceBoost.m_halfSpeed = 1;
    const std::vector<int32_t> speech = SpeechLike(4096 * 6, 22050);
    int64_t in = 0, out = 0;
    for (int b = 0; b < 6; ++b) {
        // 8192 samples are 4096 stereo frames.
        const std::vector<int32_t> block(speech.begin() + b * 8192, speech.begin() + (b + 1) * 8192);
        const std::vector<int32_t> got = Run(source.stream, block);
        // An odd count would split a frame and swap left and right from then on.
        EXPECT_EQ(got.size() % 2, 0u);
        in += 8192;
        out += static_cast<int64_t>(got.size());
    }
    EXPECT_NEAR(static_cast<double>(out) / in, 2.0, 0.05);
}

// Slowing down, half speed and a higher output rate together make more than
// the buffer's room: the chain writes four times the count and keeps the rest,
// so nothing is lost, only delayed.
TEST_F(InlineChain, GrowthBeyondTheRoomIsCarriedOver)
{
    SourceStream source(11025, 2, 2);
    // 11025 to 22050 Hz doubles the count, half speed doubles it again and slow mode adds a factor
    // of 1.95. That makes about 7.8 times the input, against room for 4.
    SetInlineVoiceBoostParams(22050, 2, 2, 1, 0);
    LiveVoiceBoost.m_processingOn = 1;
    LiveVoiceBoost.m_halfSpeed = 1;
    LiveVoiceBoost.m_speedMode = VB_SPEED_SLOW;
    const std::vector<int32_t> speech = SpeechLike(2048 * 4, 11025);
    int64_t out = 0;
    for (int b = 0; b < 4; ++b) {
        const std::vector<int32_t> block(speech.begin() + b * 4096, speech.begin() + (b + 1) * 4096);
        const std::vector<int32_t> got = Run(source.stream, block);
        // The first buffer is exempt, because the speed stage gives out less while it fills.
        if (b > 0) {
            EXPECT_EQ(got.size(), 4u * block.size()) << b;
        }
        out += static_cast<int64_t>(got.size());
    }
    // The carried rest comes out while processing goes on with silence.
    LiveVoiceBoost.m_speedMode = VB_SPEED_NORMAL;
    LiveVoiceBoost.m_halfSpeed = 0;
    // Even with processing off the carried samples must come out first, so the silent buffer of
    // 4096 samples still returns a full 16384.
    LiveVoiceBoost.m_processingOn = 0;
    const std::vector<int32_t> quiet(4096, 0);
    const std::vector<int32_t> first = Run(source.stream, quiet);
    EXPECT_EQ(first.size(), 4u * quiet.size());
    // With this one, four full buffers of 16384 samples are in the sum, which is the 65536
    // demanded below; the first buffer's share comes on top.
    out += static_cast<int64_t>(first.size());
    // 4 x 2048 frames at 1.95 x 2 x 2 is about 62900 samples per channel pair:
    // three full buffers and the first drained one at least (the speed stage
    // hands out nothing until its first frames have passed the start).
    EXPECT_GE(out, 4 * 4 * 4096);
}

// A mono file converted to another rate gives odd counts: every sample the
// conversion made is played, none is dropped to make the count even.
TEST_F(InlineChain, MonoLosesNoSampleToRounding)
{
    constexpr float kIn = 11025, kOut = 8000;
    SourceStream source(kIn, 2, 1);
    // Processing stays off, so the rate conversion is the only stage that changes the count.
    SetInlineVoiceBoostParams(kOut, 1, 2, 1, 0);
    // 4093 frames at 11025 Hz are about 2969.98 at 8000 Hz, so the whole counts per buffer cannot
    // all be the same.
    const std::vector<int32_t> stereo = SpeechLike(4093 * 20, kIn);
    std::vector<int32_t> mono;
    // Takes the left sample of each stereo frame.
    for (size_t i = 0; i < stereo.size(); i += 2)
        mono.push_back(stereo[i]);
    // A second resampler with its own history goes over the same blocks, so its counts are what
    // the chain should play.
    AudioObjectResampleState* reference = nullptr;
    const AudioObjectFormat work = Format(kIn, 4, 1), out = Format(kOut, 2, 1);
    int64_t played = 0, expected = 0;
    bool sawOdd = false;
    for (int b = 0; b < 20; ++b) {
        std::vector<int32_t> block(mono.begin() + b * 4093, mono.begin() + (b + 1) * 4093);
        played += static_cast<int64_t>(Run(source.stream, block).size());
        // Run works on a copy, so block still holds the input samples here.
        AudioObject* in = AudioObjectNewMemRead(&work, block.data(), 4093);
        AudioObject* conv = AudioObjectNewMemWrite(&out, nullptr, 0);
        AudioObjectConvert(in, conv, &reference);
        sawOdd = sawOdd || AudioObjectGetSamples(conv) % 2;
        expected += AudioObjectGetSamples(conv);
        AudioObjectFree(in);
        AudioObjectFree(conv);
    }
    AudioObjectResampleFreeState(reference);
    // Without an odd count along the way, equal totals would say nothing about rounding to even.
    EXPECT_TRUE(sawOdd);
    EXPECT_EQ(played, expected);
}

TEST_F(InlineChain, LevelsMoveOneStagePerBufferAndMeasureTheMostNegativeSample)
{
    struct Case {
        int bytes, channels;
        int32_t left, right;
        uint16_t levelLeft, levelRight;
    };
    // Each expected level is the sample's size at the stream's width, less one. 0x40000000 is
    // 16384 in 16 bits and gives 16383; in 8 bits it is 64 and gives 63, moved up by 8 bits.
    // 0x01000000 is 1 in 8 bits and gives 0.
    const Case cases[] = {
        { 2, 2, INT32_MIN, 0x40000000, 32767, 16383 },
        { 2, 1, INT32_MIN, 0, 32767, 32767 }, // one channel shows on both meters
        { 1, 1, 0x40000000, 0, 63 << 8, 63 << 8 },
        { 1, 2, 0, 0x01000000, 0, 0 },
    };
    for (const Case& c : cases) {
        SourceStream source(8000, c.bytes, c.channels);
        std::vector<int32_t> loud(16 * c.channels, 0);
        // A single loud sample in frame 4 of 16; the index is scaled because channels are
        // interleaved.
        loud[4 * c.channels] = c.left;
        if (c.channels == 2)
            loud[4 * c.channels + 1] = c.right;
        const std::vector<int32_t> silence(16 * c.channels, 0);
        InlineVoiceBoostLevels(source.stream, loud.data(), static_cast<int64_t>(loud.size()));
        EXPECT_EQ(LevelLeftLatest[0], c.levelLeft);
        EXPECT_EQ(LevelRightLatest[0], c.levelRight);
        // Each call moves the measured levels one stage on. After two silent buffers the loud one
        // has reached the displayed arrays, and the latest level is 0 again.
        InlineVoiceBoostLevels(source.stream, silence.data(), static_cast<int64_t>(silence.size()));
        InlineVoiceBoostLevels(source.stream, silence.data(), static_cast<int64_t>(silence.size()));
        // Two buffers later the meters show it.
        EXPECT_EQ(LevelLeft[0], c.levelLeft);
        EXPECT_EQ(LevelRight[0], c.levelRight);
        EXPECT_EQ(LevelLeftLatest[0], 0);
    }
}

// The chain runs on a worker while this thread copies whole sets in, pushes
// and pops, and edits single fields. Every buffer reads exactly one snapshot,
// and no snapshot holds half of a copy.
TEST_F(InlineChain, ConcurrentEditsNeverTearTheBuffersSnapshot)
{
    // The two sets differ in several fields at once, so a snapshot mixed from both matches
    // neither.
    CVoiceBoost a, b;
    a.SetMicMode(1);
    a.m_midFreq = 1100;
    a.m_bassFreq = 150;
    a.m_agc2Gain = 0.2f;
    b.SetMicMode(0);
    b.m_midFreq = 1500;
    b.m_bassFreq = 250;
    b.m_agc2Gain = 0.4f;
    // Leaves out the speed mode and the mid gain, which the loop below edits singly; comparing
    // them would count legitimate edits as torn copies.
    auto matches = [](const VoiceBoostValues& v, const CVoiceBoost& set) {
        return v.m_farMic == set.m_farMic && v.m_noiseSuppression == set.m_noiseSuppression
            && v.m_midFreq == set.m_midFreq && v.m_bassFreq == set.m_bassFreq && v.m_agc2Gain == set.m_agc2Gain;
    };
    // Must come before the worker starts: a snapshot of the factory values would match neither set
    // and count as torn.
    LiveVoiceBoost.CopyFrom(a);
    LiveVoiceBoost.m_processingOn = 1;

    // Atomic because the hook updates them on the worker while this thread reads the count.
    std::atomic<int> snapshots { 0 }, torn { 0 };
    SetInlineVoiceBoostSnapshotHook([&](const VoiceBoostValues& v) {
        snapshots.fetch_add(1);
        if (!matches(v, a) && !matches(v, b))
            torn.fetch_add(1);
    });
    SourceStream source(22050, 2, 2);
    SetInlineVoiceBoostParams(22050, 2, 2, 1, 0);
    const std::vector<int32_t> speech = SpeechLike(1024, 22050);
    std::atomic<bool> stop { false };
    // A plain int is enough: only the worker writes it, and this thread reads it after the join.
    int buffers = 0;
    std::thread worker([&] {
        std::vector<int32_t> buffer(speech.size() * 4);
        while (!stop.load()) {
            // Refilled on each pass, since the chain overwrites the buffer with its output.
            std::copy(speech.begin(), speech.end(), buffer.begin());
            int64_t out = 0;
            InlineVoiceBoostProcess(source.stream, buffer.data(), static_cast<int64_t>(speech.size()), &out);
            ++buffers;
        }
    });
    for (int i = 0; i < 300; ++i) {
        LiveVoiceBoost.CopyFrom(i % 2 ? a : b);
        LiveVoiceBoost.m_speedMode = i % 3; // single-field edits
        LiveVoiceBoost.m_midGain = i % 2 ? 0.5f : 2.0f;
        // The pop runs only if the push succeeded, so the two stay paired.
        if (LiveVoiceBoost.PushTemporary(i % 2 ? b : a))
            LiveVoiceBoost.PopTemporary();
        std::this_thread::yield();
    }
    // The 300 edits may be over before the worker has done much, so this waits for at least ten
    // snapshots to judge.
    while (snapshots.load() < 10)
        std::this_thread::yield();
    stop = true;
    // The join has to precede the comparison: while the worker runs, a snapshot can already be
    // counted for a buffer that is not. It also ends all use of source before that is freed.
    worker.join();
    EXPECT_EQ(snapshots.load(), buffers);
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
