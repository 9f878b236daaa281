// The WAV conversion job on one hour of speech-like 44.1 kHz 16-bit stereo,
// converted to 22.05 kHz mono, beside sox doing the same ("sox in.wav -r 22050
// -c 1 out.wav"), each side a whole run from WAV file to WAV file. Then the
// same conversion through the VoiceBoost stages: our speed in times real time
// on one core (goal: 200 or more) and sox running like stages (high-pass,
// three bands, compand, low-pass) with the same conversion. The two sides run
// paired, in alternating order, so that a change in the machine's load falls
// on both alike; reported are the minimum and median of each, our time over
// sox's for the plain conversion (goal: at most 1), sox's time over ours with
// the stages, and the outputs' lengths counted from the samples read back.
// Last, one minute of the same speech converted with VoiceBoost in a fresh
// process each time (this program started again for the one job), beside sox
// with like stages, each process's own CPU time: a process that starts cold
// pays for every buffer it grows (goal: 300 times real time or more).
#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchTools.h"
#include "engine/records/CVoiceBoost.h"
#include "fileops/progress/ProgressJob.h"
#include "sndxio.h"
#include "speechFile.h"

namespace {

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

// sox converting as our job does, with stages like the VoiceBoost stages:
// high-pass, three bands, compand, low-pass.
std::vector<std::string> SoxStages(const std::string& in, const std::string& out)
{
    std::vector<std::string> sox = { "sox", in, "-r", "22050", "-c", "1", out };
    for (const char* arg : { "highpass", "100", "equalizer", "200", "1q", "3", "equalizer", "1300", "1q", "-6",
             "equalizer", "2500", "1q", "0", "compand", "0.15,0.3", "6:-70,-60,-20", "-5", "-90", "0.2",
             "lowpass", "3800" })
        sox.push_back(arg);
    return sox;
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

// One job (plain conversion, or with VoiceBoost) beside sox, paired and
// alternated for the given rounds; false when a side failed or an output
// read back wrong.
bool ConversionBesideSox(int voiceBoost, int rounds)
{
    const std::string& in = HourFile();
    const std::string ours = (TempFolder() / "ours.wav").string(), theirs = (TempFolder() / "sox.wav").string();
    const std::vector<std::string> sox
        = voiceBoost ? SoxStages(in, theirs) : std::vector<std::string> { "sox", in, "-r", "22050", "-c", "1", theirs };
    bool ok = true;
    const bench::PairedTimes t = bench::RunPaired(
        rounds, [&] { return Convert(in, ours, voiceBoost) == 0; }, [&] { return bench::RunTool(sox) == 0; },
        &ok);
    const double om = bench::Min(t.ours), od = bench::Median(t.ours);
    const double sm = bench::Min(t.theirs), sd = bench::Median(t.theirs);
    // Both outputs hold the hour at 22.05 kHz, one channel, give or take the
    // converters' last few samples.
    const bench::FileSamples o = bench::ReadBack(ours), x = bench::ReadBack(theirs);
    const int64_t expected = static_cast<int64_t>(kHourSeconds * 22050);
    const auto near = [&](const bench::FileSamples& f) {
        return f.frames > 0 && std::llabs(f.frames - expected) <= 64 && f.headerFrames == f.frames;
    };
    ok = ok && near(o) && near(x);
    std::printf("%-16s  %7.2f / %7.2f  %7.2f / %7.2f  %5.2f / %5.2f  %5.2f / %5.2f  %6.0f  %" PRId64 " / %" PRId64
                "%s\n",
        voiceBoost ? "with VoiceBoost" : "plain conversion", om, od, sm, sd, om / sm, od / sd, sm / om, sd / od,
        kHourSeconds / bench::Min(t.oursCpu), o.frames, x.frames, ok ? "" : "  WRONG");
    std::filesystem::remove(ours);
    std::filesystem::remove(theirs);
    return ok;
}

} // namespace

// One minute: the first minute of the ten of speech.
const std::string& MinuteFile()
{
    static const std::string path = [] {
        const std::string p = (TempFolder() / "minute.wav").string();
        const std::vector<int32_t> v = SpeechLike(60 * int64_t(bench::kSpeechRate), bench::kSpeechRate);
        const AudioObjectFormat f = bench::SpeechFormat(2, 2);
        AudioObject* s = AudioObjectCreateFile(&f, p.c_str(), QL_FORMAT_WAV);
        AudioObjectWrite(s, v.data(), static_cast<int64_t>(v.size()), nullptr);
        AudioObjectFree(s);
        return p;
    }();
    return path;
}

// The minute with VoiceBoost in a fresh process of ours (argv0 --convert-vb in
// out) beside sox, paired and alternated; each side's figure is its child's
// CPU time. False when a side failed or our output is short.
bool FreshProcessMinute(const char* self, int rounds)
{
    const std::string& in = MinuteFile();
    const std::string ours = (TempFolder() / "fresh.wav").string(), theirs = (TempFolder() / "fresh-sox.wav").string();
    bool ok = true;
    const bench::PairedTimes t = bench::RunPaired(
        rounds, [&] { return bench::RunTool({ self, "--convert-vb", in, ours }) == 0; },
        [&] { return bench::RunTool(SoxStages(in, theirs)) == 0; }, &ok);
    const bench::FileSamples o = bench::ReadBack(ours);
    ok = ok && o.frames > 0 && std::llabs(o.frames - int64_t(60 * 22050)) <= 64;
    const auto xrt = [](const std::vector<double>& cpu) {
        std::vector<double> v;
        for (double c : cpu)
            v.push_back(c > 0 ? 60.0 / c : 0.0);
        return v;
    };
    const std::vector<double> ox = xrt(t.oursCpu), sx = xrt(t.theirsCpu);
    // What a fresh process of this program costs before it converts anything.
    bool started = true;
    const bench::PairedTimes empty = bench::RunPaired(
        rounds, [&] { return bench::RunTool({ self, "--start-only" }) == 0; }, [] { return true; }, &started);
    std::printf("\none minute with VoiceBoost, a fresh process each time, %d paired rounds; CPU of each process, "
                "x real time on one core (min / median), load %.2f\n",
        rounds, bench::LoadAverage());
    std::printf("ours %7.0f / %7.0f x rt (goal 300 or more%s)   sox with like stages %7.0f / %7.0f x rt   output "
                "%" PRId64 " frames, sample hash %016" PRIx64 "%s\n",
        bench::Min(ox), bench::Median(ox), bench::Median(ox) >= 300 ? "" : ": MISSED", bench::Min(sx),
        bench::Median(sx), o.frames, o.hash, ok ? "" : "  WRONG");
    std::printf("of which the process's start-up alone (loading its libraries): %.3f / %.3f s CPU against %.3f / %.3f s "
                "for the whole conversion\n",
        bench::Min(empty.oursCpu), bench::Median(empty.oursCpu), bench::Min(t.oursCpu), bench::Median(t.oursCpu));
    std::filesystem::remove(ours);
    std::filesystem::remove(theirs);
    return ok;
}

int main(int argc, char** argv)
{
    // The fresh process of FreshProcessMinute: one conversion and nothing else.
    if (argc == 4 && std::string(argv[1]) == "--convert-vb")
        return Convert(argv[2], argv[3], 1) == 0 ? 0 : 1;
    if (argc == 2 && std::string(argv[1]) == "--start-only")
        return 0;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("one hour of 44.1 kHz stereo speech to 22.05 kHz mono, file to file, %d paired rounds in "
                "alternating order\n",
        rounds);
    std::printf("%-16s  %-17s  %-17s  %-13s  %-13s  %-6s  %s\n", "job", "ours min/median s", "sox min/median s",
        "ours/sox", "sox/ours", "x rt", "frames ours / sox");
    bool ok = true;
    for (int voiceBoost : { 0, 1 })
        ok = ConversionBesideSox(voiceBoost, rounds) && ok;
    std::printf("goals: ours/sox at most 1 for the plain conversion; x rt (hour over our least CPU time, one "
                "core) 200 or more with VoiceBoost; load %.2f\n",
        bench::LoadAverage());
    ok = FreshProcessMinute(argv[0], std::max(rounds, 5)) && ok;
    std::filesystem::remove_all(TempFolder());
    return ok ? 0 : 1;
}
