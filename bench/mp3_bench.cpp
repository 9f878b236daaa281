// MP3 encoding and decoding through the library beside the command-line tools
// users would reach for: a ten-minute WAV encoded to MP3 (the library against
// the lame tool, same bit rate) and that MP3 decoded back to WAV (the library
// against the mpg123 tool), for the recorder's default format (22.05 kHz mono,
// 48 kbit/s) and for 44.1 kHz stereo at 128 kbit/s. Whole jobs, file to file,
// timed wall-clock; a table after the runs gives each tool's time divided by
// ours (above 1: ours is faster).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "benchTools.h"
#include "sndxio.h"


namespace {

struct Setup {
    int rate;
    int channels;
    int bitRate;
};
const Setup kSetups[] = { { 22050, 1, 48000 }, { 44100, 2, 128000 } };
constexpr int kSeconds = 600;

std::string Folder()
{
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("mp3_bench." + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

std::string Name(const Setup& s, const char* what)
{
    return Folder() + "/" + std::to_string(s.rate) + "_" + std::to_string(s.channels) + what;
}

// The input: speech-like tones with noise, written once as a 16-bit WAV.
const std::string& InputWav(const Setup& s)
{
    static std::map<int, std::string> made;
    auto it = made.find(s.rate);
    if (it != made.end())
        return it->second;
    const std::string path = Name(s, "_in.wav");
    AudioObjectFormat* format = AudioObjectFormatNew();
    AudioObjectFormatSet(format, float(s.rate), 2, QL_STYLE_SIGNED, s.channels);
    AudioObject* out = AudioObjectCreateFile(format, path.c_str(), QL_FORMAT_WAV);
    AudioObjectFormatFree(format);
    std::vector<int32_t> block(size_t(s.rate) * size_t(s.channels));
    uint32_t noise = 12345;
    for (int second = 0; second < kSeconds; ++second) {
        for (int i = 0; i < s.rate; ++i)
            for (int c = 0; c < s.channels; ++c) {
                const double t = double(second) + double(i) / s.rate;
                noise = noise * 1664525u + 1013904223u;
                const double v = (0.5 + 0.4 * std::sin(2 * std::numbers::pi * 2.3 * t))
                        * (0.4 * std::sin(2 * std::numbers::pi * (180 + 60 * c) * t)
                            + 0.2 * std::sin(2 * std::numbers::pi * 1300 * t))
                    + 0.03 * (int32_t(noise) / 2147483648.0);
                block[size_t(i * s.channels + c)] = int32_t(v * 32767) << 16;
            }
        int64_t written = 0;
        AudioObjectWrite(out, block.data(), int64_t(block.size()), &written);
    }
    AudioObjectFree(out);
    return made[s.rate] = path;
}

bool Run(const std::vector<std::string>& argv)
{
    return bench::RunTool(argv) == 0;
}

// Reads one file through the library and writes another, in blocks.
bool Convert(const std::string& from, const std::string& to, AudioObjectFormatCode code, int bitRate)
{
    AudioObject* in = AudioObjectOpenFile(from.c_str());
    if (!in || AudioObjectGetError(in) != QL_SUCCESS) {
        AudioObjectFree(in);
        return false;
    }
    AudioObjectFormat* format = AudioObjectFormatCopy(AudioObjectGetFormat(in));
    AudioObjectFormatSet(format, AudioObjectGetRate(in), 2, QL_STYLE_SIGNED, AudioObjectGetChannels(in));
    AudioObject* out = AudioObjectCreateFile(format, to.c_str(), code);
    AudioObjectFormatFree(format);
    bool ok = out && AudioObjectGetError(out) == QL_SUCCESS;
    if (ok && bitRate)
        AudioObjectSetBitrate(out, bitRate);
    std::vector<int32_t> block(8192);
    int64_t got = 0, written = 0;
    while (ok && AudioObjectRead(in, block.data(), int64_t(block.size()), &got) == QL_SUCCESS && got > 0)
        ok = AudioObjectWrite(out, block.data(), got, &written) == QL_SUCCESS;
    AudioObjectFree(out);
    AudioObjectFree(in);
    return ok;
}

std::map<std::string, double> secondsPerRun;

template <typename Job> void Timed(benchmark::State& state, const std::string& key, Job job)
{
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!job()) {
            state.SkipWithError(("failed: " + key).c_str());
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    secondsPerRun[key] = total / runs;
    state.counters["x_realtime"] = kSeconds / (total / runs);
}

void EncodeLibrary(benchmark::State& state)
{
    const Setup& s = kSetups[state.range(0)];
    const std::string& wav = InputWav(s);
    Timed(state, "encode " + std::to_string(s.rate) + " ours",
        [&] { return Convert(wav, Name(s, "_ours.mp3"), QL_FORMAT_MP3, s.bitRate); });
}

void EncodeLameTool(benchmark::State& state)
{
    const Setup& s = kSetups[state.range(0)];
    const std::string& wav = InputWav(s);
    Timed(state, "encode " + std::to_string(s.rate) + " tool", [&] {
        return Run({ "lame", "--quiet", "--noreplaygain", "--cbr", "-b", std::to_string(s.bitRate / 1000),
            wav, Name(s, "_lame.mp3") });
    });
}

void DecodeLibrary(benchmark::State& state)
{
    const Setup& s = kSetups[state.range(0)];
    const std::string mp3 = Name(s, "_lame.mp3");
    if (!std::filesystem::exists(mp3))
        Run({ "lame", "--quiet", "-b", std::to_string(s.bitRate / 1000), InputWav(s), mp3 });
    Timed(state, "decode " + std::to_string(s.rate) + " ours",
        [&] { return Convert(mp3, Name(s, "_ours.wav"), QL_FORMAT_WAV, 0); });
}

void DecodeMpg123Tool(benchmark::State& state)
{
    const Setup& s = kSetups[state.range(0)];
    const std::string mp3 = Name(s, "_lame.mp3");
    if (!std::filesystem::exists(mp3))
        Run({ "lame", "--quiet", "-b", std::to_string(s.bitRate / 1000), InputWav(s), mp3 });
    Timed(state, "decode " + std::to_string(s.rate) + " tool", [&] {
        return Run({ "mpg123", "-q", "-w", Name(s, "_mpg123.wav"), mp3 });
    });
}

BENCHMARK(EncodeLibrary)->DenseRange(0, 1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EncodeLameTool)->DenseRange(0, 1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeLibrary)->DenseRange(0, 1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeMpg123Tool)->DenseRange(0, 1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nten minutes, tool time / our time (above 1: ours is faster)\n");
    for (const Setup& s : kSetups)
        for (const char* job : { "encode", "decode" }) {
            const std::string base = std::string(job) + " " + std::to_string(s.rate);
            auto ours = secondsPerRun.find(base + " ours");
            auto tool = secondsPerRun.find(base + " tool");
            if (ours != secondsPerRun.end() && tool != secondsPerRun.end())
                std::printf("%-7s %5d Hz %d ch %3d kbit/s  ours %6.2f s  %-6s %6.2f s  ratio %.2f\n", job,
                    s.rate, s.channels, s.bitRate / 1000, ours->second, job[0] == 'e' ? "lame" : "mpg123",
                    tool->second, tool->second / ours->second);
        }
    std::filesystem::remove_all(Folder());
    return 0;
}
