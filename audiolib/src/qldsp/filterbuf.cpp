// Filter block (two-pole low-pass, band-pass or high-pass section followed by
// the peak limiter) and DC removal.
#include <emmintrin.h>

#include <optional>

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
// range (NaN gives 0), in each lane: the conversion truncates, and no float
// lies between 2^31 - 128 and 2^31, so the bounds are the only values to
// mend. Selecting rather than branching keeps the sections' loop short.
inline __m128i TruncateLanes(__m128 o)
{
    const __m128i t = _mm_cvttps_epi32(o);
    const __m128i high = _mm_castps_si128(_mm_cmpge_ps(o, _mm_set1_ps(2147483648.0f)));
    const __m128i low = _mm_castps_si128(_mm_cmple_ps(o, _mm_set1_ps(-2147483648.0f)));
    const __m128i number = _mm_castps_si128(_mm_cmpord_ps(o, o));
    __m128i r = _mm_andnot_si128(_mm_or_si128(high, low), t);
    r = _mm_or_si128(r, _mm_and_si128(high, _mm_set1_epi32(INT32_MAX)));
    r = _mm_or_si128(r, _mm_and_si128(low, _mm_set1_epi32(-INT32_MAX)));
    return _mm_and_si128(r, number);
}

// The section's output from its new value y and the two before it, in each
// lane.
template <int Type> inline __m128 SectionOutput(__m128 y, __m128 y1, __m128 y2)
{
    const __m128 half = _mm_set1_ps(0.5f);
    if constexpr (Type == 0)
        return _mm_add_ps(y, half);
    else if constexpr (Type == 1)
        return _mm_add_ps(_mm_sub_ps(y, y1), half);
    else if constexpr (Type == 2)
        return _mm_add_ps(_mm_add_ps(_mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(2.0f), y1)), y2), half);
    else
        return _mm_setzero_ps();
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

// The sections of up to four bands, all of one Type, over Width (1 or 2)
// neighbouring channels of frames at a stride, from 32-bit input to 24-bit
// output. Each channel of each band is one lane: lane Width * b + c is
// channel first + c of band b, and lanes no band takes run on zeros. Every
// sample waits for the one before it in its own lane only, so the lanes run
// side by side; every value is computed in single precision as one section
// alone would, in the same order. A high gain or a resonant section can take
// the output past the 32-bit range; it saturates and the limiter clips it.
// The output of a band may be the input itself: each frame is read before it
// is written.
template <int Type, int Width, int Groups>
void RunLanes(AudioObjectFilterState* const* bands, int count, int first, const int32_t* in, int32_t* const* outs,
    int64_t frames, int stride)
{
    constexpr int kLanes = 4 * Groups;
    alignas(16) float b0[kLanes] = {}, c1[kLanes] = {}, c2[kLanes] = {}, y1[kLanes] = {}, y2[kLanes] = {};
    for (int b = 0; b < count; ++b) {
        for (int c = 0; c < Width; ++c) {
            const AudioObjectFilterState& f = bands[b][first + c];
            const int l = Width * b + c;
            b0[l] = f.b0;
            c1[l] = f.c1;
            c2[l] = f.c2;
            y1[l] = f.y1;
            y2[l] = f.y2;
        }
    }
    __m128 B0[Groups], C1[Groups], C2[Groups], Y1[Groups], Y2[Groups];
    for (int g = 0; g < Groups; ++g) {
        B0[g] = _mm_load_ps(b0 + 4 * g);
        C1[g] = _mm_load_ps(c1 + 4 * g);
        C2[g] = _mm_load_ps(c2 + 4 * g);
        Y1[g] = _mm_load_ps(y1 + 4 * g);
        Y2[g] = _mm_load_ps(y2 + 4 * g);
    }
    in += first;
    int32_t* out[4] = {};
    for (int b = 0; b < count; ++b)
        out[b] = outs[b] + first;
    for (int64_t i = 0; i < frames; ++i) {
        const int64_t at = i * stride;
        __m128i v;
        if constexpr (Width == 2)
            v = _mm_shuffle_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + at)), _MM_SHUFFLE(1, 0, 1, 0));
        else
            v = _mm_set1_epi32(in[at]);
        const __m128 x = _mm_cvtepi32_ps(_mm_srai_epi32(v, 8));
        for (int g = 0; g < Groups; ++g) {
            const __m128 y
                = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(B0[g], x), _mm_mul_ps(C1[g], Y1[g])), _mm_mul_ps(C2[g], Y2[g]));
            const __m128i r = TruncateLanes(SectionOutput<Type>(y, Y1[g], Y2[g]));
            Y2[g] = Y1[g];
            Y1[g] = y;
            if constexpr (Width == 2) {
                if (2 * g < count)
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out[2 * g] + at), r);
                if (2 * g + 1 < count)
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out[2 * g + 1] + at), _mm_unpackhi_epi64(r, r));
            } else {
                alignas(16) int32_t lanes[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(lanes), r);
                for (int b = 0; b < count; ++b)
                    out[b][at] = lanes[b];
            }
        }
    }
    for (int g = 0; g < Groups; ++g) {
        _mm_store_ps(y1 + 4 * g, Y1[g]);
        _mm_store_ps(y2 + 4 * g, Y2[g]);
    }
    for (int b = 0; b < count; ++b) {
        for (int c = 0; c < Width; ++c) {
            AudioObjectFilterState& f = bands[b][first + c];
            f.y1 = y1[Width * b + c];
            f.y2 = y2[Width * b + c];
        }
    }
}

template <int Type>
void RunTypeLanes(AudioObjectFilterState* const* bands, int count, int first, int width, const int32_t* in,
    int32_t* const* outs, int64_t frames, int stride)
{
    if (width == 1)
        RunLanes<Type, 1, 1>(bands, count, first, in, outs, frames, stride);
    else if (count <= 2)
        RunLanes<Type, 2, 1>(bands, count, first, in, outs, frames, stride);
    else
        RunLanes<Type, 2, 2>(bands, count, first, in, outs, frames, stride);
}

// Up to four bands of one section type over every channel of frames of in,
// each into its own output (which may be in for a single band).
void RunBands(AudioObjectFilterState* const* bands, int count, const int32_t* in, int32_t* const* outs,
    int64_t frames, int channels)
{
    for (int first = 0; first < channels; first += 2) {
        const int width = std::min(2, channels - first);
        switch (bands[0][0].type) {
        case 0:
            RunTypeLanes<0>(bands, count, first, width, in, outs, frames, channels);
            break;
        case 1:
            RunTypeLanes<1>(bands, count, first, width, in, outs, frames, channels);
            break;
        case 2:
            RunTypeLanes<2>(bands, count, first, width, in, outs, frames, channels);
            break;
        default:
            RunTypeLanes<-1>(bands, count, first, width, in, outs, frames, channels);
            break;
        }
    }
}

// The band's states, made and designed on the first call; 0 or a code, and
// the channels.
int ReadyStates(AudioObject* in, AudioObject* out, int type, float frequency, float q, float gain,
    AudioObjectFilterState** state, int* channels)
{
    if (const int code = qldsp::PrepareStates(in, out, state, channels))
        return code;
    if (*state)
        return 0;
    const float rate = AudioObjectGetRate(in ? in : out);
    if (!(rate > 0.0f))
        return QL_CALLER_ERROR;
    if (!(*state = qldsp::NewStateArray<AudioObjectFilterState>(*channels)))
        return QL_OUT_OF_MEMORY;
    const qldsp::TwoPole d = qldsp::DesignTwoPole(type, frequency / rate, q, gain);
    for (int c = 0; c < *channels; ++c) {
        AudioObjectFilterState& f = (*state)[c];
        f.type = type;
        f.c1 = d.c1;
        f.c2 = d.c2;
        f.b0 = d.b0;
        f.y1 = f.y2 = 0.0f;
    }
    return 0;
}

} // namespace

int AudioObjectFilterBuf(AudioObject* in, AudioObject* out, int type, float frequency, float q, float gain,
    AudioObjectFilterState** state, int lastCall)
{
    int channels = 0;
    if (const int code = ReadyStates(in, out, type, frequency, q, gain, state, &channels))
        return code;
    AudioObjectFilterState* states = *state;
    auto process = [states, channels](int32_t* s, int64_t frames) {
        AudioObjectFilterState* const bands[1] = { states };
        int32_t* const outs[1] = { s };
        RunBands(bands, 1, s, outs, frames, channels);
    };
    int64_t written = 0;
    const int code = qldsp::RunLimitedBlocks(in, out, states, channels, lastCall, out, &written, process);
    for (int c = 0; c < channels; ++c)
        states[c].samplesWritten += written;
    return code;
}

int AudioObjectFilterBufBands(AudioObject* in, AudioObjectFilterBand* bands, int count, int lastCall)
{
    if (!bands || count < 1 || count > QL_FILTER_MAX_BANDS)
        return QL_CALLER_ERROR;
    struct Band {
        AudioObjectFilterState* states = nullptr;
        int channels = 0;
        std::optional<qldsp::LimitedFrame<AudioObjectFilterState>> frame;
        bool running = false;
    };
    Band run[QL_FILTER_MAX_BANDS];
    int channels = 0;
    for (int b = 0; b < count; ++b) {
        AudioObjectFilterBand& band = bands[b];
        Band& r = run[b];
        band.code = ReadyStates(in, band.out, band.type, band.frequency, band.q, band.gain, band.state, &r.channels);
        if (band.code != 0)
            continue;
        r.states = *band.state;
        r.frame.emplace(band.out, r.states, r.channels);
        if (!r.frame->ok()) {
            band.code = QL_OUT_OF_MEMORY;
            continue;
        }
        r.running = true;
        channels = r.channels; // the input's, the same for every band
    }
    // The block of the input the bands share.
    const int64_t fresh = channels > 0 ? std::max<int64_t>(qldsp::kBlockSamples / channels, 1) * channels : 0;
    auto* shared = static_cast<int32_t*>(AudioObjectAlloc(sizeof(int32_t) * std::max<int64_t>(fresh, 1), __FILE__, __LINE__));
    // A failure of the input ends every band still running with its code.
    auto endRunning = [&](int code) {
        for (int b = 0; b < count; ++b) {
            if (run[b].running)
                bands[b].code = code;
            run[b].running = false;
        }
    };
    if (!shared)
        endRunning(QL_OUT_OF_MEMORY);
    auto anyRunning = [&] {
        for (int b = 0; b < count; ++b)
            if (run[b].running)
                return true;
        return false;
    };
    while (in && anyRunning()) {
        int64_t got = 0;
        const int code = AudioObjectRead(in, shared, fresh, &got);
        if (code != 0 && code != QL_END_OF_FILE) {
            endRunning(code);
            break;
        }
        got -= got % channels;
        if (got <= 0)
            break;
        // The running bands, those of one section type at a time.
        bool done[QL_FILTER_MAX_BANDS] = {};
        for (int b = 0; b < count; ++b) {
            if (!run[b].running || done[b])
                continue;
            AudioObjectFilterState* states[QL_FILTER_MAX_BANDS];
            int32_t* outs[QL_FILTER_MAX_BANDS];
            int n = 0;
            for (int o = b; o < count; ++o) {
                if (run[o].running && !done[o] && run[o].states[0].type == run[b].states[0].type) {
                    states[n] = run[o].states;
                    outs[n++] = run[o].frame->Fresh();
                    done[o] = true;
                }
            }
            RunBands(states, n, shared, outs, got / channels, channels);
        }
        for (int b = 0; b < count; ++b) {
            if (!run[b].running)
                continue;
            bands[b].code = run[b].frame->Limit(got);
            if (bands[b].code != 0 || qldsp::BlockDone(bands[b].out, in))
                run[b].running = false;
        }
    }
    AudioObjectDealloc(shared, __FILE__);
    for (int b = 0; b < count; ++b) {
        AudioObjectFilterBand& band = bands[b];
        Band& r = run[b];
        if (!r.frame || !r.frame->ok())
            continue;
        if (band.code == 0 && lastCall && !AudioObjectIsCancelled(band.out))
            band.code = r.frame->Flush();
        for (int c = 0; c < r.channels; ++c)
            r.states[c].samplesWritten += r.frame->written();
    }
    for (int b = 0; b < count; ++b)
        if (bands[b].code != 0)
            return bands[b].code;
    return 0;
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
