// Throughput of the sample-rate converter on ten minutes of 44.1 kHz stereo,
// converted to 22.05 kHz and to 48 kHz, beside libsamplerate's fastest and
// medium-quality sinc converters on the same input. After the runs a table
// gives each peer's time divided by ours (above 1: ours is faster).
#include <benchmark/benchmark.h>
#include <samplerate.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "benchSpread.h"
#include "sndxio.h"

namespace {

constexpr float kInRate = 44100;
// Counts frames, each one sample per channel: 26,460,000 of them, so a stereo buffer holds
// 52,920,000 samples.
constexpr int64_t kFrames = 600 * 44100; // ten minutes
// Counts the samples of both channels, so a full block is 2048 frames. It must stay even, or a
// block would end between a left and a right sample.
constexpr int kBlock = 4096; // samples per chunked call, as the engine hands them over

struct Input {
    std::vector<int32_t> samples; // internal form, left-justified
    std::vector<float> floats; // the same, scaled to -1..1 for libsamplerate
};

// The first call fills the static and later calls return the same buffers, so both libraries
// convert one and the same signal.
const Input& TheInput()
{
    static const Input input = [] {
        Input in;
        in.samples.resize(2 * kFrames);
        in.floats.resize(2 * kFrames);
        uint32_t noise = 12345;
        for (int64_t i = 0; i < kFrames; ++i) {
            for (int ch = 0; ch < 2; ++ch) {
                // The unsigned product wraps, which the generator relies on. It advances once per
                // channel, so left and right get different noise, and the fixed seed repeats the
                // signal in every run.
                noise = noise * 1664525u + 1013904223u;
                // The amplitudes add up to at most 0.65, so scaling to 32 bits below cannot
                // overflow. The low tone is 220 Hz on the left and 330 Hz on the right; 3100 Hz
                // stays under 11,025 Hz, half the lower output rate.
                const double speech = 0.4 * std::sin(2 * std::numbers::pi * (220 + 110 * ch) * i / kInRate)
                    + 0.2 * std::sin(2 * std::numbers::pi * 3100 * i / kInRate)
                    + 0.05 * (static_cast<int32_t>(noise) / 2147483648.0);
                in.floats[2 * i + ch] = static_cast<float>(speech);
                in.samples[2 * i + ch] = static_cast<int32_t>(speech * 2147483647.0);
            }
        }
        return in;
    }();
    return input;
}

AudioObjectFormat StereoFormat(float rate)
{
    AudioObjectFormat f {};
    AudioObjectFormatSet(&f, rate, 4, QL_STYLE_SIGNED, 2);
    return f;
}

// Filled by Record and read by main once the runs are over. A later run with the same key replaces
// the earlier figure.
std::map<std::string, double> secondsPerRun;

void Record(benchmark::State& state, const std::string& name, double seconds)
{
    // The callers add up seconds over their iterations, so dividing here makes runs with 3 and
    // with 2 iterations comparable.
    secondsPerRun[name] = seconds / static_cast<double>(state.iterations());
    // This rate uses the framework's own timing of the whole loop body, while the seconds above
    // cover only the span that the benchmark timed itself.
    state.counters["input_frames_per_s"]
        = benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}

// Main looks the figures up by the same text, for example "ours 22050", so the names and rates
// used there must match those used by the benchmarks.
std::string Key(const char* who, float outRate)
{
    return std::string(who) + " " + std::to_string(static_cast<int>(outRate));
}

void BM_OneShot(benchmark::State& state)
{
    const float outRate = static_cast<float>(state.range(0));
    const Input& input = TheInput();
    const AudioObjectFormat inFormat = StereoFormat(kInRate), outFormat = StereoFormat(outRate);
    // At 22050 Hz this is 13,230,000 + 64 frames. At 48000 Hz the ratio is a rounded float, so the
    // product may miss 28,800,000 by a few frames, which the extra 64 absorb.
    const int64_t outFrames = static_cast<int64_t>(kFrames * (outRate / kInRate)) + 64;
    std::vector<int32_t> outBuffer(2 * outFrames);
    double seconds = 0;
    for (auto _ : state) {
        AudioObject* in
            = AudioObjectNewMemRead(&inFormat, const_cast<int32_t*>(input.samples.data()), kFrames);
        AudioObject* out = AudioObjectNewMemWrite(&outFormat, outBuffer.data(), outFrames);
        int64_t written = 0;
        const auto start = std::chrono::steady_clock::now();
        const int code = AudioObjectResample(in, out, 1, 1.0f, outRate, 1.0f, &written, nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The written count is compared in samples of both channels. Since outFrames includes 64
        // spare frames, taking off 128 accepts a result up to 64 frames short of the expected
        // length; less than that means the conversion stopped early and its time is worthless.
        if (code != 0 || written < 2 * (outFrames - 128))
            state.SkipWithError("conversion failed");
        AudioObjectFree(in);
        AudioObjectFree(out);
    }
    Record(state, Key("ours", outRate), seconds);
}

void BM_Chunked(benchmark::State& state)
{
    const float outRate = static_cast<float>(state.range(0));
    const Input& input = TheInput();
    const AudioObjectFormat inFormat = StereoFormat(kInRate), outFormat = StereoFormat(outRate);
    double seconds = 0;
    for (auto _ : state) {
        // Starts null in each iteration and is passed by address to each block's call, so the
        // converter's state lasts from block to block but not into the next iteration.
        AudioObjectResampleState* resampler = nullptr;
        AudioObject* out = AudioObjectNewMemWrite(&outFormat, nullptr, 0);
        // The timed span includes making and freeing a reader for each block and emptying the
        // output, costs that the one-shot timing leaves out.
        const auto start = std::chrono::steady_clock::now();
        int code = 0;
        for (int64_t pos = 0; pos < 2 * kFrames && code == 0; pos += kBlock) {
            // The last of the 12,920 blocks starts at sample 52,916,224 and holds the remaining
            // 3776 samples.
            const int64_t n = std::min<int64_t>(kBlock, 2 * kFrames - pos);
            // The position counts samples but the length is given in frames, hence n / 2.
            AudioObject* in
                = AudioObjectNewMemRead(&inFormat, const_cast<int32_t*>(input.samples.data() + pos), n / 2);
            AudioObjectSetMemBuffer(out, AudioObjectGetMemBuffer(out), 0); // empty it for reuse
            const int last = pos + n >= 2 * kFrames;
            code = AudioObjectResampleChunked(in, out, 1, 1.0f, outRate, 1.0f, &last, &resampler);
            AudioObjectFree(in);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0)
            state.SkipWithError("conversion failed");
        AudioObjectResampleFreeState(resampler);
        AudioObjectFree(out);
    }
    Record(state, Key("ours-chunked", outRate), seconds);
}

// The call converts the whole input at once, so its counterpart is BM_OneShot; src_simple also
// sets up and releases its converter within the timed span.
void BM_Libsamplerate(benchmark::State& state)
{
    const float outRate = static_cast<float>(state.range(0));
    const int converter = static_cast<int>(state.range(1));
    const Input& input = TheInput();
    const int64_t outFrames = static_cast<int64_t>(kFrames * (outRate / kInRate)) + 64;
    std::vector<float> out(2 * outFrames);
    double seconds = 0;
    for (auto _ : state) {
        SRC_DATA data {};
        data.data_in = input.floats.data();
        data.data_out = out.data();
        data.input_frames = kFrames;
        data.output_frames = outFrames;
        data.src_ratio = outRate / kInRate;
        const auto start = std::chrono::steady_clock::now();
        const int code = src_simple(&data, converter, 2);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0)
            state.SkipWithError(src_strerror(code));
    }
    // Whatever is not the fastest converter is filed as medium quality, so registering a third one
    // needs a key of its own here.
    Record(state,
        Key(converter == SRC_SINC_FASTEST ? "SRC_SINC_FASTEST" : "SRC_SINC_MEDIUM_QUALITY", outRate),
        seconds);
}

BENCHMARK(BM_OneShot)->Arg(22050)->Arg(48000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Chunked)->Arg(22050)->Arg(48000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Libsamplerate)
    ->Args({ 22050, SRC_SINC_FASTEST })
    ->Args({ 48000, SRC_SINC_FASTEST })
    ->Args({ 22050, SRC_SINC_MEDIUM_QUALITY })
    ->Args({ 48000, SRC_SINC_MEDIUM_QUALITY })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (!bench::InitializeRepeated(argc, argv))
        return 1;
    TheInput(); // made once, outside every timing
    bench::RunWithSpread();
    benchmark::Shutdown();

    std::printf("\n10 minutes of 44.1 kHz stereo, seconds per conversion and peer time / our time:\n");
    std::printf("%-10s %10s %14s %18s %18s %26s\n", "to", "ours", "ours-chunked", "SRC_SINC_FASTEST",
        "fastest/ours", "SRC_SINC_MEDIUM_QUALITY/ours");
    for (float rate : { 22050.0f, 48000.0f }) {
        // A benchmark that the command line left out has no entry, and the lookup then yields 0.
        const double ours = secondsPerRun[Key("ours", rate)];
        const double chunked = secondsPerRun[Key("ours-chunked", rate)];
        const double fastest = secondsPerRun[Key("SRC_SINC_FASTEST", rate)];
        const double medium = secondsPerRun[Key("SRC_SINC_MEDIUM_QUALITY", rate)];
        // Our time is the divisor of both ratios, so without it the row is dropped.
        if (ours <= 0)
            continue;
        std::printf("%-10d %10.3f %14.3f %18.3f %18.2f %26.2f\n", static_cast<int>(rate), ours, chunked,
            fastest, fastest / ours, medium / ours);
    }
    return 0;
}
