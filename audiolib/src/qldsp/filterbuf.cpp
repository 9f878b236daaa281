// Filter block (two-pole low-pass, band-pass or high-pass section followed by
// the peak limiter) and DC removal.
#include "qldsp/blockFrame.h"
#include "qldsp/filterDesign.h"
#include "utils/qlSimd.h"

namespace {

// std::round without the library call: the nearest integer, halves away
// from zero. x - trunc(x) is exact, so the result is the same for every x.
// The step of 1 up or down is chosen without a branch: which way a sample
// rounds is as good as random, and a branch would mispredict half the time.
inline double RoundHalfAway(double x)
{
    const double t = std::trunc(x);
    const double r = x - t;
    const double up = r >= 0.5 ? 1.0 : 0.0;
    const double down = r <= -0.5 ? 1.0 : 0.0;
    return t + up - down;
}

// The section's output, truncated toward zero and saturated to the 32-bit
// range (NaN gives 0). Converting the float directly truncates it, so this is
// the same as truncating first and saturating it as a double, in fewer
// steps: no float lies between 2^31 - 128 and 2^31.
inline int32_t TruncateToInt32(float o)
{
    if (!(o == o))
        return 0;
    if (o >= 2147483648.0f)
        return INT32_MAX;
    if (o <= -2147483648.0f)
        return -INT32_MAX;
    return static_cast<int32_t>(o);
}

// The section's output from its new value y and the two before it.
template <int Type> inline float SectionOutput(float y, float y1, float y2)
{
    if constexpr (Type == 0)
        return y + 0.5f;
    else if constexpr (Type == 1)
        return y - y1 + 0.5f;
    else if constexpr (Type == 2)
        return y - 2.0f * y1 + y2 + 0.5f;
    else
        return 0.0f;
}

// DC removal in three passes over a block of count samples: the samples as
// fractions of full scale in single precision; each channel's estimate
// following them (the only serial part); the samples less the estimates.
// trail holds the fractions and then each sample's estimate.
QL_WIDE_CLONES void DcFractions(const int32_t* s, float* trail, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        trail[i] = static_cast<float>(s[i] / 2147483647.0);
}

// Each channel's estimate stays in a local while its samples run; two
// channels run side by side, so that their steps overlap.
void DcEstimates(float* trail, int64_t frames, int channels, float* est, float a, float b)
{
    int c = 0;
    for (; c + 1 < channels; c += 2) {
        float e0 = est[c], e1 = est[c + 1];
        for (int64_t f = 0; f < frames; ++f) {
            float* t = trail + f * channels + c;
            e0 = a * t[0] + b * e0;
            e1 = a * t[1] + b * e1;
            t[0] = e0;
            t[1] = e1;
        }
        est[c] = e0;
        est[c + 1] = e1;
    }
    if (c < channels) {
        float e = est[c];
        for (int64_t f = 0; f < frames; ++f) {
            float& t = trail[f * channels + c];
            e = a * t + b * e;
            t = e;
        }
        est[c] = e;
    }
}

QL_WIDE_CLONES void DcRemove(int32_t* s, const float* trail, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        s[i] = qldsp::SaturateToInt32(RoundHalfAway((s[i] / 2147483647.0 - trail[i]) * 2147483647.0));
}

// One channel's samples (at a stride) through the two-pole section of Type,
// from 32-bit input to 24-bit output. A high gain or a resonant section can
// take the output past the 32-bit range; it saturates and the limiter clips it.
template <int Type> void RunSection(AudioObjectFilterState& f, int32_t* s, int64_t frames, int stride)
{
    const float b0 = f.b0, c1 = f.c1, c2 = f.c2;
    float y1 = f.y1, y2 = f.y2;
    for (int64_t i = 0; i < frames; ++i) {
        int32_t& v = s[i * stride];
        const float x = static_cast<float>(v >> 8);
        const float y = b0 * x + c1 * y1 - c2 * y2;
        v = TruncateToInt32(SectionOutput<Type>(y, y1, y2));
        y2 = y1;
        y1 = y;
    }
    f.y1 = y1;
    f.y2 = y2;
}

// Two neighbouring channels through their sections in one pass. Each sample
// waits for the one before it on its own channel, so running two channels
// side by side lets the processor overlap them; every value is computed as in
// RunSection.
template <int Type>
void RunSectionPair(AudioObjectFilterState& fa, AudioObjectFilterState& fb, int32_t* s, int64_t frames, int stride)
{
    const float b0a = fa.b0, c1a = fa.c1, c2a = fa.c2;
    const float b0b = fb.b0, c1b = fb.c1, c2b = fb.c2;
    float y1a = fa.y1, y2a = fa.y2, y1b = fb.y1, y2b = fb.y2;
    for (int64_t i = 0; i < frames; ++i) {
        int32_t* v = s + i * stride;
        const float xa = static_cast<float>(v[0] >> 8);
        const float xb = static_cast<float>(v[1] >> 8);
        const float ya = b0a * xa + c1a * y1a - c2a * y2a;
        const float yb = b0b * xb + c1b * y1b - c2b * y2b;
        v[0] = TruncateToInt32(SectionOutput<Type>(ya, y1a, y2a));
        v[1] = TruncateToInt32(SectionOutput<Type>(yb, y1b, y2b));
        y2a = y1a;
        y1a = ya;
        y2b = y1b;
        y1b = yb;
    }
    fa.y1 = y1a;
    fa.y2 = y2a;
    fb.y1 = y1b;
    fb.y2 = y2b;
}

template <int Type> void RunChannels(AudioObjectFilterState* states, int32_t* s, int64_t frames, int channels)
{
    int c = 0;
    for (; c + 1 < channels; c += 2)
        RunSectionPair<Type>(states[c], states[c + 1], s + c, frames, channels);
    if (c < channels)
        RunSection<Type>(states[c], s + c, frames, channels);
}

} // namespace

int AudioObjectFilterBuf(AudioObject* in, AudioObject* out, int type, float frequency, float q, float gain,
    AudioObjectFilterState** state, int lastCall)
{
    int channels = 0;
    if (const int code = qldsp::PrepareStates(in, out, state, &channels))
        return code;
    if (!*state) {
        const float rate = AudioObjectGetRate(in ? in : out);
        if (!(rate > 0.0f))
            return QL_CALLER_ERROR;
        if (!(*state = qldsp::NewStateArray<AudioObjectFilterState>(channels)))
            return QL_OUT_OF_MEMORY;
        const qldsp::TwoPole d = qldsp::DesignTwoPole(type, frequency / rate, q, gain);
        for (int c = 0; c < channels; ++c) {
            AudioObjectFilterState& f = (*state)[c];
            f.type = type;
            f.c1 = d.c1;
            f.c2 = d.c2;
            f.b0 = d.b0;
            f.y1 = f.y2 = 0.0f;
        }
    }
    AudioObjectFilterState* states = *state;
    // Every channel's section has the one type: the loop is chosen once.
    auto process = [states, channels](int32_t* s, int64_t frames) {
        switch (states[0].type) {
        case 0:
            RunChannels<0>(states, s, frames, channels);
            break;
        case 1:
            RunChannels<1>(states, s, frames, channels);
            break;
        case 2:
            RunChannels<2>(states, s, frames, channels);
            break;
        default:
            RunChannels<-1>(states, s, frames, channels);
            break;
        }
    };
    int64_t written = 0;
    const int code = qldsp::RunLimitedBlocks(in, out, states, channels, lastCall, out, &written, process);
    for (int c = 0; c < channels; ++c)
        states[c].samplesWritten += written;
    return code;
}

int AudioObjectDcFilterBuf(AudioObject* in, AudioObject* out, float seconds, float* dc)
{
    if (!in || !out || !dc)
        return QL_CALLER_ERROR;
    const int channels = AudioObjectGetChannels(in);
    const double rate = AudioObjectGetRate(in);
    if (channels <= 0 || !(rate > 0.0))
        return QL_CALLER_ERROR;
    const float b = static_cast<float>(qldsp::SmoothingCoefficient(0.2 * seconds, rate));
    const float a = 1.0f - b;
    // The estimates are kept as fractions of full scale in single precision,
    // the form *dc carries from call to call.
    const int64_t blockFrames = std::max<int64_t>(qldsp::kBlockSamples / channels, 1);
    auto* est = static_cast<float*>(AudioObjectAlloc(sizeof(float) * channels, __FILE__, __LINE__));
    auto* buf = static_cast<int32_t*>(
        AudioObjectAlloc(sizeof(int32_t) * blockFrames * channels, __FILE__, __LINE__));
    auto* trail = static_cast<float*>(AudioObjectAlloc(sizeof(float) * blockFrames * channels, __FILE__, __LINE__));
    int code = est && buf && trail ? 0 : QL_OUT_OF_MEMORY;
    for (int c = 0; c < channels && est; ++c)
        est[c] = *dc;
    for (int64_t left = AudioObjectGetFrames(in); left > 0 && code == 0;) {
        const int64_t want = std::min(left, blockFrames);
        int64_t got = 0;
        AudioObjectRead(in, buf, want * channels, &got);
        const int64_t frames = got / channels;
        DcFractions(buf, trail, frames * channels);
        DcEstimates(trail, frames, channels, est, a, b);
        DcRemove(buf, trail, frames * channels);
        int64_t done = 0;
        if (frames > 0)
            code = AudioObjectWrite(out, buf, frames * channels, &done);
        if (code == 0 && frames < want)
            code = QL_FAILURE; // the input ended before its frame count
        left -= frames;
    }
    if (code == 0) {
        double sum = 0.0;
        for (int c = 0; c < channels; ++c)
            sum += est[c];
        *dc = static_cast<float>(sum / channels);
    }
    AudioObjectDealloc(est, __FILE__);
    AudioObjectDealloc(buf, __FILE__);
    AudioObjectDealloc(trail, __FILE__);
    return code;
}
