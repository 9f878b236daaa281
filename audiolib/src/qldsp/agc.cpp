// Automatic gain control: brings speech to a target level, follows the level
// only while speech is present, pushes quiet passages down with an expander,
// optionally cuts the gain on high-frequency energy, fades in at the start and
// ends with the peak limiter at a ceiling of its own.
#include "qldsp/blockFrame.h"
#include "qldsp/filterDesign.h"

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

// The gain of one frame from its magnitude m and its detector input x.
double FrameGain(AudioObjectAgcState& s, const AgcParams& p, double m, double x)
{
    const double level = s.levelCoef * s.level + s.levelCoefRest * m;
    s.detector = s.detectorCoef * s.detector + s.detectorCoefRest * m;
    if (s.detector > s.threshold && s.detector > 10.0)
        s.level = level;
    double g = level != 0.0 ? std::min(p.target / level, kMaxGain) : 0.0;
    if (s.detector < s.threshold)
        g *= std::pow(s.detector / s.threshold, p.expansion);
    if (p.highCut > 0.0) {
        const float y = s.hfB0 * static_cast<float>(x) + s.hfC1 * s.hfY1 - s.hfC2 * s.hfY2;
        const float hf = y - s.hfY1;
        s.hfY2 = s.hfY1;
        s.hfY1 = y;
        s.hfLevel = static_cast<float>(s.hfCoef * s.hfLevel + s.hfCoefRest * std::fabs(hf));
        const double q = s.level != 0.0 ? s.hfLevel / s.level : 0.0;
        g *= 1.0 - std::min(q, p.highCut);
    }
    if (!s.fadeInDone) {
        // A ramp over the first 10 ms of the stream, however it is cut into blocks.
        if (s.fadeInPosition < s.fadeInFrames)
            g *= static_cast<double>(s.fadeInPosition) / s.fadeInFrames;
        else
            s.fadeInDone = 1;
        ++s.fadeInPosition;
    }
    return g;
}

inline int32_t Scale(int32_t v, double g)
{
    return qldsp::SaturateToInt32(std::trunc(v * g));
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
    auto process = [&](int32_t* s, int64_t frames) {
        if (separateChannels || channels == 1) {
            for (int c = 0; c < channels; ++c) {
                AudioObjectAgcState& st = states[c];
                for (int64_t i = 0; i < frames; ++i) {
                    int32_t& v = s[i * channels + c];
                    const double g = FrameGain(st, p, std::fabs(static_cast<double>(v)), v);
                    v = Scale(v, g);
                }
            }
            return;
        }
        AudioObjectAgcState& st = states[0];
        for (int64_t i = 0; i < frames; ++i) {
            int32_t* f = s + i * channels;
            double m = 0.0, sum = 0.0;
            if (channels == 2) {
                m = std::fabs(static_cast<double>(f[0] >> 1)) + std::fabs(static_cast<double>(f[1] >> 1));
            } else {
                for (int c = 0; c < channels; ++c)
                    m += std::fabs(static_cast<double>(f[c] / channels));
            }
            for (int c = 0; c < channels; ++c)
                sum += f[c];
            const double g = FrameGain(st, p, m, sum / channels);
            for (int c = 0; c < channels; ++c)
                f[c] = Scale(f[c], g);
        }
    };
    int64_t written = 0;
    const int code = qldsp::RunLimitedBlocks(in, out, states, channels, lastCall, out, &written, process);
    for (int c = 0; c < channels; ++c)
        states[c].samplesProcessed = written;
    return code;
}
