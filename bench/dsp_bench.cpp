// Throughput of the processing blocks on speech-like 44.1 kHz stereo in the
// engine's 500 ms buffers, as multiples of real time (counter x_realtime), and
// the real FFT beside FFTW at the scaler's size and four times it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "benchSpread.h"
#include "benchTools.h"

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

// The real FFT round trip (forward, then inverse with its 1/n scaling) beside
// FFTW's r2c and c2r in double precision with an estimated and a measured
// plan. Each side works in its own buffers, set from the same input before
// every round, and each round includes the scaling: ours scales inside its
// inverse, FFTW's side by a loop. The three run in turn, the order rotating
// every round, so that a change in the machine's load falls on all alike.
// Nanoseconds per round trip, min and median over the rounds. The results
// agree to rounding, which is checked too.
struct FftFigures {
    std::vector<double> ours, estimate, measure;
    double worstDifference = 0;
};

double NsPerTrip(const std::function<void()>& trip, int trips)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < trips; ++i)
        trip();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / trips;
}

#ifdef HAVE_FFTW
FftFigures FftPair(int n, int rounds)
{
    FftFigures f;
    std::vector<double> input(n);
    for (int i = 0; i < n; ++i)
        input[i] = Input()[2 * i] / 2147483647.0;
    AudioObjectHfft* plan = AudioObjectHfftNew(n);
    std::vector<double> ours(n);
    struct Fftw {
        double* real;
        fftw_complex* spectrum;
        fftw_plan forward, inverse;
    };
    auto make = [&](unsigned flags) {
        Fftw w { fftw_alloc_real(n), fftw_alloc_complex(n / 2 + 1), nullptr, nullptr };
        w.forward = fftw_plan_dft_r2c_1d(n, w.real, w.spectrum, flags);
        w.inverse = fftw_plan_dft_c2r_1d(n, w.spectrum, w.real, flags);
        return w;
    };
    Fftw sides[2] = { make(FFTW_ESTIMATE), make(FFTW_MEASURE) };
    const double scale = 1.0 / n;
    auto ourTrip = [&] {
        AudioObjectHfftForward(ours.data(), plan);
        AudioObjectHfftInverse(ours.data(), plan);
        benchmark::DoNotOptimize(ours.data());
    };
    auto fftwTrip = [&](Fftw& w) {
        fftw_execute(w.forward);
        fftw_execute(w.inverse);
        for (int i = 0; i < n; ++i)
            w.real[i] *= scale;
        benchmark::DoNotOptimize(w.real);
    };
    // Enough round trips per figure for some milliseconds of work.
    const int trips = std::max(200, (1 << 22) / n);
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 3; ++k) {
            const int side = (k + r) % 3;
            std::copy(input.begin(), input.end(), ours.begin());
            for (Fftw& w : sides)
                std::copy(input.begin(), input.end(), w.real);
            if (side == 0)
                f.ours.push_back(NsPerTrip(ourTrip, trips));
            else
                (side == 1 ? f.estimate : f.measure).push_back(NsPerTrip([&] { fftwTrip(sides[side - 1]); }, trips));
        }
    }
    // One trip more on each from the input: the same result to rounding.
    std::copy(input.begin(), input.end(), ours.begin());
    ourTrip();
    for (Fftw& w : sides) {
        std::copy(input.begin(), input.end(), w.real);
        fftwTrip(w);
        for (int i = 0; i < n; ++i)
            f.worstDifference = std::max(f.worstDifference, std::fabs(w.real[i] - ours[i]));
    }
    for (Fftw& w : sides) {
        fftw_destroy_plan(w.forward);
        fftw_destroy_plan(w.inverse);
        fftw_free(w.real);
        fftw_free(w.spectrum);
    }
    AudioObjectHfftFree(plan);
    return f;
}
#endif

} // namespace

BENCHMARK(BM_Gain);
BENCHMARK(BM_Filter);
BENCHMARK(BM_DcFilter);
BENCHMARK(BM_Agc);
BENCHMARK(BM_Mix);
BENCHMARK(BM_PitchTime)->Arg(55)->Arg(100)->Arg(195);

int main(int argc, char** argv)
{
    if (!bench::InitializeRepeated(argc, argv))
        return 1;
    bench::RunWithSpread();
    benchmark::Shutdown();
#ifdef HAVE_FFTW
    const int rounds = 15;
    bool ok = true;
    std::printf("\nreal FFT round trip (forward, inverse, 1/n) in double precision, ns per trip, %d rounds in "
                "rotating order (min / median); target: ours at most FFTW's with a measured plan\n",
        rounds);
    for (int n : { 1024, 4096 }) {
        const FftFigures f = FftPair(n, rounds);
        const double ratio = bench::Median(f.ours) / bench::Median(f.measure);
        const bool same = f.worstDifference < 1e-12;
        ok = ok && same;
        std::printf("n %4d  ours %7.0f / %7.0f  FFTW r2c/c2r estimate %7.0f / %7.0f  measure %7.0f / %7.0f  "
                    "ours over measured %.2f / %.2f%s  load %.2f  largest difference %.1e%s\n",
            n, bench::Min(f.ours), bench::Median(f.ours), bench::Min(f.estimate), bench::Median(f.estimate),
            bench::Min(f.measure), bench::Median(f.measure), bench::Min(f.ours) / bench::Min(f.measure), ratio,
            ratio <= 1.0 ? "" : " (target missed)", bench::LoadAverage(), f.worstDifference,
            same ? "" : "  WRONG");
    }
    return ok ? 0 : 1;
#else
    std::printf("FFTW not found: no FFT to compare with\n");
    return 0;
#endif
}
