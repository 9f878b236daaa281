// Ten minutes of the speech-like signal as a 44.1 kHz 16-bit stereo WAV file
// in a private temporary folder, shared by the benchmarks that run whole files.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "benchSpread.h"
#include "sndxio.h"
#include "speechLike.h"

namespace bench {

constexpr float kSpeechRate = 44100.0f;
constexpr int64_t kSpeechFrames = 600 * 44100;

// A fresh folder per process, made on first use; the caller removes it.
inline std::filesystem::path TempFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tamberlyn-bench-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

inline AudioObjectFormat SpeechFormat(int bytes, int channels)
{
    AudioObjectFormat f {};
    AudioObjectFormatSet(&f, kSpeechRate, bytes, QL_STYLE_SIGNED, channels);
    return f;
}

inline const std::string& SpeechFile()
{
    static const std::string path = [] {
        const std::string p = (TempFolder() / "speech.wav").string();
        const std::vector<int32_t> v = SpeechLike(kSpeechFrames, kSpeechRate);
        const AudioObjectFormat f = SpeechFormat(2, 2);
        AudioObject* s = AudioObjectCreateFile(&f, p.c_str(), QL_FORMAT_WAV);
        AudioObjectWrite(s, v.data(), static_cast<int64_t>(v.size()), nullptr);
        AudioObjectFree(s);
        return p;
    }();
    return path;
}

// The main of a benchmark that works in the temporary folder: runs what the
// command line asks for, then removes the folder.
inline int RunBenchmarksThenClean(int argc, char** argv)
{
    if (!InitializeRepeated(argc, argv))
        return 1;
    RunWithSpread();
    benchmark::Shutdown();
    std::filesystem::remove_all(TempFolder());
    return 0;
}

inline double SecondsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace bench
