// MP3 encoding and decoding through the library beside the command-line tools
// users would reach for: a ten-minute WAV encoded to MP3 (the library against
// the lame tool, same bit rate) and that MP3 decoded back to WAV (the library
// against the mpg123 tool), for the recorder's default format (22.05 kHz mono,
// 48 kbit/s) and for 44.1 kHz stereo at 128 kbit/s. Whole jobs, file to file,
// timed wall-clock, the two sides of a job paired and run in alternating
// order for several rounds (5 unless the first argument says otherwise); the
// table gives the minimum and median of each side and the tool's time over
// ours (above 1: ours is faster). Every output is read back and its length
// counted from its samples.
#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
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

// Frames of the MP3 encoder's delay and padding an encoded file may add or
// lose at its ends: a few frames of 1152 samples.
constexpr int64_t kMp3Slack = 4 * 1152;

struct Job {
    std::string name, tool;
    std::function<bool()> ours, theirs;
    std::string oursOut, theirsOut;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bool allOk = true;
    std::printf("ten minutes, file to file, %d paired rounds in alternating order, load %.2f\n", rounds,
        bench::LoadAverage());
    std::printf("%-7s %-22s  %-19s  %-19s  %s\n", "job", "format", "ours min/median s", "tool min/median s",
        "tool/ours min/med");
    std::vector<std::string> lengthLines;
    for (const Setup& s : kSetups) {
        const std::string& wav = InputWav(s);
        const std::string lameMp3 = Name(s, "_lame.mp3"), oursMp3 = Name(s, "_ours.mp3");
        const std::string oursWav = Name(s, "_ours.wav"), mpg123Wav = Name(s, "_mpg123.wav");
        const std::string kbit = std::to_string(s.bitRate / 1000);
        const Job jobs[] = {
            { "encode", "lame", [&] { return Convert(wav, oursMp3, QL_FORMAT_MP3, s.bitRate); },
                [&] {
                    return Run({ "lame", "--quiet", "--noreplaygain", "--cbr", "-b", kbit, wav, lameMp3 });
                },
                oursMp3, lameMp3 },
            // Both decoders read the file lame made.
            { "decode", "mpg123", [&] { return Convert(lameMp3, oursWav, QL_FORMAT_WAV, 0); },
                [&] { return Run({ "mpg123", "-q", "-w", mpg123Wav, lameMp3 }); }, oursWav, mpg123Wav },
        };
        for (const Job& job : jobs) {
            bool ok = true;
            const bench::PairedTimes t = bench::RunPaired(rounds, job.ours, job.theirs, &ok);
            allOk = allOk && ok;
            const double om = bench::Min(t.ours), od = bench::Median(t.ours);
            const double tm = bench::Min(t.theirs), td = bench::Median(t.theirs);
            std::printf("%-7s %5d Hz %d ch %3d kbit/s  %8.3f / %8.3f  %8.3f / %8.3f  %5.2f / %5.2f%s\n",
                job.name.c_str(), s.rate, s.channels, s.bitRate / 1000, om, od, tm, td, tm / om, td / od,
                ok ? "" : "  (a run failed)");
            const int64_t want = int64_t(kSeconds) * s.rate;
            for (const auto& [who, path] : { std::pair { std::string("ours"), job.oursOut },
                     std::pair { job.tool, job.theirsOut } }) {
                const bench::FileSamples back = bench::ReadBack(path);
                const bool fits = back.frames >= want - kMp3Slack && back.frames <= want + kMp3Slack;
                allOk = allOk && fits;
                char line[200];
                std::snprintf(line, sizeof line, "%-7s %5d Hz %-6s %" PRId64 " frames (input %" PRId64 ") %s",
                    job.name.c_str(), s.rate, who.c_str(), back.frames, want, fits ? "ok" : "WRONG");
                lengthLines.push_back(line);
            }
        }
    }
    std::printf("\nlengths counted from the samples read back (an MP3 may differ by its encoder's delay)\n");
    for (const std::string& line : lengthLines)
        std::printf("%s\n", line.c_str());
    std::filesystem::remove_all(Folder());
    return allOk ? 0 : 1;
}
