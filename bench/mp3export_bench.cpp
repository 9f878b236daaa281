// The MP3 export run against the lame tool on the same job: one hour of a
// speech-like 44.1 kHz 16-bit stereo WAV exported as mono at 48 kbit/s (lame:
// --cbr -b 48 -m m --resample 44.1), once with the export VoiceBoost chain and
// once without it. The two sides run paired and alternated; wall-clock min and
// median of each, and ours over the tool's (the aim is at most 1.10 with
// VoiceBoost). Each output is read back: its length, rate and channels are
// checked.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "benchTools.h"
#include "engine/records/CVoiceBoost.h"
#include "fileops/export/Mp3ExportJob.h"
#include "sndxio.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 3600;
constexpr int kRounds = 5;

std::string Folder()
{
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("mp3export_bench." + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    return folder;
}

// Speech-like tones with noise, written second by second.
std::string MakeInput()
{
    const std::string path = Folder() + "/hour.wav";
    AudioObjectFormat* format = AudioObjectFormatNew();
    AudioObjectFormatSet(format, float(kRate), 2, QL_STYLE_SIGNED, 2);
    AudioObject* out = AudioObjectCreateFile(format, path.c_str(), QL_FORMAT_WAV);
    AudioObjectFormatFree(format);
    std::vector<int32_t> block(size_t(kRate) * 2);
    uint32_t noise = 12345;
    for (int second = 0; second < kSeconds; ++second) {
        for (int i = 0; i < kRate; ++i)
            for (int c = 0; c < 2; ++c) {
                const double t = double(second) + double(i) / kRate;
                noise = noise * 1664525u + 1013904223u;
                const double v = (0.5 + 0.4 * std::sin(2 * std::numbers::pi * 2.3 * t))
                        * (0.4 * std::sin(2 * std::numbers::pi * (180 + 60 * c) * t)
                            + 0.2 * std::sin(2 * std::numbers::pi * 1300 * t))
                    + 0.03 * (int32_t(noise) / 2147483648.0);
                block[size_t(i * 2 + c)] = int32_t(v * 32767) << 16;
            }
        int64_t written = 0;
        AudioObjectWrite(out, block.data(), int64_t(block.size()), &written);
    }
    AudioObjectFree(out);
    return path;
}

// The list entry of 48 kbit/s mono at 44.1 kHz.
int Index48()
{
    std::vector<std::string> lines;
    int pre = -1;
    Mp3ExportJob::BitRateLines(kRate, MP3_MONO, &lines, &pre);
    return pre;
}

} // namespace

int main()
{
    const std::string input = MakeInput();
    bool ok = true;
    for (int boost : { 1, 0 }) {
        const std::string out = Folder() + (boost ? "/ours_vb.mp3" : "/ours.mp3");
        auto ours = [&] {
            Mp3ExportJob job;
            job.inputPath = input;
            job.outputPath = out;
            job.channelChoice = MP3_MONO;
            job.formatIndex = Index48();
            job.applyVoiceBoost = boost;
            job.voiceBoost = ExportVoiceBoost.Snapshot();
            return job.Run() == 0;
        };
        ok = bench::CompareWithLame(boost ? "mono 48k with VoiceBoost" : "mono 48k", kRounds, input,
                 { "--resample", "44.1" }, Folder() + "/lame.mp3", ours, out, kSeconds)
            && ok;
    }
    std::filesystem::remove_all(Folder());
    return ok ? 0 : 1;
}
