// Automatic gain control: brings speech to a target level, follows the level
// only while speech is present, pushes quiet passages down with an expander,
// optionally cuts the gain on high-frequency energy, fades in at the start and
// ends with the peak limiter at a ceiling of its own.
#include "qldsp/blockFrame.h"
#include "qldsp/filterDesign.h"
#include "utils/qlSimd.h"

namespace {

constexpr double kTwo31 = 2147483648.0;
// Upper bound of the gain (24-bit output per 32-bit input sample, so 256 is a
// level gain of 65536): room for the chain's 1/256 headroom and 48 dB more,
// while a near-silent level estimate can no longer blow noise up without end.
constexpr double kMaxGain = 256.0;

void SetUp(AudioObjectAgcState& s, double rate, double levelTime, double thresholdFactor, double initialLevel,
    float ceiling)
{
    s.levelCoef = qldsp::SmoothingCoefficient(0.2 * levelTime, rate);
    s.levelCoefRest = 1.0 - s.levelCoef;
    s.detectorCoef = qldsp::SmoothingCoefficient(0.008, rate);
    s.detectorCoefRest = 1.0 - s.detectorCoef;
    s.hfCoef = qldsp::SmoothingCoefficient(0.004, rate);
    s.hfCoefRest = 1.0 - s.hfCoef;
    s.level = s.detector = initialLevel * kTwo31;
    s.threshold = initialLevel * thresholdFactor * kTwo31;
    s.hfLevel = static_cast<float>(initialLevel * 2147483647.0 * 0.5);
    const double c = std::trunc(static_cast<double>(ceiling) * QL_FULL_SCALE_24);
    s.limiter.ceiling = c >= QL_FULL_SCALE_24 ? QL_FULL_SCALE_24 : c > 0.0 ? static_cast<int32_t>(c) : 0;
    // The high-frequency detector is the band-pass design taken with 7000 as
    // the normalised frequency: r = 0, so it is a first difference.
    const qldsp::TwoPole d = qldsp::DesignTwoPole(1, 7000.0f, 1.0f, 1.0f);
    s.hfC1 = d.c1;
    s.hfC2 = d.c2;
    s.hfB0 = d.b0;
    s.hfY1 = s.hfY2 = 0.0f;
    s.fadeInDone = 0;
    s.fadeInFrames = static_cast<int64_t>(0.01 * rate);
    s.fadeInPosition = 0;
}

struct AgcParams {
    double target; // target times 2^31 / 256
    double expansion;
    double highCut;
};

// Frames handled together: each pass below runs over this many before the
// next pass starts.
constexpr int64_t kRun = 256;

// What the passes hand on, one value per frame of a run.
struct AgcRun {
    double magnitude[kRun]; // the detectors' input
    double signal[kRun]; // the high-frequency detector's input
    double level[kRun]; // the level the gain is taken from
    double detector[kRun];
    double hfLevel[kRun]; // the high-frequency level and the level it is set against
    double hfReference[kRun];
    double gain[kRun];
};

// The serial part: the level, the speech detector and (with HighFrequency)
// the high-frequency detector follow the run's frames one by one. The state
// is held in locals while they do, so that each step waits only for the step
// before it, and the detectors share one loop: neither waits for the other,
// so their steps overlap.
template <bool HighFrequency> void Follow(AudioObjectAgcState& s, AgcRun& r, int64_t n)
{
    const double levelCoef = s.levelCoef, levelCoefRest = s.levelCoefRest;
    const double detectorCoef = s.detectorCoef, detectorCoefRest = s.detectorCoefRest;
    const double threshold = s.threshold;
    double kept = s.level, detector = s.detector;
    const float b0 = s.hfB0, c1 = s.hfC1, c2 = s.hfC2;
    const double hfCoef = s.hfCoef, hfCoefRest = s.hfCoefRest;
    float y1 = s.hfY1, y2 = s.hfY2, hfLevel = s.hfLevel;
    for (int64_t i = 0; i < n; ++i) {
        const double m = r.magnitude[i];
        const double level = levelCoef * kept + levelCoefRest * m;
        detector = detectorCoef * detector + detectorCoefRest * m;
        // Speech present: the level is kept. Whether it is changes from
        // frame to frame, so it is selected rather than branched on.
        const bool speech = detector > threshold && detector > 10.0;
        kept = speech ? level : kept;
        r.level[i] = level;
        r.detector[i] = detector;
        r.hfReference[i] = kept;
        if constexpr (HighFrequency) {
            const float y = b0 * static_cast<float>(r.signal[i]) + c1 * y1 - c2 * y2;
            const float hf = y - y1;
            y2 = y1;
            y1 = y;
            hfLevel = static_cast<float>(hfCoef * hfLevel + hfCoefRest * std::fabs(hf));
            r.hfLevel[i] = hfLevel;
        }
    }
    s.level = kept;
    s.detector = detector;
    if constexpr (HighFrequency) {
        s.hfY1 = y1;
        s.hfY2 = y2;
        s.hfLevel = hfLevel;
    }
}

void FollowLevels(AudioObjectAgcState& s, const AgcParams& p, AgcRun& r, int64_t n)
{
    if (p.highCut > 0.0)
        Follow<true>(s, r, n);
    else
        Follow<false>(s, r, n);
}

// The gain of each frame of the run from what FollowLevels left. Frames do
// not depend on one another here, so the loops vectorise, except where the
// expander needs the general power.
QL_WIDE_CLONES void Gains(AgcRun& r, int64_t n, const AgcParams& p, double threshold)
{
    for (int64_t i = 0; i < n; ++i) {
        const double level = r.level[i];
        r.gain[i] = level != 0.0 ? std::min(p.target / level, kMaxGain) : 0.0;
    }
    // The expander at its usual exponent of one half is the square root,
    // which is exact and far cheaper than the general power.
    if (p.expansion == 0.5) {
        for (int64_t i = 0; i < n; ++i) {
            const double d = r.detector[i];
            r.gain[i] = d < threshold ? r.gain[i] * std::sqrt(d / threshold) : r.gain[i];
        }
    } else {
        for (int64_t i = 0; i < n; ++i)
            if (r.detector[i] < threshold)
                r.gain[i] *= std::pow(r.detector[i] / threshold, p.expansion);
    }
    if (p.highCut > 0.0) {
        for (int64_t i = 0; i < n; ++i) {
            const double reference = r.hfReference[i];
            const double q = reference != 0.0 ? r.hfLevel[i] / reference : 0.0;
            r.gain[i] *= 1.0 - std::min(q, p.highCut);
        }
    }
}

// The gains of a run whose magnitudes and detector inputs are filled in.
void RunGains(AudioObjectAgcState& s, const AgcParams& p, AgcRun& r, int64_t n)
{
    FollowLevels(s, p, r, n);
    Gains(r, n, p, s.threshold);
    // A ramp over the first 10 ms of the stream, however it is cut into blocks.
    for (int64_t i = 0; i < n && !s.fadeInDone; ++i) {
        if (s.fadeInPosition < s.fadeInFrames)
            r.gain[i] *= static_cast<double>(s.fadeInPosition) / s.fadeInFrames;
        else
            s.fadeInDone = 1;
        ++s.fadeInPosition;
    }
}

inline int32_t Scale(int32_t v, double g)
{
    return qldsp::SaturateToInt32(std::trunc(v * g));
}

// Both samples of each stereo frame times the frame's gain.
QL_WIDE_CLONES void ScalePairs(int32_t* f, const double* gain, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) {
        f[2 * i] = Scale(f[2 * i], gain[i]);
        f[2 * i + 1] = Scale(f[2 * i + 1], gain[i]);
    }
}

// One channel (at a stride) with its own gain.
void RunChannel(AudioObjectAgcState& s, const AgcParams& p, AgcRun& r, int32_t* v, int64_t n, int stride)
{
    for (int64_t i = 0; i < n; ++i) {
        const double x = v[i * stride];
        r.magnitude[i] = std::fabs(x);
        r.signal[i] = x;
    }
    RunGains(s, p, r, n);
    for (int64_t i = 0; i < n; ++i)
        v[i * stride] = Scale(v[i * stride], r.gain[i]);
}

// All channels with one gain from their combined magnitude and mean.
void RunLinked(AudioObjectAgcState& s, const AgcParams& p, AgcRun& r, int32_t* f, int64_t n, int channels)
{
    if (channels == 2) {
        // The sum of the pair is the same from 0 as without it, and halving
        // it is exact: the loop needs neither, and runs in vectors.
        for (int64_t i = 0; i < n; ++i) {
            const int32_t* frame = f + 2 * i;
            r.magnitude[i]
                = std::fabs(static_cast<double>(frame[0] >> 1)) + std::fabs(static_cast<double>(frame[1] >> 1));
            r.signal[i] = (static_cast<double>(frame[0]) + frame[1]) / 2.0;
        }
    } else {
        for (int64_t i = 0; i < n; ++i) {
            const int32_t* frame = f + i * channels;
            double m = 0.0, sum = 0.0;
            for (int c = 0; c < channels; ++c)
                m += std::fabs(static_cast<double>(frame[c] / channels));
            for (int c = 0; c < channels; ++c)
                sum += frame[c];
            r.magnitude[i] = m;
            r.signal[i] = sum / channels;
        }
    }
    RunGains(s, p, r, n);
    if (channels == 2) {
        ScalePairs(f, r.gain, n);
        return;
    }
    for (int64_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            f[i * channels + c] = Scale(f[i * channels + c], r.gain[i]);
}

} // namespace

int AudioObjectAgcBuf(AudioObject* in, AudioObject* out, float levelTime, float thresholdFactor, float target,
    AudioObjectAgcState** state, int lastCall, const float* initialLevels, int separateChannels,
    float highCut, float expansion, float ceiling)
{
    int channels = 0;
    if (const int code = qldsp::PrepareStates(in, out, state, &channels))
        return code;
    if (!*state) {
        const double rate = AudioObjectGetRate(in ? in : out);
        if (!(rate > 0.0))
            return QL_CALLER_ERROR;
        if (!(*state = qldsp::NewStateArray<AudioObjectAgcState>(channels)))
            return QL_OUT_OF_MEMORY;
        for (int c = 0; c < channels; ++c)
            SetUp((*state)[c], rate, levelTime, thresholdFactor, initialLevels ? initialLevels[c] : 0.0,
                ceiling);
    }
    AudioObjectAgcState* states = *state;
    const AgcParams p { static_cast<double>(target) * kTwo31 / 256.0, expansion, highCut };
    AgcRun run;
    auto process = [&](int32_t* s, int64_t frames) {
        for (int64_t at = 0; at < frames; at += kRun) {
            const int64_t n = std::min(kRun, frames - at);
            int32_t* f = s + at * channels;
            if (separateChannels || channels == 1) {
                for (int c = 0; c < channels; ++c)
                    RunChannel(states[c], p, run, f + c, n, channels);
            } else {
                RunLinked(states[0], p, run, f, n, channels);
            }
        }
    };
    int64_t written = 0;
    const int code = qldsp::RunLimitedBlocks(in, out, states, channels, lastCall, out, &written, process);
    for (int c = 0; c < channels; ++c)
        states[c].samplesProcessed = written;
    return code;
}
