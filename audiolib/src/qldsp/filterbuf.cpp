// Filter block (two-pole low-pass, band-pass or high-pass section followed by
// the peak limiter) and DC removal.
#include "qldsp/blockFrame.h"
#include "qldsp/filterDesign.h"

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

// One channel's samples (at a stride) through the two-pole section of Type,
// from 32-bit input to 24-bit output.
template <int Type> void RunSection(AudioObjectFilterState& f, int32_t* s, int64_t frames, int stride)
{
    const float b0 = f.b0, c1 = f.c1, c2 = f.c2;
    float y1 = f.y1, y2 = f.y2;
    for (int64_t i = 0; i < frames; ++i) {
        int32_t& v = s[i * stride];
        const float x = static_cast<float>(v >> 8);
        const float y = b0 * x + c1 * y1 - c2 * y2;
        float o = 0.0f;
        if constexpr (Type == 0)
            o = y + 0.5f;
        else if constexpr (Type == 1)
            o = y - y1 + 0.5f;
        else if constexpr (Type == 2)
            o = y - 2.0f * y1 + y2 + 0.5f;
        y2 = y1;
        y1 = y;
        // A high gain or a resonant section can take the output past
        // the 32-bit range; it saturates and the limiter clips it.
        v = qldsp::SaturateToInt32(std::trunc(o));
    }
    f.y1 = y1;
    f.y2 = y2;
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
    auto process = [states, channels](int32_t* s, int64_t frames) {
        for (int c = 0; c < channels; ++c) {
            AudioObjectFilterState& f = states[c];
            // The section's type is fixed per state: the loop is chosen once.
            switch (f.type) {
            case 0:
                RunSection<0>(f, s + c, frames, channels);
                break;
            case 1:
                RunSection<1>(f, s + c, frames, channels);
                break;
            case 2:
                RunSection<2>(f, s + c, frames, channels);
                break;
            default:
                RunSection<-1>(f, s + c, frames, channels);
                break;
            }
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
    int code = est && buf ? 0 : QL_OUT_OF_MEMORY;
    for (int c = 0; c < channels && est; ++c)
        est[c] = *dc;
    for (int64_t left = AudioObjectGetFrames(in); left > 0 && code == 0;) {
        const int64_t want = std::min(left, blockFrames);
        int64_t got = 0;
        AudioObjectRead(in, buf, want * channels, &got);
        const int64_t frames = got / channels;
        // Each channel's estimate is held in a local while its samples run,
        // so that it is not stored and loaded again for every sample.
        for (int c = 0; c < channels; ++c) {
            float e = est[c];
            for (int64_t f = 0; f < frames; ++f) {
                int32_t& v = buf[f * channels + c];
                const double x = v / 2147483647.0;
                e = a * static_cast<float>(x) + b * e;
                v = qldsp::SaturateToInt32(RoundHalfAway((x - e) * 2147483647.0));
            }
            est[c] = e;
        }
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
    return code;
}
