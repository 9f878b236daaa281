// The pitch and time scaler: hops, refusals, duration and pitch at the
// program's speeds, the level from the start, a delayed copy at speed 1, and
// block-size invariance.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "bench/speechLike.h"
#include "dspTestBlocks.h"
#include "hfft/hfft.h"

namespace {

constexpr float kRate = 44100.0f;

std::vector<int32_t> Scale(
    const std::vector<int32_t>& x, double time, const std::vector<int64_t>& blocks, double pitch = 1.0)
{
    AudioObjectPitchTimeState* st = nullptr;
    auto y = dsptest::RunInBlocks(x, 1, kRate, blocks, [&](AudioObject* in, AudioObject* out, int) {
        return AudioObjectPitchTimeBuf(in, out, pitch, time, 1024, 1, &st);
    });
    AudioObjectPitchTimeBufDestroy(st);
    AudioObjectDealloc(st, __FILE__);
    return y;
}

// Frequency from the upward zero crossings (interpolated) of v[from, to).
double ToneFrequency(const std::vector<int32_t>& v, size_t from, size_t to)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (v[i - 1] < 0 && v[i] >= 0) {
            const double t = (i - 1) + double(-v[i - 1]) / (double(v[i]) - v[i - 1]);
            if (first < 0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    return crossings * kRate / (last - first);
}

// Level in dB of v[from, from + count) against a sine's RMS of amplitude a
// (in full-scale units).
double BlockDb(const std::vector<int32_t>& v, size_t from, size_t count, double reference)
{
    double e = 0;
    for (size_t i = from; i < from + count; ++i)
        e += double(v[i]) * v[i];
    return 20.0 * std::log10(std::sqrt(e / count) / reference);
}

double PeakOf(const std::vector<int32_t>& v)
{
    double peak = 0;
    for (int32_t x : v)
        peak = std::max(peak, std::fabs(double(x)));
    return peak;
}

struct Hops {
    int64_t in, out, leadIn; // leadIn: output samples before the input's first one
};

Hops HopsAt(double time)
{
    AudioObjectPitchTimeState st {};
    EXPECT_EQ(AudioObjectPitchTimeBufInit(&st, kRate, time, 1.0, 1024, 1), 0);
    const Hops h { st.hopIn, st.hopOut, -st.outputNext };
    AudioObjectPitchTimeBufDestroy(&st);
    return h;
}

const double kSpeeds[] = { 0.5, 0.55, 0.75, 1.5, 1.95, 2.0 };

} // namespace

TEST(PitchTime, HopsFollowTheSpeed)
{
    struct Case {
        double time;
        int hopIn, hopOut;
    };
    for (const Case& c : { Case { 1.0, 256, 256 }, Case { 2.0, 128, 256 }, Case { 0.5, 256, 128 },
             Case { 1.95, 131, 255 }, Case { 0.55, 256, 141 } }) {
        AudioObjectPitchTimeState st {};
        ASSERT_EQ(AudioObjectPitchTimeBufInit(&st, kRate, c.time, 1.0, 1024, 1), 0);
        EXPECT_EQ(st.analysisLength, 2047);
        EXPECT_EQ(st.hopIn, c.hopIn) << c.time;
        EXPECT_EQ(st.hopOut, c.hopOut) << c.time;
        EXPECT_DOUBLE_EQ(st.time, double(c.hopOut) / c.hopIn);
        AudioObjectPitchTimeBufDestroy(&st);
    }
}

TEST(PitchTime, RefusesStereoOutputAndImpossibleSizes)
{
    std::vector<int32_t> x(1000, 1 << 20);
    AudioObject* in = sndxiotest::MemRead(x, kRate, 1);
    AudioObject* stereo = sndxiotest::MemWrite(kRate, 2);
    AudioObject* mono = sndxiotest::MemWrite(kRate, 1);
    AudioObjectPitchTimeState* st = nullptr;
    EXPECT_EQ(AudioObjectPitchTimeBuf(in, stereo, 1.0, 1.0, 1024, 1, &st), QL_CALLER_ERROR);
    EXPECT_EQ(AudioObjectGetPositionFrame(in), 0);
    struct Case {
        double time, pitch;
        int fft, window;
    };
    for (const Case& c : { Case { 0.0, 1.0, 1024, 1 }, Case { -1.0, 1.0, 1024, 1 },
             Case { 1.0, 1.0, 1000, 1 }, Case { 1.0, 1.0, 1024, 7 }, Case { 1e9, 1.0, 1024, 1 },
             Case { 1.0, 0.0, 1024, 1 }, Case { 1e-9, 1.0, 1024, 1 } }) {
        EXPECT_EQ(AudioObjectPitchTimeBuf(in, mono, c.pitch, c.time, c.fft, c.window, &st), QL_CALLER_ERROR)
            << c.time << " " << c.fft << " " << c.window;
        EXPECT_EQ(st, nullptr);
    }
    EXPECT_EQ(AudioObjectGetSamples(mono), 0);
    AudioObjectFree(in);
    AudioObjectFree(stereo);
    AudioObjectFree(mono);
}

TEST(PitchTime, KeepsDurationRatioAndPitchAtEverySpeed)
{
    // A tone with a little noise, fed in playback-sized pieces.
    auto x = sndxiotest::Sine(440, kRate, 5 * 44100, 1, 0.3 * 2147483647.0);
    const auto noise = dsptest::Noise(x.size(), 1e6, 4);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += noise[i];
    for (double time : { 0.5, 0.55, 0.75, 1.0, 1.5, 1.95, 2.0 }) {
        const auto y = Scale(x, time, { 22050 });
        const double ratio = double(y.size()) / x.size();
        EXPECT_NEAR(ratio / time, 1.0, 0.01) << time;
        const double f = ToneFrequency(y, y.size() / 4, y.size() - 4096);
        EXPECT_NEAR(f / 440.0, 1.0, 0.01) << time;
        // And the level of the input.
        double e = 0;
        for (size_t i = y.size() / 2; i < y.size(); ++i)
            e += double(y[i]) * y[i];
        EXPECT_NEAR(
            std::sqrt(e / (y.size() - y.size() / 2)) / (0.3 * 2147483647.0 / std::sqrt(2.0)), 1.0, 0.05)
            << time;
    }
}

TEST(PitchTime, SpeedOneGivesTheInputDelayed)
{
    auto x = dsptest::Noise(3 * 44100, 0.2 * 2147483647.0, 8);
    const auto y = Scale(x, 1.0, { 4096 });
    // Whole frames only: the last partial frame waits for more input.
    ASSERT_LE(y.size(), x.size());
    ASSERT_GT(y.size(), x.size() - 256);
    // The output lags by half a window plus the first frame's offset.
    const size_t lag = 1023 + 768;
    double err = 0, ref = 0;
    for (size_t j = 44100; j < y.size(); ++j) {
        const double d = double(y[j]) - x[j - lag];
        err += d * d;
        ref += double(x[j - lag]) * x[j - lag];
    }
    EXPECT_LT(std::sqrt(err / ref), 0.02);
}

TEST(PitchTime, BlockSizeDoesNotChangeTheOutput)
{
    // Bit-exact: frames are cut by sample counts, never by call borders.
    auto x = sndxiotest::Sine(300, kRate, 30000, 1, 0.2 * 2147483647.0);
    const auto noise = dsptest::Noise(x.size(), 2e8, 6);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += noise[i];
    for (double time : { 0.55, 1.95 }) {
        const auto whole = Scale(x, time, { 1 << 30 });
        for (const auto& pattern : dsptest::BlockPatterns())
            EXPECT_EQ(Scale(x, time, pattern), whole) << time << " pattern " << pattern[0];
    }
}

TEST(PitchTime, PitchFactorMovesTheTone)
{
    const auto x = sndxiotest::Sine(400, kRate, 2 * 44100, 1, 0.3 * 2147483647.0);
    const auto y = Scale(x, 1.0, { 4096 }, 1.25);
    ASSERT_GT(y.size(), x.size() / 2);
    EXPECT_NEAR(ToneFrequency(y, y.size() / 4, y.size() - 4096) / 500.0, 1.0, 0.02);
}

TEST(PitchTime, ToneKeepsItsLevelFromTheFirstSample)
{
    // A steady tone at half full scale, starting at once (from 0 and from its
    // crest), scaled in blocks of 4096 samples at the program's speeds and at
    // a high and a low sample rate: from the input's first sample on, every
    // 20 ms of the output (sliding by 1 ms) is within 1 dB of the tone, and
    // no sample rises more than 3% above the tone's peak (the frames' own
    // ripple in the steady state): the start was a burst of up to 1.8 times
    // the peak at the faster speeds and a dip of 8 dB at the slower ones. The
    // output before the input's first sample is silent.
    const double amplitude = 0.5 * 2147483647.0;
    for (double rate : { 44100.0, 8000.0 }) {
        for (double phase : { 0.0, std::numbers::pi / 2 }) {
            std::vector<int32_t> x(int(2 * rate));
            for (size_t i = 0; i < x.size(); ++i)
                x[i] = int32_t(amplitude * std::sin(2 * std::numbers::pi * 440 * double(i) / rate + phase));
            for (double time : kSpeeds) {
                const Hops hops = HopsAt(time);
                AudioObjectPitchTimeState* st = nullptr;
                const auto y = dsptest::RunInBlocks(x, 1, float(rate), { 4096 }, [&](AudioObject* in, AudioObject* out, int) {
                    return AudioObjectPitchTimeBuf(in, out, 1.0, time, 1024, 1, &st);
                });
                AudioObjectPitchTimeBufDestroy(st);
                AudioObjectDealloc(st, __FILE__);
                const size_t window = size_t(rate / 50), step = size_t(rate / 1000);
                ASSERT_GT(y.size(), size_t(hops.leadIn) + 20 * window) << time;
                double worst = 0;
                for (size_t b = hops.leadIn; b + window <= y.size(); b += step)
                    worst = std::max(worst, std::fabs(BlockDb(y, b, window, amplitude / std::sqrt(2.0))));
                EXPECT_LT(worst, 1.0) << rate << " Hz, phase " << phase << ", speed " << time;
                EXPECT_LT(PeakOf(y), 1.03 * amplitude) << rate << " Hz, phase " << phase << ", speed " << time;
                EXPECT_EQ(PeakOf({ y.begin(), y.begin() + hops.leadIn }), 0.0) << time;
            }
        }
    }
}

TEST(PitchTime, SpeechKeepsItsLevelFromTheFirstSample)
{
    // Speech peaking at 0.49 of full scale never clips, and its level
    // against the input's, over half seconds (two syllables) from the
    // input's first sample on, is in the first second within 1 dB of what it
    // is afterwards, once the correction has run for seconds. Single half
    // seconds stray further both ways (up to 1.6 dB) by how the frames'
    // phases happen to add, and are only held within 2 dB; the pause at 2.4 s
    // is left out.
    const int64_t frames = 6 * 44100;
    const auto stereo = SpeechLike(frames, kRate);
    std::vector<int32_t> x(frames);
    double peak = 0;
    for (int64_t i = 0; i < frames; ++i)
        peak = std::max(peak, std::fabs(double(stereo[2 * i])));
    for (int64_t i = 0; i < frames; ++i)
        x[i] = int32_t(stereo[2 * i] * (0.49 * 2147483647.0 / peak));
    for (double time : kSpeeds) {
        const Hops hops = HopsAt(time);
        const auto y = Scale(x, time, { 22050 });
        const double realised = double(hops.out) / hops.in;
        const size_t span = 22050;
        double first = 0, later = 0;
        int firstCount = 0, laterCount = 0;
        for (size_t at = 0; at + span <= x.size(); at += span) {
            const size_t from = hops.leadIn + size_t(at * realised), count = size_t(span * realised);
            if (from + count > y.size())
                break;
            const double in = BlockDb(x, at, span, 1.0);
            if (in < BlockDb(x, 0, x.size(), 1.0) - 10)
                continue;
            const double deviation = BlockDb(y, from, count, 1.0) - in;
            EXPECT_LT(std::fabs(deviation), 2.0) << time << " at " << at;
            (at < 44100 ? first : later) += deviation;
            ++(at < 44100 ? firstCount : laterCount);
        }
        ASSERT_EQ(firstCount, 2) << time;
        ASSERT_GE(laterCount, 4) << time;
        EXPECT_NEAR(first / firstCount, later / laterCount, 1.0) << time;
        EXPECT_LT(PeakOf(y), 2147483647.0 * 0.999) << time;
    }
}
