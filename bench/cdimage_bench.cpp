// The archive copy of the CD image and archive export against the lame tool
// on the same audio: one hour of a speech-like 22.05 kHz 16-bit mono WAV with
// a note every five minutes, made into the entry's single MP3 archive copy
// (with its notes files) by the export job, and encoded by lame --cbr -b 48.
// The two sides run paired and alternated; wall-clock min and median of each
// and ours over the tool's (the aim is at most 1.10). Each output is read
// back: its length, rate and channels are checked.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "benchTools.h"
#include "fileops/cdimage/CdImageJob.h"
#include "sndxio.h"

namespace {

constexpr int kRate = 22050;
constexpr int kSeconds = 3600;
constexpr int kRounds = 5;

std::string Folder()
{
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("cdimage_bench." + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "program");
        return dir.string();
    }();
    return folder;
}

// Speech-like tones with noise, written second by second.
std::string MakeInput()
{
    const std::string path = Folder() + "/hour.wav";
    AudioObjectFormat* format = AudioObjectFormatNew();
    // 2 bytes a sample, one channel.
    AudioObjectFormatSet(format, float(kRate), 2, QL_STYLE_SIGNED, 1);
    AudioObject* out = AudioObjectCreateFile(format, path.c_str(), QL_FORMAT_WAV);
    AudioObjectFormatFree(format);
    std::vector<int32_t> block(static_cast<size_t>(kRate));
    uint32_t noise = 12345;
    for (int second = 0; second < kSeconds; ++second) {
        for (int i = 0; i < kRate; ++i) {
            const double t = double(second) + double(i) / kRate;
            noise = noise * 1664525u + 1013904223u;
            const double v = (0.5 + 0.4 * std::sin(2 * std::numbers::pi * 2.3 * t))
                    * (0.4 * std::sin(2 * std::numbers::pi * 180 * t) + 0.2 * std::sin(2 * std::numbers::pi * 1300 * t))
                + 0.03 * (int32_t(noise) / 2147483648.0);
            block[size_t(i)] = int32_t(v * 32767) << 16;
        }
        int64_t written = 0;
        AudioObjectWrite(out, block.data(), int64_t(block.size()), &written);
    }
    AudioObjectFree(out);
    return path;
}

} // namespace

int main()
{
    const std::string input = MakeInput();
    const std::string entry = Folder() + "/archive/hour/";
    auto ours = [&] {
        // Each round makes the entry anew.
        std::filesystem::remove_all(entry);
        CdImageJob job;
        job.sourcePath = input;
        job.programFolder = Folder() + "/program";
        job.exportDir = Folder() + "/archive/";
        job.folderName = "hour";
        job.kind = CdImageJob::kLan;
        job.playMode = 1;
        job.recordingLength = kSeconds;
        job.sampleRate = kRate;
        job.showBoxes = 0;
        for (int minute = 0; minute < kSeconds / 60; minute += 5)
            job.notes.InsertNote(uint32_t(minute) * 60000u, 0, "Note " + std::to_string(minute), "");
        return job.Run() == 1 && std::filesystem::exists(entry + "hour.bkm");
    };
    const bool ok = bench::CompareWithLame("archive copy, 22.05k mono, 48k", kRounds, input, {},
        Folder() + "/lame.mp3", ours, entry + "hour.mp3", kSeconds);
    std::filesystem::remove_all(Folder());
    return ok ? 0 : 1;
}
