// The whole playback chain against sox on ten minutes of speech-like 44.1 kHz
// 16-bit stereo, each side a whole run from WAV file to WAV file. Ours reads
// 500 ms buffers as the playback device does, runs the inline VoiceBoost chain
// (processing on, slow 1.95 or fast 0.55), converts to the device's 16-bit form
// and writes the result. sox runs like effects: high-pass, three equalizer
// bands, compand, low-pass and tempo 1/factor. Reported: our CPU time as a
// share of one core while playing in real time (target under 1%), and sox's
// time over ours.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchTools.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "sndxio.h"
#include "speechFile.h"

namespace {

constexpr float kRate = bench::kSpeechRate;
constexpr int64_t kFrames = bench::kSpeechFrames;
constexpr int64_t kBufferFrames = 22050; // 500 ms

using bench::CpuSeconds;
using bench::SecondsSince;
using bench::TempFolder;

AudioObjectFormat Format(int bytes, int channels)
{
    return bench::SpeechFormat(bytes, channels);
}

// Ours, file to file. Returns the output frames.
int64_t PlayFile(const std::string& in, const std::string& out, int speedMode)
{
    LiveVoiceBoost.SetFactoryDefaults();
    LiveVoiceBoost.m_processingOn = 1;
    LiveVoiceBoost.m_speedMode = speedMode;
    AudioObject* src = AudioObjectOpenFile(in.c_str());
    const AudioObjectFormat f2 = Format(2, 2);
    AudioObject* dst = AudioObjectCreateFile(&f2, out.c_str(), QL_FORMAT_WAV);
    SetInlineVoiceBoostParams(kRate, 2, 2, 1, VB_BITRATE_LOW);
    std::vector<int32_t> buffer(4 * 2 * kBufferFrames);
    std::vector<uint8_t> device(2 * buffer.size());
    for (;;) {
        int64_t got = 0;
        AudioObjectRead(src, buffer.data(), 2 * kBufferFrames, &got);
        if (got < 2)
            break;
        int64_t played = got;
        InlineVoiceBoostProcess(src, buffer.data(), got, &played);
        AudioObjectPlayConvertSamples(src, buffer.data(), device.data(), played, 0);
        AudioObjectWrite(dst, buffer.data(), played, nullptr);
    }
    FreeInlineVoiceBoost();
    AudioObjectFree(src);
    AudioObjectFinish(dst);
    const int64_t frames = AudioObjectGetFrames(dst);
    AudioObjectFree(dst);
    return frames;
}

void BM_PlaybackChainBesideSox(benchmark::State& state)
{
    const int speedMode = static_cast<int>(state.range(0));
    const double factor = speedMode == VB_SPEED_SLOW ? 1.95 : 0.55;
    const std::string& in = bench::SpeechFile();
    const std::string ours = (TempFolder() / "ours.wav").string(), theirs = (TempFolder() / "sox.wav").string();
    double oursSeconds = 0, oursCpu = 0, soxSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const double cpu = CpuSeconds();
        auto start = std::chrono::steady_clock::now();
        frames = PlayFile(in, ours, speedMode);
        oursSeconds = SecondsSince(start);
        oursCpu = CpuSeconds() - cpu;
        start = std::chrono::steady_clock::now();
        const int soxResult = bench::RunTool({ "sox", in, theirs, "highpass", "100", "equalizer", "200", "1q", "3",
            "equalizer", "1300", "1q", "-6", "equalizer", "2500", "1q", "0", "compand", "0.15,0.3",
            "6:-70,-60,-20", "-5", "-90", "0.2", "lowpass", "3800", "tempo", std::to_string(1.0 / factor) });
        if (soxResult != 0)
            state.SkipWithError("sox failed");
        soxSeconds = SecondsSince(start);
        state.SetIterationTime(oursSeconds);
    }
    // Played in real time, the output lasts factor x 600 s.
    state.counters["cpu_share_of_one_core_pct"] = 100.0 * oursCpu / (600.0 * factor);
    state.counters["ours_s"] = oursSeconds;
    state.counters["sox_s"] = soxSeconds;
    state.counters["sox_over_ours"] = soxSeconds / oursSeconds;
    state.counters["length_ratio"] = static_cast<double>(frames) / kFrames;
    std::filesystem::remove(ours);
    std::filesystem::remove(theirs);
}

} // namespace

BENCHMARK(BM_PlaybackChainBesideSox)
    ->Arg(VB_SPEED_SLOW)
    ->Arg(VB_SPEED_FAST)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    return bench::RunBenchmarksThenClean(argc, argv);
}
