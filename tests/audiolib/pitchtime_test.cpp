// The pitch and time scaler: hops, refusals, duration and pitch at the
// program's speeds, a delayed copy at speed 1, and block-size invariance.
#include <gtest/gtest.h>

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
