// The WAV conversion job on one hour of speech-like 44.1 kHz 16-bit stereo,
// converted to 22.05 kHz mono, beside sox doing the same ("sox in.wav -r 22050
// -c 1 out.wav"), each side a whole run from WAV file to WAV file. Then the
// same conversion through the VoiceBoost stages: our speed in times real time
// on one core (goal: 200 or more) and sox running like stages (high-pass,
// three bands, compand, low-pass) with the same conversion. Reported: our time
// over sox's for the plain conversion (goal: at most 1), and sox's time over
// ours with the stages.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchTools.h"
#include "engine/records/CVoiceBoost.h"
#include "fileops/progress/ProgressJob.h"
#include "sndxio.h"
#include "speechFile.h"

namespace {

using bench::CpuSeconds;
using bench::SecondsSince;
using bench::TempFolder;

constexpr double kHourSeconds = 3600.0;

// One hour: the ten minutes of speech six times over.
const std::string& HourFile()
{
    static const std::string path = [] {
        const std::string p = (TempFolder() / "hour.wav").string();
        const std::vector<int32_t> v = SpeechLike(bench::kSpeechFrames, bench::kSpeechRate);
        const AudioObjectFormat f = bench::SpeechFormat(2, 2);
        AudioObject* s = AudioObjectCreateFile(&f, p.c_str(), QL_FORMAT_WAV);
        for (int i = 0; i < 6; ++i)
            AudioObjectWrite(s, v.data(), static_cast<int64_t>(v.size()), nullptr);
        AudioObjectFree(s);
        return p;
    }();
    return path;
}

int Convert(const std::string& in, const std::string& out, int voiceBoost)
{
    LiveVoiceBoost.SetFactoryDefaults();
    ProgressJob job;
    job.inputFileName = in;
    job.outputFileName = out;
    job.outputRate = 22050;
    job.sampleSizeCode = 2;
    job.channelCode = 1;
    job.applyVoiceBoost = voiceBoost;
    job.micPlacement = 0;
    return job.DoConvertToWav();
}

void BM_ConversionBesideSox(benchmark::State& state)
{
    const int voiceBoost = static_cast<int>(state.range(0));
    const std::string& in = HourFile();
    const std::string ours = (TempFolder() / "ours.wav").string(), theirs = (TempFolder() / "sox.wav").string();
    std::vector<std::string> sox = { "sox", in, "-r", "22050", "-c", "1", theirs };
    if (voiceBoost) {
        for (const char* arg : { "highpass", "100", "equalizer", "200", "1q", "3", "equalizer", "1300", "1q", "-6",
                 "equalizer", "2500", "1q", "0", "compand", "0.15,0.3", "6:-70,-60,-20", "-5", "-90", "0.2",
                 "lowpass", "3800" })
            sox.push_back(arg);
    }
    double oursSeconds = 0, oursCpu = 0, soxSeconds = 0;
    for (auto _ : state) {
        const double cpu = CpuSeconds();
        auto start = std::chrono::steady_clock::now();
        if (Convert(in, ours, voiceBoost) != 0)
            state.SkipWithError("conversion failed");
        oursSeconds = SecondsSince(start);
        oursCpu = CpuSeconds() - cpu;
        start = std::chrono::steady_clock::now();
        if (bench::RunTool(sox) != 0)
            state.SkipWithError("sox failed");
        soxSeconds = SecondsSince(start);
        state.SetIterationTime(oursSeconds);
    }
    state.counters["ours_s"] = oursSeconds;
    state.counters["sox_s"] = soxSeconds;
    state.counters["ours_over_sox"] = oursSeconds / soxSeconds;
    state.counters["sox_over_ours"] = soxSeconds / oursSeconds;
    state.counters["times_real_time_one_core"] = kHourSeconds / oursCpu;
    std::printf("%s: ours %.1f s (%.0f x real time on one core), sox %.1f s, ours/sox %.2f\n",
        voiceBoost ? "with VoiceBoost" : "plain conversion", oursSeconds, kHourSeconds / oursCpu, soxSeconds,
        oursSeconds / soxSeconds);
    std::filesystem::remove(ours);
    std::filesystem::remove(theirs);
}

} // namespace

BENCHMARK(BM_ConversionBesideSox)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(TempFolder());
    return 0;
}
