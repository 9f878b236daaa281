// Automatic gain control: reaching the target, speech gating and the
// expander, the start ramp, the ceiling, linked and separate channels.
#include <gtest/gtest.h>

#include "dspTestBlocks.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr double kFull = 2147483647.0;

struct AgcArgs {
    float levelTime = 0.15f, thresholdFactor = 0.3f, target = 0.2f;
    std::vector<float> initial = { 0.05f, 0.05f };
    int separate = 1;
    float highCut = 0.0f, expansion = 0.5f, ceiling = 0.9f;
};

std::vector<int32_t> RunAgc(const std::vector<int32_t>& x, int channels, const AgcArgs& a,
    const std::vector<int64_t>& blocks = { 1 << 30 })
{
    AudioObjectAgcState* st = nullptr;
    auto y
        = dsptest::RunInBlocks(x, channels, kRate, blocks, [&](AudioObject* in, AudioObject* out, int last) {
              return AudioObjectAgcBuf(in, out, a.levelTime, a.thresholdFactor, a.target, &st, last,
                  a.initial.data(), a.separate, a.highCut, a.expansion, a.ceiling);
          });
    EXPECT_EQ(y.size(), x.size());
    AudioObjectDealloc(st, __FILE__);
    return y;
}

double MeanMagnitude(const std::vector<int32_t>& v, size_t from, size_t to, int channels = 1, int channel = 0)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += std::fabs(static_cast<double>(v[i * channels + channel]));
    return sum / (to - from);
}

} // namespace

TEST(Agc, BringsSpeechLevelToTheTargetWithinTheLevelTime)
{
    // A tone at 5% of full scale, the level starting at 1%: the level envelope
    // has a time constant of 0.2 * 0.15 s, so after five of them (150 ms) the
    // output's mean magnitude is at the target.
    const auto x = sndxiotest::Sine(300, kRate, 44100 / 2, 1, 0.05 * kFull);
    AgcArgs a;
    a.initial = { 0.01f };
    const auto y = RunAgc(x, 1, a);
    EXPECT_GT(MeanMagnitude(y, 441, 882) / kFull, 0.25); // too loud while the level is still low
    EXPECT_NEAR(MeanMagnitude(y, 6615, 11025) / kFull, 0.2, 0.2 * 0.02);
    EXPECT_NEAR(MeanMagnitude(y, 11025, 22050) / kFull, 0.2, 0.2 * 0.01);
}

TEST(Agc, RampsInOverTheFirstTenMilliseconds)
{
    std::vector<int32_t> x(2000, static_cast<int32_t>(0.05 * kFull));
    AgcArgs a;
    a.initial = { 0.05f };
    for (const auto& blocks : std::vector<std::vector<int64_t>> { { 1 << 30 }, { 100 }, { 7 } }) {
        const auto y = RunAgc(x, 1, a, blocks);
        EXPECT_EQ(y[0], 0);
        EXPECT_EQ(y[441], y[1999]);
        EXPECT_NEAR(y[1999] / kFull, 0.2, 0.001);
        for (int i = 1; i < 441; ++i)
            ASSERT_NEAR(static_cast<double>(y[i]) / y[1999], i / 441.0, 1e-3) << i;
    }
}

TEST(Agc, PausesKeepTheGainAndTheExpanderPullsThemDown)
{
    std::vector<int32_t> x(44100 / 5, static_cast<int32_t>(0.05 * kFull));
    x.resize(x.size() + 44100 / 5, static_cast<int32_t>(0.001 * kFull));
    AudioObject* in = sndxiotest::MemRead(x, kRate, 1);
    AudioObject* out = sndxiotest::MemWrite(kRate, 1);
    AudioObjectAgcState* st = nullptr;
    const float initial = 0.05f;
    ASSERT_EQ(AudioObjectAgcBuf(in, out, 0.15f, 0.3f, 0.2f, &st, 1, &initial, 1, 0.0f, 0.5f, 0.9f), 0);
    const auto y = sndxiotest::Contents(out);
    ASSERT_EQ(y.size(), x.size());
    // The detector has settled at the pause's level, below the threshold
    // 0.05 * 0.3: the level no longer moves, so the gain is the same at both
    // ends of the pause, and the expander scales it by (detector/threshold)^0.5.
    EXPECT_NEAR(st->detector / 2147483648.0, 0.001, 1e-6);
    EXPECT_EQ(y[16000], y.back());
    const double level = st->levelCoef * st->level + st->levelCoefRest * x.back();
    const double want = 0.2 * 2147483648.0 / level * std::pow(st->detector / st->threshold, 0.5);
    EXPECT_NEAR(static_cast<double>(y.back()) / x.back(), want, want * 1e-3);
    AudioObjectFree(in);
    AudioObjectFree(out);
    AudioObjectDealloc(st, __FILE__);
}

TEST(Agc, StaysSilentUntilSpeechWithoutInitialLevel)
{
    std::vector<int32_t> x(1000, 0);
    const auto tone = sndxiotest::Sine(200, kRate, 5000, 1, 0.1 * kFull);
    x.insert(x.end(), tone.begin(), tone.end());
    AgcArgs a;
    a.initial = { 0.0f };
    const auto y = RunAgc(x, 1, a);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(y[i], 0) << i;
    EXPECT_GT(MeanMagnitude(y, 3000, 6000), 0.05 * kFull);
}

TEST(Agc, CeilingBoundsTheOutput)
{
    AgcArgs a;
    a.initial = { 1e-6f, 1e-6f };
    a.target = 1.0f;
    a.separate = 0;
    for (float ceiling : { 0.5f, 1.0f, 2.0f }) {
        a.ceiling = ceiling;
        const int64_t bound = int64_t(std::min(1.0f, ceiling) * QL_FULL_SCALE_24) << 8;
        for (const auto& x : dsptest::FullScaleSignals(20000, 2, kRate)) {
            const auto y = RunAgc(x, 2, a, { 1000 });
            for (size_t i = 0; i < y.size(); ++i)
                ASSERT_LE(std::abs(static_cast<int64_t>(y[i])), bound) << ceiling << " at " << i;
        }
    }
}

TEST(Agc, LinkedChannelsShareOneGain)
{
    std::vector<int32_t> x;
    for (int i = 0; i < 4000; ++i) {
        x.push_back(static_cast<int32_t>(0.05 * kFull));
        x.push_back(static_cast<int32_t>(0.01 * kFull));
    }
    AgcArgs a;
    a.initial = { 0.05f, 0.01f };
    const auto apart = RunAgc(x, 2, a);
    EXPECT_NEAR(static_cast<double>(apart[7998]) / apart[7999], 1.0, 0.01);
    a.separate = 0;
    a.initial = { 0.03f, 0.03f };
    const auto linked = RunAgc(x, 2, a);
    EXPECT_NEAR(static_cast<double>(linked[7998]) / linked[7999], 5.0, 0.01);
}

TEST(Agc, BlockSizeDoesNotChangeTheOutput)
{
    // Speech-like: noise bursts with pauses, loud enough to reach the limiter.
    auto x = dsptest::Noise(2 * 30000, 0.6 * kFull, 9);
    for (size_t i = 0; i < x.size(); ++i)
        if ((i / 2 / 4000) % 3 == 2)
            x[i] /= 200;
    for (int separate : { 0, 1 }) {
        AgcArgs a;
        a.separate = separate;
        a.highCut = 0.3f;
        a.target = 0.5f;
        const auto whole = RunAgc(x, 2, a);
        for (const auto& pattern : dsptest::BlockPatterns())
            EXPECT_EQ(RunAgc(x, 2, a, pattern), whole)
                << "separate " << separate << " pattern " << pattern[0];
    }
}
