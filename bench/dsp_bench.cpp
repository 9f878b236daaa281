// Throughput of the processing blocks on speech-like 44.1 kHz stereo in the
// engine's 500 ms buffers, as multiples of real time (counter x_realtime), and
// the real FFT beside FFTW at the scaler's size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "hfft/hfft.h"
#include "sndxio.h"
#include "speechLike.h"

#if __has_include(<fftw3.h>)
#include <fftw3.h>
#define HAVE_FFTW 1
#endif

namespace {

constexpr double kRate = 44100.0;
constexpr int64_t kBufferFrames = 22050; // 500 ms

const std::vector<int32_t>& Input()
{
    static const std::vector<int32_t> v = SpeechLike(static_cast<int64_t>(20 * kRate), kRate);
    return v;
}

AudioObjectFormat Format(int channels)
{
    AudioObjectFormat f {};
    AudioObjectFormatSet(&f, static_cast<float>(kRate), 4, QL_STYLE_SIGNED, channels);
    return f;
}

// Runs one block per 500 ms buffer of the input, round and round, keeping the
// block's state as the engine does.
void RunBuffers(benchmark::State& state, int channels,
    const std::function<void(AudioObject* in, AudioObject* out)>& block)
{
    const auto& input = Input();
    std::vector<int32_t> mono;
    const int32_t* source = input.data();
    int64_t frames = static_cast<int64_t>(input.size()) / 2;
    if (channels == 1) {
        mono.resize(frames);
        for (int64_t i = 0; i < frames; ++i)
            mono[i] = input[2 * i];
        source = mono.data();
    }
    const AudioObjectFormat f = Format(channels);
    AudioObject* out = AudioObjectNewMemWrite(&f, nullptr, 4 * kBufferFrames);
    void* outBuffer = AudioObjectGetMemBuffer(out);
    int64_t at = 0;
    for (auto _ : state) {
        if (at + kBufferFrames > frames)
            at = 0;
        AudioObject* in
            = AudioObjectNewMemRead(&f, const_cast<int32_t*>(source + at * channels), kBufferFrames);
        AudioObjectSetMemBuffer(out, outBuffer, 0);
        block(in, out);
        AudioObjectFree(in);
        at += kBufferFrames;
    }
    AudioObjectFree(out);
    // Seconds of audio per second of processing, per stereo stream: a mono
    // block runs once per channel in the chain, so it counts half.
    const double seconds = static_cast<double>(kBufferFrames) / kRate * (channels == 1 ? 0.5 : 1.0);
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Gain(benchmark::State& state)
{
    AudioObjectGainState* st = nullptr;
    RunBuffers(
        state, 2, [&](AudioObject* in, AudioObject* out) { AudioObjectGainBuf(in, out, 1.5f, &st, 0); });
    AudioObjectDealloc(st, __FILE__);
}

void BM_Filter(benchmark::State& state)
{
    AudioObjectFilterState* st = nullptr;
    RunBuffers(state, 2, [&](AudioObject* in, AudioObject* out) {
        AudioObjectFilterBuf(in, out, 1, 1500.0f, 1.0f, 1.5f, &st, 0);
    });
    AudioObjectDealloc(st, __FILE__);
}

void BM_DcFilter(benchmark::State& state)
{
    float dc = 0.0f;
    RunBuffers(
        state, 2, [&](AudioObject* in, AudioObject* out) { AudioObjectDcFilterBuf(in, out, 0.01f, &dc); });
}

void BM_Agc(benchmark::State& state)
{
    AudioObjectAgcState* st = nullptr;
    const float levels[2] = { 0.15f, 0.15f };
    RunBuffers(state, 2, [&](AudioObject* in, AudioObject* out) {
        AudioObjectAgcBuf(in, out, 0.15f, 0.3f, 0.18f, &st, 0, levels, 0, 0.3f, 0.5f, 0.9f);
    });
    AudioObjectDealloc(st, __FILE__);
}

void BM_Mix(benchmark::State& state)
{
    AudioObjectMixState* st = nullptr;
    AudioObjectList* list = AudioObjectListNew();
    float peak = 0;
    int clipped = 0;
    RunBuffers(state, 2, [&](AudioObject* in, AudioObject* out) {
        // Three inputs, as the chain mixes its bands.
        const AudioObjectFormat f = Format(2);
        auto* buffer = AudioObjectGetMemBuffer(in);
        AudioObject* second = AudioObjectNewMemRead(&f, buffer, AudioObjectGetFrames(in));
        AudioObject* third = AudioObjectNewMemRead(&f, buffer, AudioObjectGetFrames(in));
        list->count = 0;
        AudioObjectListPush(list, in);
        AudioObjectListPush(list, second);
        AudioObjectListPush(list, third);
        AudioObjectMixBuf(list, out, 0.5f, &peak, &clipped, &st, 0);
        AudioObjectFree(second);
        AudioObjectFree(third);
    });
    AudioObjectListFree(list);
    for (int32_t i = 0; i < AudioObjectListCount(st->leftovers); ++i)
        AudioObjectFree(static_cast<AudioObject*>(AudioObjectListItem(st->leftovers, i)));
    AudioObjectListFree(st->leftovers);
    AudioObjectDealloc(st, __FILE__);
}

void BM_PitchTime(benchmark::State& state)
{
    const double time = state.range(0) / 100.0;
    AudioObjectPitchTimeState* st = nullptr;
    RunBuffers(state, 1, [&](AudioObject* in, AudioObject* out) {
        AudioObjectPitchTimeBuf(in, out, 1.0, time, 1024, 1, &st);
    });
    AudioObjectPitchTimeBufDestroy(st);
    AudioObjectDealloc(st, __FILE__);
}

void BM_HfftRoundTrip(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    AudioObjectHfft* plan = AudioObjectHfftNew(n);
    std::vector<double> data(n);
    for (int i = 0; i < n; ++i)
        data[i] = Input()[2 * i] / 2147483647.0;
    for (auto _ : state) {
        AudioObjectHfftForward(data.data(), plan);
        AudioObjectHfftInverse(data.data(), plan);
        benchmark::DoNotOptimize(data.data());
    }
    AudioObjectHfftFree(plan);
}

#ifdef HAVE_FFTW
void BM_FftwRoundTrip(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    double* data = fftw_alloc_real(n);
    fftw_plan forward = fftw_plan_r2r_1d(n, data, data, FFTW_R2HC, FFTW_MEASURE);
    fftw_plan inverse = fftw_plan_r2r_1d(n, data, data, FFTW_HC2R, FFTW_MEASURE);
    for (int i = 0; i < n; ++i)
        data[i] = Input()[2 * i] / 2147483647.0;
    const double scale = 1.0 / n;
    for (auto _ : state) {
        fftw_execute(forward);
        fftw_execute(inverse);
        for (int i = 0; i < n; ++i)
            data[i] *= scale;
        benchmark::DoNotOptimize(data);
    }
    fftw_destroy_plan(forward);
    fftw_destroy_plan(inverse);
    fftw_free(data);
}
BENCHMARK(BM_FftwRoundTrip)->Arg(1024);
#endif

} // namespace

BENCHMARK(BM_Gain);
BENCHMARK(BM_Filter);
BENCHMARK(BM_DcFilter);
BENCHMARK(BM_Agc);
BENCHMARK(BM_Mix);
BENCHMARK(BM_PitchTime)->Arg(55)->Arg(100)->Arg(195);
BENCHMARK(BM_HfftRoundTrip)->Arg(1024);

BENCHMARK_MAIN();
