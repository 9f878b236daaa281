// The converter's filter design and its core on plain sample arrays: table
// sizes, refused arguments, continuity across blocks, and what a sine keeps
// (frequency, level, length) between the usual rates.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "TestSupport.h"
#include "audioTranslate/resamplePrivate.h"

namespace {

using testsupport::Sine;
using testsupport::SineChannels;

// Gathers what the sink receives. The samples of successive Push, Flush and End calls are
// appended, never cleared, so one object serves one conversion.
struct Collected {
    std::vector<int32_t> samples;
};

// count is in single int32 values, not frames. The callback returns success whatever it gets, so
// these tests do not exercise a failing sink.
int CollectWrite(void* context, const int32_t* samples, int64_t count)
{
    auto* c = static_cast<Collected*>(context);
    c->samples.insert(c->samples.end(), samples, samples + count);
    return QL_SUCCESS;
}

// The sink holds pointers to out and cancel of the same object, and the destructor frees the
// state. A copy would write into the first object's buffer and free its table a second time, so
// keep a Converter where it was built.
struct Converter {
    AudioObjectResampleState state {};
    Collected out;
    int32_t cancel = 0;
    AudioObjectResampleSink sink { CollectWrite, &out, &cancel, nullptr, 0 };

    ~Converter() { AudioObjectResampleFree(&state); }
    // The fixed arguments ask for one zero crossing and a cutoff of 1. A result of 0 means the
    // state is ready for Push.
    int Setup(float inRate, int inChannels, float outRate, int outChannels)
    {
        return AudioObjectResampleSetup(&state, inRate, inChannels, outRate, outChannels, 1, 1.0f, 1.0f);
    }
    // Feeds the input in blocks of the given sizes (cycled), ends it and flushes.
    std::vector<int32_t> Convert(const std::vector<int32_t>& in, const std::vector<int64_t>& blocks)
    {
        size_t pos = 0;
        // Sizes count samples, not frames: with stereo input a block of 1 or 7 ends in the middle
        // of a frame. The list must not be empty, and its sizes must be positive for pos to
        // advance.
        for (size_t b = 0; pos < in.size(); ++b) {
            const int64_t n = std::min<int64_t>(blocks[b % blocks.size()], in.size() - pos);
            // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and does
            // not compile in a function that returns a vector.
            EXPECT_EQ(AudioObjectResamplePush(&state, in.data() + pos, n, sink), 0);
            EXPECT_EQ(AudioObjectResampleFlush(&state, sink), 0);
            pos += n;
        }
        // End comes after the last input, and one more Flush follows it so that output still
        // pending is in the returned copy.
        EXPECT_EQ(AudioObjectResampleEnd(&state, sink), 0);
        EXPECT_EQ(AudioObjectResampleFlush(&state, sink), 0);
        return out.samples;
    }
};

// The filter's own gain at a frequency: the table sampled at 120 points per
// input sample, averaged over the phases.
double FilterGain(const AudioObjectResampleState& s, double freq)
{
    // The table is symmetric, so the sine terms cancel and the cosine sum is the whole response.
    // Each of the phases sums to about 1, hence the division; at 0 Hz the result is close to 1.
    double sum = 0;
    for (int64_t j = -s.halfLength; j <= s.halfLength; ++j)
        sum += AudioObjectResampleTap(&s, j)
            * std::cos(
                2 * std::numbers::pi * freq * j / (QL_RESAMPLE_PHASES * static_cast<double>(s.inRate)));
    return sum / QL_RESAMPLE_PHASES;
}

} // namespace

TEST(ResampleDesign, TableSizesFollowTheRates)
{
    // The step is 120 * in / out table points per output frame. The spacing is the larger of 120
    // and the step, and the length is 10 * spacing + 1: 48000 to 8000 gives 720, 720 and 7201,
    // while 44100 to 48000 gives 110.25 but stays at 120 and 1201.
    struct {
        float in, out;
        float step;
        int spacing, length;
    } cases[] = {
        { 8000, 44100, 120.0f * 8000 / 44100, 120, 1201 },
        { 44100, 48000, 110.25f, 120, 1201 },
        { 48000, 8000, 720, 720, 7201 },
        { 44100, 22050, 240, 240, 2401 },
    };
    for (const auto& c : cases) {
        Converter cv;
        ASSERT_EQ(cv.Setup(c.in, 1, c.out, 1), 0);
        const auto& s = cv.state;
        EXPECT_FLOAT_EQ(s.step, c.step) << c.in << "->" << c.out;
        EXPECT_EQ(s.spacing, c.spacing);
        EXPECT_EQ(s.tableLength, c.length);
        EXPECT_EQ(s.wholeStep, c.step == std::floor(c.step));
        // Symmetric, peak at the centre, and the sampled sum the scaling divides by is 1.
        float scaled = AudioObjectResampleTap(&s, 0);
        for (int i = QL_RESAMPLE_PHASES - 1; i <= s.halfLength; i += QL_RESAMPLE_PHASES)
            scaled += AudioObjectResampleTap(&s, i) + AudioObjectResampleTap(&s, -i);
        EXPECT_NEAR(scaled, 1.0f, 1e-5f);
        // A stride of 37 shares no factor with 120, so the probes fall on changing phases instead
        // of repeating one.
        for (int i = 1; i <= s.halfLength; i += 37) {
            EXPECT_EQ(AudioObjectResampleTap(&s, i), AudioObjectResampleTap(&s, -i));
            EXPECT_LT(AudioObjectResampleTap(&s, i), AudioObjectResampleTap(&s, 0));
        }
        // A tap just past the edge reads as zero instead of running off the table.
        EXPECT_EQ(AudioObjectResampleTap(&s, s.halfLength + 1), 0.0f);
        // The widest filter still fits in the look-ahead.
        EXPECT_LT(s.firstOffset + s.tapCount - 1, QL_RESAMPLE_LOOKAHEAD);
    }
}

TEST(ResampleDesign, BesselSeries)
{
    EXPECT_FLOAT_EQ(AudioObjectBesselI0(0), 1.0f);
    EXPECT_NEAR(AudioObjectBesselI0(1), 1.2660659f, 1e-6f);
    // Near 140 neighbouring floats lie about 1.5e-5 apart, so 1e-3 leaves room for the rounding of
    // a single-precision sum.
    EXPECT_NEAR(AudioObjectBesselI0(6.8f), 140.13616f, 1e-3f);
}

TEST(ResampleDesign, RefusesBadRatesRatiosAndChannels)
{
    // Comparisons with NaN are false, so a plain "rate <= 0" test would let it through; these rows
    // pin that down. The row with five zero crossings uses a ratio that is accepted with one, so
    // it is the product of the two that is refused.
    const float nan = std::nanf(""), inf = INFINITY;
    struct {
        float in, out;
        int inCh, outCh, zc;
        float cutoff;
    } cases[] = {
        { nan, 8000, 1, 1, 1, 1 },
        { 44100, nan, 1, 1, 1, 1 },
        { inf, 8000, 1, 1, 1, 1 },
        { 0, 8000, 1, 1, 1, 1 },
        { 44100, -1, 1, 1, 1, 1 },
        { 44100, 0, 1, 1, 1, 1 },
        { 250000, 8000, 1, 1, 1, 1 }, // 31:1 down: the filter would outgrow the look-ahead
        { 1, 1e6f, 1, 1, 1, 1 }, // a million times up
        { 48000, 8000, 1, 1, 5, 1 }, // five zero crossings at 6:1
        { 8000, 44100, 4, 1, 1, 1 },
        { 8000, 44100, 1, 4, 1, 1 },
        { 8000, 44100, 0, 2, 1, 1 },
        { 8000, 44100, 1, 1, 0, 1 },
        { 8000, 44100, 1, 1, 1, nan },
    };
    for (const auto& c : cases) {
        AudioObjectResampleState s {};
        EXPECT_EQ(AudioObjectResampleSetup(&s, c.in, c.inCh, c.out, c.outCh, c.zc, c.cutoff, 1.0f), 4)
            << c.in << "->" << c.out << " ch " << c.inCh << "/" << c.outCh << " zc " << c.zc;
        // A refused setup leaves no table behind, and freeing such a state must still work.
        EXPECT_EQ(s.table, nullptr);
        AudioObjectResampleFree(&s);
    }
}

TEST(ResampleCore, OutputDoesNotDependOnBlockSizes)
{
    for (int channels : { 1, 2 }) {
        for (auto rates : { std::pair { 44100.f, 48000.f }, { 48000.f, 8000.f }, { 8000.f, 11025.f } }) {
            std::vector<int32_t> in = Sine(440, rates.first, 9000, channels, 1e9, SineChannels::Same);
            // A step of 3 alternates between left and right in stereo, so the channels differ. The
            // shift keeps the sign: a negative value flips the upper bits too, and that sample
            // changes far more than the shift by 4 suggests.
            for (size_t i = 0; i < in.size(); i += 3)
                in[i] ^= static_cast<int32_t>(i * 2654435761u) >> 4; // some noise
            Converter whole;
            ASSERT_EQ(whole.Setup(rates.first, channels, rates.second, channels), 0);
            const auto reference = whole.Convert(in, { static_cast<int64_t>(in.size()) });
            for (const std::vector<int64_t>& blocks :
                { std::vector<int64_t> { 1 }, { 7 }, { 4096 }, { 1, 7, 4096, 3, 129, 1000 } }) {
                // A new converter for each pattern, since history and collected output carry over.
                // The comparison is exact, sample for sample.
                Converter parts;
                ASSERT_EQ(parts.Setup(rates.first, channels, rates.second, channels), 0);
                EXPECT_EQ(parts.Convert(in, blocks), reference)
                    << channels << " ch " << rates.first << "->" << rates.second << " first block "
                    << blocks[0];
            }
        }
    }
}

TEST(ResampleCore, SineKeepsFrequencyLevelAndLength)
{
    const float rates[] = { 8000, 11025, 16000, 22050, 44100, 48000 };
    // Half of full scale, which keeps the limiter out of the level measurement.
    const double amplitude = 1 << 30;
    for (float inRate : rates) {
        for (float outRate : rates) {
            // 1 kHz sits in the flat part of every pair's band; 0.35 of the lower
            // rate lies where the filter's roll-off has begun.
            for (double freq : { 1000.0, 0.35 * std::min(inRate, outRate) }) {
                if (inRate == outRate)
                    continue;
                const int64_t frames = static_cast<int64_t>(inRate); // one second
                Converter cv;
                ASSERT_EQ(cv.Setup(inRate, 1, outRate, 1), 0);
                const auto out = cv.Convert(Sine(freq, inRate, frames, 1, amplitude, SineChannels::Same), { 4096 });
                const std::string what = std::to_string(int(inRate)) + "->" + std::to_string(int(outRate))
                    + " at " + std::to_string(freq);

                EXPECT_NEAR(double(out.size()), frames * double(outRate) / inRate, 2.0) << what;

                // Frequency from the first and last rising zero crossings, away from both ends.
                const size_t margin = static_cast<size_t>(outRate / 20);
                double first = -1, last = -1;
                int cycles = 0;
                double sumSquares = 0;
                for (size_t i = margin; i + 1 < out.size() - margin; ++i) {
                    sumSquares += double(out[i]) * out[i];
                    if (out[i] < 0 && out[i + 1] >= 0) {
                        // Linear interpolation between the two samples: -300 followed by 100
                        // crosses at i + 300 / 400 = i + 0.75.
                        const double t = i + double(-out[i]) / (double(out[i + 1]) - out[i]);
                        // The first crossing only marks the start, so cycles counts the intervals
                        // between first and last. Counting it as well would make the frequency too
                        // high.
                        if (first < 0)
                            first = t;
                        else
                            ++cycles;
                        last = t;
                    }
                }
                // A 1 kHz tone gives about 900 cycles in the measured 0.9 s. Stopping here also
                // keeps the division below from running on an empty span.
                ASSERT_GT(cycles, 100) << what;
                // Crossings found by linear interpolation are good to a fraction of a sample.
                EXPECT_NEAR(cycles * outRate / (last - first), freq, freq * 1e-4) << what;

                // The divisor is the number of passes of the loop above, which ends one sample
                // early because it reads i + 1.
                const double rms = std::sqrt(sumSquares / (out.size() - 2 * margin - 1));
                // The filter's own gain is part of the expected level, so roll-off at the higher
                // tone is not taken for an error.
                const double expected = amplitude / std::sqrt(2.0) * FilterGain(cv.state, freq);
                EXPECT_NEAR(20 * std::log10(rms / expected), 0.0, 0.05) << what;
                if (freq == 1000.0) {
                    EXPECT_NEAR(20 * std::log10(FilterGain(cv.state, freq)), 0.0, 0.2) << what;
                }
            }
        }
    }
}

TEST(ResampleCore, DownsamplingRejectsWhatLiesAboveTheNewNyquist)
{
    // 48 kHz to 8 kHz: a 6 kHz tone folds to 2 kHz unless the widened filter removes it.
    Converter cv;
    ASSERT_EQ(cv.Setup(48000, 1, 8000, 1), 0);
    const double amplitude = 1 << 30;
    const auto out = cv.Convert(Sine(6000, 48000, 48000, 1, amplitude, SineChannels::Same), { 4096 });
    double peak = 0;
    // The tone's abrupt start and end spread over all frequencies, so 50 ms at each end is left
    // out.
    for (size_t i = 400; i + 400 < out.size(); ++i)
        peak = std::max(peak, std::fabs(double(out[i])));
    EXPECT_LT(20 * std::log10(peak / amplitude), -50.0);
}

TEST(ResampleCore, ChannelMappingAndLimits)
{
    // Stereo into mono gives the mean; mono into stereo the value twice; sums
    // beyond full scale are limited, not wrapped.
    const int64_t frames = 3000;
    std::vector<int32_t> stereo;
    for (int64_t i = 0; i < frames; ++i) {
        stereo.push_back(600'000'000);
        stereo.push_back(-200'000'000);
    }
    Converter down;
    ASSERT_EQ(down.Setup(44100, 2, 48000, 1), 0);
    const auto mono = down.Convert(stereo, { 512 });
    // The mean of 600 and -200 million is 200 million. FilterGain averages over the phases while
    // one output sample uses its own, hence the 0.1 % tolerance.
    const double dc = 200'000'000 * FilterGain(down.state, 0);
    EXPECT_NEAR(mono[mono.size() / 2], dc, dc * 1e-3);

    Converter up;
    ASSERT_EQ(up.Setup(44100, 1, 48000, 2), 0);
    const auto two = up.Convert(std::vector<int32_t>(frames, INT32_MAX), { 512 });
    // An odd count must end the test here, as the loop below reads i + 1.
    ASSERT_EQ(two.size() % 2, 0u);
    for (size_t i = 0; i < two.size(); i += 2)
        ASSERT_EQ(two[i], two[i + 1]);
    EXPECT_EQ(*std::max_element(two.begin(), two.end()), 2147480064); // overshoot is limited
}

TEST(ResampleCore, CancelStopsAfterTheCurrentFrame)
{
    Converter cv;
    ASSERT_EQ(cv.Setup(44100, 1, 48000, 1), 0);
    std::vector<int32_t> in(44100, 1000);
    // Set before the first Push, yet one sample comes out: the flag takes effect after a frame is
    // written. Cancelling is no error, so both calls return 0 and state.cancelled tells the
    // difference.
    cv.cancel = 1;
    EXPECT_EQ(AudioObjectResamplePush(&cv.state, in.data(), in.size(), cv.sink), 0);
    EXPECT_EQ(AudioObjectResampleFlush(&cv.state, cv.sink), 0);
    EXPECT_TRUE(cv.state.cancelled);
    EXPECT_EQ(cv.out.samples.size(), 1u);
}
