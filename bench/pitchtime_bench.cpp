// The pitch and time scaler against sox's "tempo" effect on the same ten
// minutes of speech-like 44.1 kHz 16-bit stereo: each side is a whole process
// from WAV file to WAV file, run once, at the program's slow and fast speeds.
// Ours reads the file, splits the channels, runs one scaler per channel over
// 500 ms buffers (as playback does), merges and writes the result.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchTools.h"
#include "sndxio.h"
#include "speechFile.h"


namespace {

constexpr float kRate = bench::kSpeechRate;
constexpr int64_t kFrames = bench::kSpeechFrames;
constexpr int64_t kBufferFrames = 22050;

using bench::SecondsSince;
using bench::TempFolder;

AudioObjectFormat Format(int bytes, int channels)
{
    return bench::SpeechFormat(bytes, channels);
}

// Ours, file to file. Returns the output frames.
int64_t ScaleFile(const std::string& in, const std::string& out, double time)
{
    AudioObject* src = AudioObjectOpenFile(in.c_str());
    const AudioObjectFormat f2 = Format(2, 2), stereo4 = Format(4, 2), mono4 = Format(4, 1),
                            mono2 = Format(2, 1);
    AudioObject* dst = AudioObjectCreateFile(&f2, out.c_str(), QL_FORMAT_WAV);
    AudioObjectPitchTimeState* states[2] = { nullptr, nullptr };
    std::vector<int32_t> buffer(2 * kBufferFrames);
    for (;;) {
        int64_t got = 0;
        AudioObjectRead(src, buffer.data(), static_cast<int64_t>(buffer.size()), &got);
        if (got < 2)
            break;
        AudioObject* block = AudioObjectNewMemRead(&stereo4, buffer.data(), got / 2);
        AudioObject* halves[2] = { AudioObjectNewMemWrite(&mono4, nullptr, got / 2),
            AudioObjectNewMemWrite(&mono4, nullptr, got / 2) };
        AudioObjectSplitStereo(block, halves[0], halves[1]);
        AudioObject* scaled[2];
        for (int c = 0; c < 2; ++c) {
            AudioObject* reader = nullptr;
            AudioObjectMemReopen(halves[c], &reader);
            scaled[c] = AudioObjectNewMemWrite(&mono2, nullptr, static_cast<int64_t>(got * time));
            AudioObjectPitchTimeBuf(reader, scaled[c], 1.0, time, 1024, 1, &states[c]);
            AudioObjectFree(reader);
        }
        AudioObject* left = nullptr;
        AudioObject* right = nullptr;
        AudioObjectMemReopen(scaled[0], &left);
        AudioObjectMemReopen(scaled[1], &right);
        if (AudioObjectMergeStereo(left, right, dst) != 0)
            std::fprintf(stderr, "merge failed\n");
        for (AudioObject* s : { block, halves[0], halves[1], scaled[0], scaled[1], left, right })
            AudioObjectFree(s);
    }
    for (auto*& st : states) {
        AudioObjectPitchTimeBufDestroy(st);
        AudioObjectDealloc(st, __FILE__);
    }
    AudioObjectFree(src);
    AudioObjectFinish(dst);
    const int64_t frames = AudioObjectGetFrames(dst);
    AudioObjectFree(dst);
    return frames;
}

int Run(const std::vector<std::string>& argv)
{
    return bench::RunTool(argv);
}

void BM_TempoBesideSox(benchmark::State& state)
{
    const double time = state.range(0) / 100.0;
    const std::string& in = bench::SpeechFile();
    const std::string ours = (TempFolder() / "ours.wav").string(), theirs = (TempFolder() / "sox.wav").string();
    double oursSeconds = 0, soxSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frames = ScaleFile(in, ours, time);
        oursSeconds = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        // sox's tempo factor is the speed: the inverse of our time factor.
        if (Run({ "sox", in, theirs, "tempo", std::to_string(1.0 / time) }) != 0)
            state.SkipWithError("sox failed");
        soxSeconds = SecondsSince(start);
        state.SetIterationTime(oursSeconds);
    }
    state.counters["ours_s"] = oursSeconds;
    state.counters["sox_s"] = soxSeconds;
    state.counters["sox_over_ours"] = soxSeconds / oursSeconds;
    state.counters["ours_x_realtime"] = 600.0 / oursSeconds;
    state.counters["length_ratio"] = static_cast<double>(frames) / kFrames;
    std::filesystem::remove(ours);
    std::filesystem::remove(theirs);
}

} // namespace

BENCHMARK(BM_TempoBesideSox)->Arg(195)->Arg(55)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarksThenClean(argc, argv);
}
