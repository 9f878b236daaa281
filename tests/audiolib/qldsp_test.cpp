// Gain, filter, DC removal and the peak limiter they share.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <complex>
#include <thread>
#include <numbers>

#include "dspTestBlocks.h"

using dsptest::RunInBlocks;
using sndxiotest::Sine;

namespace {

constexpr float kRate = 44100.0f;

dsptest::BlockCall Gain(float gain, AudioObjectGainState** st)
{
    return [=](AudioObject* in, AudioObject* out, int last) {
        return AudioObjectGainBuf(in, out, gain, st, last);
    };
}

dsptest::BlockCall Filter(int type, float freq, float q, float gain, AudioObjectFilterState** st)
{
    return [=](AudioObject* in, AudioObject* out, int last) {
        return AudioObjectFilterBuf(in, out, type, freq, q, gain, st, last);
    };
}

std::vector<int32_t> RunGain(
    const std::vector<int32_t>& x, int channels, float gain, std::vector<int64_t> blocks)
{
    AudioObjectGainState* st = nullptr;
    auto y = RunInBlocks(x, channels, kRate, blocks, Gain(gain, &st));
    AudioObjectDealloc(st, __FILE__);
    return y;
}

// Largest magnitude of each half-wave (stretch of one sign) of a signal.
std::vector<int64_t> HalfWavePeaks(const std::vector<int32_t>& v)
{
    std::vector<int64_t> peaks;
    int64_t peak = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0 && (v[i] < 0) != (v[i - 1] < 0)) {
            peaks.push_back(peak);
            peak = 0;
        }
        peak = std::max<int64_t>(peak, std::abs(static_cast<int64_t>(v[i])));
    }
    return peaks;
}

} // namespace

TEST(PeakLimiter, CurveKeepsTheKneeAndPutsThePeakOnTheCeiling)
{
    const int32_t k = QL_LIMITER_KNEE, c = QL_FULL_SCALE_24;
    std::vector<int32_t> run = { k + 1, 6000000, 12000000, 6000000, -(k + 1), -12000000 };
    AudioObjectPeakLimiterCurve(run.data(), 6, 1, k, c, 12000000);
    EXPECT_EQ(run[2], c);
    EXPECT_EQ(run[5], -c);
    EXPECT_NEAR(run[0], k + 1, 1);
    EXPECT_NEAR(run[4], -(k + 1), 1);
    EXPECT_GT(run[1], k);
    EXPECT_LT(run[1], 6000000);
}

TEST(PeakLimiter, HalfWavesAboveFullScaleEndExactlyAtFullScale)
{
    // 0.6 of full scale doubled: every half-wave peaks at 1.2 and is remapped.
    const auto x = Sine(100, kRate, 44100 / 5, 1, 0.6 * 2147483647.0);
    for (const auto& blocks : dsptest::BlockPatterns()) {
        const auto y = RunGain(x, 1, 2.0f, blocks);
        ASSERT_EQ(y.size(), x.size());
        const auto peaks = HalfWavePeaks(y);
        for (size_t i = 1; i + 1 < peaks.size(); ++i)
            ASSERT_EQ(peaks[i], int64_t(QL_FULL_SCALE_24) << 8) << "half-wave " << i;
        // Below the knee the doubled signal passes unchanged.
        for (size_t i = 0; i < x.size(); ++i) {
            const int64_t plain = (static_cast<int64_t>(x[i]) * 2) >> 8;
            if (std::abs(plain) <= QL_LIMITER_KNEE) {
                ASSERT_EQ(y[i], plain << 8) << i;
            }
        }
    }
    // The same through a low-pass far below its corner with gain 2.
    AudioObjectFilterState* st = nullptr;
    const auto y = RunInBlocks(x, 1, kRate, { 1000 }, Filter(0, 8000, 1, 2.0f, &st));
    const auto peaks = HalfWavePeaks(y);
    for (size_t i = 1; i + 1 < peaks.size(); ++i)
        ASSERT_EQ(peaks[i], int64_t(QL_FULL_SCALE_24) << 8) << "half-wave " << i;
    AudioObjectDealloc(st, __FILE__);
}

TEST(PeakLimiter, RunAtTheEndOfABlockWaitsForTheNext)
{
    AudioObjectGainState* st = nullptr;
    AudioObject* out = sndxiotest::MemWrite(kRate, 1);
    std::vector<int32_t> quiet(100, 1000 << 8), loud(50, 0x7fffff00);
    std::vector<int32_t> block = quiet;
    block.insert(block.end(), loud.begin(), loud.end());
    AudioObject* in = sndxiotest::MemRead(block, kRate, 1);
    ASSERT_EQ(AudioObjectGainBuf(in, out, 1.0f, &st, 0), 0);
    EXPECT_EQ(AudioObjectGetSamples(out), 100);
    EXPECT_EQ(st[0].limiter.tailLength, 50);
    EXPECT_EQ(st[0].samplesWritten, 100);
    AudioObjectFree(in);
    ASSERT_EQ(AudioObjectGainBuf(nullptr, out, 1.0f, &st, 1), 0);
    EXPECT_EQ(AudioObjectGetSamples(out), 150);
    EXPECT_EQ(st[0].limiter.tailLength, 0);
    EXPECT_EQ(st[0].samplesWritten, 150); // counted over the calls
    AudioObjectFree(out);
    AudioObjectDealloc(st, __FILE__);
}

TEST(PeakLimiter, BlockWithoutRoomForTheTailIsLeftAlone)
{
    // A caller of the bare limiter holding back 50 frames hands in a block
    // too short to take them: nothing may be written past its end.
    std::vector<int32_t> tail(QL_LIMITER_TAIL_FRAMES, 0);
    AudioObjectLimiterState lim {};
    lim.knee = QL_LIMITER_KNEE;
    lim.ceiling = QL_FULL_SCALE_24;
    lim.tail = tail.data();
    lim.tailStart = -1;
    lim.channels = 1;
    std::vector<int32_t> loud(50, 9000000);
    EXPECT_EQ(AudioObjectPeakLimiter(&lim, loud.data(), 50, 1), 0);
    ASSERT_EQ(lim.tailLength, 50);
    std::vector<int32_t> shortBlock(10, 7);
    EXPECT_EQ(AudioObjectPeakLimiter(&lim, shortBlock.data(), 10, 1), 0);
    EXPECT_EQ(shortBlock, std::vector<int32_t>(10, 7));
    EXPECT_EQ(lim.tailLength, 50);
    // With room, the tail comes first and the run ends within the block.
    std::vector<int32_t> roomy(60, 0);
    EXPECT_EQ(AudioObjectPeakLimiter(&lim, roomy.data(), 60, 1), 60);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(roomy[i], QL_FULL_SCALE_24) << i;
}

TEST(PeakLimiter, HeldBackTailStaysBoundedOnEndlessLoudSignals)
{
    // DC, a slow square and a long clipped passage never drop below the knee
    // for long: output must keep flowing with a bounded lag.
    for (const auto& x : dsptest::FullScaleSignals(44100, 2, kRate)) {
        AudioObjectGainState* st = nullptr;
        AudioObject* out = sndxiotest::MemWrite(kRate, 2);
        int64_t fed = 0;
        for (int call = 0; call < 20; ++call) {
            std::vector<int32_t> piece(x.begin() + call * 4410, x.begin() + (call + 1) * 4410);
            AudioObject* in = sndxiotest::MemRead(piece, kRate, 2);
            ASSERT_EQ(AudioObjectGainBuf(in, out, 2.0f, &st, 0), 0);
            fed += piece.size();
            AudioObjectFree(in);
            ASSERT_LE(fed - AudioObjectGetSamples(out), 2 * QL_LIMITER_TAIL_FRAMES) << "call " << call;
        }
        AudioObjectFree(out);
        AudioObjectDealloc(st, __FILE__);
    }
}

TEST(PeakLimiter, FlatRunsLongerThanTheBoundStayFlat)
{
    // DC and a slow square above full scale stay above the knee far longer
    // than the hold-back bound: they are limited in pieces that carry the peak
    // on, so the output is the ceiling throughout, without a step at the cuts.
    std::vector<int32_t> square(30000);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 9000) % 2 ? -2000000000 : 2000000000;
    for (const auto& x : { std::vector<int32_t>(20000, 2000000000), square }) {
        const auto y = RunGain(x, 1, 2.0f, { 333 });
        ASSERT_EQ(y.size(), x.size());
        for (size_t i = 0; i < y.size(); ++i)
            ASSERT_EQ(y[i], x[i] > 0 ? QL_FULL_SCALE_24 << 8 : -(QL_FULL_SCALE_24 << 8)) << i;
    }
}

TEST(PeakLimiter, PiecesAfterTheRunPeakKeepItsCurve)
{
    // A 2 Hz tone at 1.8 of full scale: each half-wave is one run of about
    // 9500 frames above the knee, limited in pieces. The pieces after the peak carry its
    // peak on, so the falling side comes down smoothly, without a jump back
    // up to the ceiling at a cut.
    const auto x = Sine(2, kRate, 22050, 1, 0.9 * 2147483647.0);
    const auto y = RunGain(x, 1, 2.0f, { 500 });
    ASSERT_EQ(y.size(), x.size());
    for (size_t i = 5513; i < 10200; ++i)
        ASSERT_LE(y[i], y[i - 1]) << i;
    dsptest::ExpectWithinFullScale(y, "slow tone");
}

TEST(GainAndFilter, NeverBeyondFullScale)
{
    for (const auto& x : dsptest::FullScaleSignals(20000, 2, kRate)) {
        for (float g : { 1.0f, 4.0f, 300.0f, -2.0f })
            dsptest::ExpectWithinFullScale(RunGain(x, 2, g, { 1000 }), "gain");
        for (int type : { 0, 1, 2 }) {
            AudioObjectFilterState* st = nullptr;
            const auto y = RunInBlocks(x, 2, kRate, { 777 }, Filter(type, 1000, 50, 8, &st));
            EXPECT_EQ(y.size(), x.size());
            dsptest::ExpectWithinFullScale(y, "filter");
            AudioObjectDealloc(st, __FILE__);
        }
    }
}

TEST(GainAndFilter, BlockSizeDoesNotChangeTheOutput)
{
    // Loud enough that runs above the knee cross many block borders.
    auto x = Sine(220, kRate, 30000, 2, 0.9 * 2147483647.0);
    const auto noise = dsptest::Noise(x.size(), 2e8, 5);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<int32_t>(std::clamp<int64_t>(int64_t(x[i]) + noise[i], -INT32_MAX, INT32_MAX));
    const std::vector<std::function<dsptest::BlockCall(void**)>> blocks = {
        [](void** st) { return Gain(1.7f, reinterpret_cast<AudioObjectGainState**>(st)); },
        [](void** st) { return Filter(0, 3000, 0.7f, 1.8f, reinterpret_cast<AudioObjectFilterState**>(st)); },
        [](void** st) { return Filter(1, 500, 2.0f, 3.0f, reinterpret_cast<AudioObjectFilterState**>(st)); },
        [](void** st) { return Filter(2, 200, 1.0f, 1.0f, reinterpret_cast<AudioObjectFilterState**>(st)); },
    };
    for (size_t b = 0; b < blocks.size(); ++b) {
        void* st = nullptr;
        const auto whole = RunInBlocks(x, 2, kRate, { 1 << 30 }, blocks[b](&st));
        AudioObjectDealloc(st, __FILE__);
        ASSERT_EQ(whole.size(), x.size());
        for (const auto& pattern : dsptest::BlockPatterns()) {
            st = nullptr;
            EXPECT_EQ(RunInBlocks(x, 2, kRate, pattern, blocks[b](&st)), whole)
                << "block " << b << " pattern " << pattern[0];
            AudioObjectDealloc(st, __FILE__);
        }
    }
}

TEST(Filter, ResponseFollowsTheDesign)
{
    // Steady-state amplitude of a sine against the section's transfer function.
    struct Case {
        int type;
        float corner, q, gain, tone;
    };
    const Case cases[]
        = { { 0, 1000, 1, 1, 100 }, { 0, 1000, 1, 1, 3000 }, { 1, 1000, 2, 1, 1000 }, { 1, 1000, 2, 1, 300 },
              { 2, 1000, 1, 1, 100 }, { 2, 1000, 1, 2, 15000 }, { 0, 2000, 0.5f, 0.5f, 500 } };
    for (const auto& c : cases) {
        const double amp = 0.1 * 2147483647.0;
        const auto x = Sine(c.tone, kRate, 44100, 1, amp);
        AudioObjectFilterState* st = nullptr;
        const auto y = RunInBlocks(x, 1, kRate, { 4096 }, Filter(c.type, c.corner, c.q, c.gain, &st));
        const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * c.tone / kRate);
        const std::complex<double> den = 1.0 - double(st->c1) * z + double(st->c2) * z * z;
        std::complex<double> num = st->b0;
        if (c.type == 1)
            num *= 1.0 - z;
        if (c.type == 2)
            num *= (1.0 - z) * (1.0 - z);
        const double want = std::abs(num / den) * amp;
        int64_t peak = 0;
        for (size_t i = y.size() / 2; i < y.size(); ++i)
            peak = std::max<int64_t>(peak, std::abs(int64_t(y[i])));
        EXPECT_NEAR(peak / want, 1.0, 0.01) << "type " << c.type << " tone " << c.tone;
        AudioObjectDealloc(st, __FILE__);
    }
    // Low-pass gain at 0 Hz is G; high-pass gain at half the rate is G.
    AudioObjectFilterState* st = nullptr;
    RunInBlocks(std::vector<int32_t>(10, 0), 1, kRate, { 10 }, Filter(0, 500, 1, 3, &st));
    EXPECT_NEAR(st->b0 / (1 - st->c1 + st->c2), 3.0, 1e-5);
    AudioObjectDealloc(st, __FILE__);
    st = nullptr;
    RunInBlocks(std::vector<int32_t>(10, 0), 1, kRate, { 10 }, Filter(2, 500, 1, 3, &st));
    EXPECT_NEAR(4 * st->b0 / (1 + st->c1 + st->c2), 3.0, 1e-5);
    AudioObjectDealloc(st, __FILE__);
}

TEST(Filter, UnknownTypeOutputsSilenceAndBadCallsAreRefused)
{
    const auto x = Sine(440, kRate, 2000, 1, 1e9);
    AudioObjectFilterState* st = nullptr;
    const auto y = RunInBlocks(x, 1, kRate, { 500 }, Filter(3, 1000, 1, 1, &st));
    EXPECT_EQ(y, std::vector<int32_t>(x.size(), 0));
    EXPECT_EQ(st->samplesWritten, 2000); // over four calls

    // A state made for one channel refuses a stereo stream.
    std::vector<int32_t> stereo(20, 0);
    AudioObject* in = sndxiotest::MemRead(stereo, kRate, 2);
    AudioObject* out = sndxiotest::MemWrite(kRate, 2);
    EXPECT_EQ(AudioObjectFilterBuf(in, out, 0, 1000, 1, 1, &st, 0), QL_CALLER_ERROR);
    AudioObjectDealloc(st, __FILE__);
    AudioObjectGainState* gs = nullptr;
    EXPECT_EQ(AudioObjectGainBuf(in, nullptr, 1.0f, &gs, 0), QL_CALLER_ERROR);
    EXPECT_EQ(gs, nullptr);
    AudioObjectFree(in);
    AudioObjectFree(out);
}

namespace {

// The two-pole section one sample at a time, as it ran before the channels
// went into vector lanes: the reference for the lanes' arithmetic, their
// saturation and their NaN.
struct ScalarSection {
    float b0, c1, c2, y1 = 0.0f, y2 = 0.0f;
    int type;
    int nans = 0, saturated = 0;

    int32_t Step(int32_t v)
    {
        const float x = static_cast<float>(v >> 8);
        const float y = b0 * x + c1 * y1 - c2 * y2;
        const float o = type == 0 ? y + 0.5f
            : type == 1           ? y - y1 + 0.5f
            : type == 2           ? y - 2.0f * y1 + y2 + 0.5f
                                  : 0.0f;
        y2 = y1;
        y1 = y;
        if (!(o == o))
            return ++nans, 0;
        if (o >= 2147483648.0f)
            return ++saturated, INT32_MAX;
        if (o <= -2147483648.0f)
            return ++saturated, -INT32_MAX;
        return static_cast<int32_t>(o);
    }
};

} // namespace

TEST(Filter, SectionsMatchTheScalarReference)
{
    // The reference sections' output goes through the gain block at 256,
    // which leaves every sample as it is but runs the same limiter in the
    // same blocks as the filter does.
    struct Case {
        int type;
        float corner, q, gain;
        int channels;
        bool overflows; // the sections run into infinity and NaN
    };
    const Case cases[] = { { 0, 3000, 0.7f, 1.0f, 1, false }, { 1, 1300, 1.0f, 0.5f, 2, false },
        { 2, 100, 1.0f, 1.0f, 4, false }, { 2, 5000, 50.0f, 8.0f, 2, false }, { 1, 1000, 0.01f, 3e38f, 2, true },
        { 0, 20000, 0.05f, -3e38f, 4, true }, { 7, 1000, 1.0f, 1.0f, 2, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " gain " << c.gain << " channels " << c.channels);
        const std::vector<int32_t> x = dsptest::Noise(9000 * c.channels, 2147483647.0, 21);
        AudioObjectFilterState* st = nullptr;
        const std::vector<int64_t> pattern = dsptest::BlockPatterns().back();
        const auto got = RunInBlocks(x, c.channels, kRate, pattern, Filter(c.type, c.corner, c.q, c.gain, &st));
        std::vector<ScalarSection> ref(c.channels, ScalarSection { st->b0, st->c1, st->c2, 0.0f, 0.0f, c.type });
        AudioObjectGainState* gs = nullptr;
        const auto want = RunInBlocks(x, c.channels, kRate, pattern, [&](AudioObject* in, AudioObject* out, int last) {
            std::vector<int32_t> v(static_cast<size_t>(AudioObjectGetSamples(in)));
            int64_t n = 0;
            AudioObjectRead(in, v.data(), static_cast<int64_t>(v.size()), &n);
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = ref[i % c.channels].Step(v[i]);
            AudioObject* sections = sndxiotest::MemRead(v, kRate, c.channels);
            const int code = AudioObjectGainBuf(sections, out, 256.0f, &gs, last);
            AudioObjectFree(sections);
            return code;
        });
        EXPECT_EQ(got, want);
        for (int ch = 0; ch < c.channels; ++ch) {
            // Bit for bit, so that NaN states compare too.
            EXPECT_EQ(std::bit_cast<uint32_t>(st[ch].y1), std::bit_cast<uint32_t>(ref[ch].y1)) << ch;
            EXPECT_EQ(std::bit_cast<uint32_t>(st[ch].y2), std::bit_cast<uint32_t>(ref[ch].y2)) << ch;
            EXPECT_EQ(c.overflows, ref[ch].nans > 0 && ref[ch].saturated > 0) << ch;
        }
        AudioObjectDealloc(st, __FILE__);
        AudioObjectDealloc(gs, __FILE__);
    }
}

TEST(Filter, BandsTogetherEqualEachBandAlone)
{
    // Up to four bands of one input, of one type or of several, against each
    // band filtered alone from a reader of its own: the same output, code and
    // state. A band whose state was made for other channels is refused on its
    // own; the others run.
    struct Band {
        int type;
        float corner, q, gain;
    };
    const std::vector<Band> three = { { 1, 120, 1, 1 }, { 1, 1300, 1, 2 }, { 1, 2500, 1, 8 } };
    const std::vector<Band> mixed = { { 1, 300, 1, 1 }, { 0, 3000, 0.7f, 1.5f }, { 2, 100, 1, 1 }, { 1, 900, 30, 4 } };
    struct Case {
        std::vector<Band> bands;
        int channels;
        int refused; // the band given a state of another channel count, or -1
    };
    const Case cases[] = { { three, 2, -1 }, { three, 1, -1 }, { mixed, 4, -1 }, { mixed, 2, 2 },
        { { three[1] }, 2, -1 } };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.bands.size());
        SCOPED_TRACE(testing::Message() << n << " bands, channels " << c.channels << " refused " << c.refused);
        auto x = Sine(440, kRate, 12000, c.channels, 0.6 * 2147483647.0);
        const auto noise = dsptest::Noise(x.size(), 6e8, 9);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<int32_t>(std::clamp<int64_t>(int64_t(x[i]) + noise[i], -INT32_MAX, INT32_MAX));
        std::vector<AudioObjectFilterState*> alone(n, nullptr), together(n, nullptr);
        std::vector<AudioObject*> aloneOut(n), togetherOut(n);
        for (int b = 0; b < n; ++b) {
            aloneOut[b] = sndxiotest::MemWrite(kRate, c.channels);
            togetherOut[b] = sndxiotest::MemWrite(kRate, c.channels);
            if (b == c.refused) {
                std::vector<int32_t> other(4, 0);
                for (auto* st : { &alone[b], &together[b] }) {
                    AudioObject* in = sndxiotest::MemRead(other, kRate, 3 - c.channels);
                    AudioObject* out = sndxiotest::MemWrite(kRate, 3 - c.channels);
                    ASSERT_EQ(AudioObjectFilterBuf(in, out, 0, 1000, 1, 1, st, 0), 0);
                    AudioObjectFree(in);
                    AudioObjectFree(out);
                }
            }
        }
        const std::vector<int64_t> pattern = dsptest::BlockPatterns().back();
        int64_t at = 0;
        const int64_t total = static_cast<int64_t>(x.size()) / c.channels;
        for (size_t k = 0; at < total; ++k) {
            const int64_t frames = std::min(pattern[k % pattern.size()], total - at);
            std::vector<int32_t> piece(x.begin() + at * c.channels, x.begin() + (at + frames) * c.channels);
            at += frames;
            const int last = at == total;
            std::vector<int> codes(n);
            std::vector<AudioObjectFilterBand> bands(n);
            for (int b = 0; b < n; ++b) {
                const Band& d = c.bands[b];
                AudioObject* in = sndxiotest::MemRead(piece, kRate, c.channels);
                codes[b] = AudioObjectFilterBuf(in, aloneOut[b], d.type, d.corner, d.q, d.gain, &alone[b], last);
                AudioObjectFree(in);
                bands[b] = { togetherOut[b], d.type, d.corner, d.q, d.gain, &together[b], -1 };
            }
            AudioObject* in = sndxiotest::MemRead(piece, kRate, c.channels);
            const int code = AudioObjectFilterBufBands(in, bands.data(), n, last);
            AudioObjectFree(in);
            EXPECT_EQ(code, c.refused >= 0 ? QL_CALLER_ERROR : 0);
            for (int b = 0; b < n; ++b)
                ASSERT_EQ(bands[b].code, codes[b]) << "band " << b;
        }
        for (int b = 0; b < n; ++b) {
            EXPECT_EQ(sndxiotest::Contents(togetherOut[b]), sndxiotest::Contents(aloneOut[b])) << "band " << b;
            if (b != c.refused) {
                EXPECT_EQ(AudioObjectGetSamples(togetherOut[b]), static_cast<int64_t>(x.size())) << "band " << b;
            }
            for (int ch = 0; ch < alone[b][0].limiter.channels; ++ch) {
                EXPECT_EQ(together[b][ch].y1, alone[b][ch].y1);
                EXPECT_EQ(together[b][ch].y2, alone[b][ch].y2);
                EXPECT_EQ(together[b][ch].samplesWritten, alone[b][ch].samplesWritten);
            }
            AudioObjectDealloc(alone[b], __FILE__);
            AudioObjectDealloc(together[b], __FILE__);
            AudioObjectFree(aloneOut[b]);
            AudioObjectFree(togetherOut[b]);
        }
    }
}

TEST(DcFilter, RemovesAnOffsetWithItsTimeConstant)
{
    const double offset = 0.25 * 2147483647.0;
    std::vector<int32_t> x(44100, static_cast<int32_t>(offset));
    float dc = 0.0f;
    const float seconds = 0.01f; // estimate time constant 0.2 * 10 ms = 88.2 samples
    const auto y = RunInBlocks(x, 1, kRate, { 1 << 30 }, [&](AudioObject* in, AudioObject* out, int) {
        return AudioObjectDcFilterBuf(in, out, seconds, &dc);
    });
    ASSERT_EQ(y.size(), x.size());
    EXPECT_NEAR(y[88] / offset, std::exp(-89.0 / 88.2), 0.01);
    // Settles to the single-precision estimate: within 1e-6 of full scale.
    EXPECT_LT(std::abs(y.back()), 2147);
    EXPECT_NEAR(dc, 0.25, 1e-4);

    // A time constant that makes b exceed 1 keeps the estimate where it is.
    dc = 0.1f;
    const auto same = RunInBlocks(x, 1, kRate, { 1 << 30 },
        [&](AudioObject* in, AudioObject* out, int) { return AudioObjectDcFilterBuf(in, out, -1.0f, &dc); });
    EXPECT_FLOAT_EQ(dc, 0.1f);
    EXPECT_NEAR(same[1000], offset - 0.1 * 2147483647.0, 200);
}

TEST(DcFilter, MonoBlocksCarryTheEstimateExactly)
{
    auto x = Sine(50, kRate, 20000, 1, 3e8);
    for (auto& v : x)
        v += 400000000;
    auto run = [&](std::vector<int64_t> blocks) {
        float dc = 0.05f;
        return RunInBlocks(x, 1, kRate, blocks, [&](AudioObject* in, AudioObject* out, int) {
            return AudioObjectDcFilterBuf(in, out, 0.02f, &dc);
        });
    };
    const auto whole = run({ 1 << 30 });
    for (const auto& pattern : dsptest::BlockPatterns())
        EXPECT_EQ(run(pattern), whole) << pattern[0];
}

TEST(GainAndFilter, EachChannelRunsAsIfAlone)
{
    // Channels run side by side in pairs: four channels of different signals,
    // under the limiter's knee, each the same as its mono run. One call each:
    // the DC filter carries the channels' mean estimate to its next call.
    constexpr int kChannels = 4;
    std::vector<std::vector<int32_t>> alone = { Sine(300, kRate, 6000, 1, 4e8), dsptest::Noise(6000, 3e8, 11),
        Sine(2500, kRate, 6000, 1, 2e8), dsptest::Noise(6000, 1e8, 12) };
    for (auto& v : alone[2])
        v += 300000000; // an offset for the DC filter to remove
    std::vector<int32_t> mixed;
    for (size_t i = 0; i < alone[0].size(); ++i)
        for (const auto& channel : alone)
            mixed.push_back(channel[i]);
    const std::vector<std::function<dsptest::BlockCall(void**, float*)>> blocks = {
        [](void** st, float*) { return Filter(0, 3000, 0.7f, 1.0f, reinterpret_cast<AudioObjectFilterState**>(st)); },
        [](void** st, float*) { return Filter(1, 1300, 1.0f, 0.5f, reinterpret_cast<AudioObjectFilterState**>(st)); },
        [](void** st, float*) { return Filter(2, 100, 1.0f, 1.0f, reinterpret_cast<AudioObjectFilterState**>(st)); },
        [](void**, float* dc) {
            return [dc](AudioObject* in, AudioObject* out, int) { return AudioObjectDcFilterBuf(in, out, 0.01f, dc); };
        },
    };
    for (size_t b = 0; b < blocks.size(); ++b) {
        void* st = nullptr;
        float dc = 0.0f;
        const auto together = RunInBlocks(mixed, kChannels, kRate, { 1 << 30 }, blocks[b](&st, &dc));
        AudioObjectDealloc(st, __FILE__);
        ASSERT_EQ(together.size(), mixed.size());
        for (int c = 0; c < kChannels; ++c) {
            st = nullptr;
            dc = 0.0f;
            const auto single = RunInBlocks(alone[c], 1, kRate, { 1 << 30 }, blocks[b](&st, &dc));
            AudioObjectDealloc(st, __FILE__);
            for (size_t i = 0; i < single.size(); ++i)
                ASSERT_EQ(together[i * kChannels + c], single[i]) << "block " << b << " channel " << c << " at " << i;
        }
    }
}

namespace {
int progressCalls = 0;
void CountProgress(float, int)
{
    ++progressCalls;
}
} // namespace

TEST(GainAndFilter, CancelEndsTheCallAfterOneBlock)
{
    std::vector<int32_t> x(5000, 1 << 20);
    // The filter polls the output's flag, the gain block the input's.
    for (bool filter : { true, false }) {
        AudioObject* in = sndxiotest::MemRead(x, kRate, 1);
        AudioObject* out = sndxiotest::MemWrite(kRate, 1);
        AudioObject* flagged = filter ? out : in;
        AudioObjectSetCancel(flagged, 1);
        AudioObjectSetProgress(flagged, CountProgress);
        progressCalls = 0;
        AudioObjectFilterState* fs = nullptr;
        AudioObjectGainState* gs = nullptr;
        const int code = filter ? AudioObjectFilterBuf(in, out, 0, 1000, 1, 1, &fs, 1)
                                : AudioObjectGainBuf(in, out, 1.0f, &gs, 1);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(AudioObjectGetSamples(out), 1000) << filter;
        EXPECT_EQ(progressCalls, 1) << filter;
        AudioObjectDealloc(fs, __FILE__);
        AudioObjectDealloc(gs, __FILE__);
        AudioObjectFree(in);
        AudioObjectFree(out);
    }
}

TEST(Filter, BandWithACancelledOutputStopsAfterOneBlockAsAlone)
{
    std::vector<int32_t> x(5000, 1 << 20);
    AudioObject* in = sndxiotest::MemRead(x, kRate, 1);
    AudioObject* cancelled = sndxiotest::MemWrite(kRate, 1);
    AudioObject* running = sndxiotest::MemWrite(kRate, 1);
    AudioObjectSetCancel(cancelled, 1);
    AudioObjectSetProgress(cancelled, CountProgress);
    progressCalls = 0;
    AudioObjectFilterState *a = nullptr, *b = nullptr;
    AudioObjectFilterBand bands[] = { { cancelled, 0, 1000, 1, 1, &a, -1 }, { running, 1, 1000, 1, 1, &b, -1 } };
    EXPECT_EQ(AudioObjectFilterBufBands(in, bands, 2, 1), 0);
    EXPECT_EQ(AudioObjectGetSamples(cancelled), 1000);
    EXPECT_EQ(progressCalls, 1);
    EXPECT_EQ(AudioObjectGetSamples(running), 5000);
    AudioObjectDealloc(a, __FILE__);
    AudioObjectDealloc(b, __FILE__);
    AudioObjectFree(in);
    AudioObjectFree(cancelled);
    AudioObjectFree(running);
}

// Stop in a progress dialog sets the flag from the UI thread while the block
// runs on a worker; the block must see it without a data race (ThreadSanitizer
// checks this) and end early.
TEST(GainAndFilter, CancelFromAnotherThreadEndsTheCall)
{
    std::vector<int32_t> x(2'000'000, 1 << 20);
    AudioObject* in = sndxiotest::MemRead(x, kRate, 1);
    AudioObject* out = sndxiotest::MemWrite(kRate, 1);
    std::atomic<bool> started { false };
    std::thread stopper([&] {
        while (!started.load())
            std::this_thread::yield();
        AudioObjectSetCancel(in, 1);
    });
    started.store(true);
    AudioObjectGainState* gs = nullptr;
    EXPECT_EQ(AudioObjectGainBuf(in, out, 1.0f, &gs, 1), 0);
    stopper.join();
    // Whether the flag came before or during the run, what was written is
    // whole blocks and never more than the input.
    EXPECT_LE(AudioObjectGetSamples(out), static_cast<int64_t>(x.size()));
    EXPECT_EQ(AudioObjectGetSamples(out) % 1000, 0);
    AudioObjectDealloc(gs, __FILE__);
    AudioObjectFree(in);
    AudioObjectFree(out);
}
