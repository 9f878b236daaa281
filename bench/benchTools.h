// Running the peer tools a benchmark measures against (sox, lame, mpg123):
// an argument list, never a shell; timing two sides paired and alternated;
// counting a written file's frames from its samples; and the comparison of an
// MP3 job with lame.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "sndxio.h"

extern char** environ;

namespace bench {

// The tool's exit status, or -1 when it could not be started or did not exit.
inline int RunTool(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// CPU seconds (user and system) used so far by this process and by the
// children it has waited for.
inline double CpuSeconds()
{
    double total = 0;
    for (int who : { RUSAGE_SELF, RUSAGE_CHILDREN }) {
        rusage u {};
        getrusage(who, &u);
        total += u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// Wall-clock seconds of each round of two jobs run one after the other, the
// order swapped every round, so that a change in the machine's load falls on
// both sides alike; and the CPU seconds each used. A job returns false when
// it failed; *ok is then false.
struct PairedTimes {
    std::vector<double> ours, theirs;
    std::vector<double> oursCpu, theirsCpu;
};

inline PairedTimes RunPaired(
    int rounds, const std::function<bool()>& ours, const std::function<bool()>& theirs, bool* ok)
{
    PairedTimes t;
    *ok = true;
    auto timed = [&](const std::function<bool()>& job, std::vector<double>& wall, std::vector<double>& cpu) {
        const double cpuBefore = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        *ok = job() && *ok;
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(CpuSeconds() - cpuBefore);
    };
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            timed(ours, t.ours, t.oursCpu);
            timed(theirs, t.theirs, t.theirsCpu);
        } else {
            timed(theirs, t.theirs, t.theirsCpu);
            timed(ours, t.ours, t.oursCpu);
        }
    }
    return t;
}

// A mono 16-bit PCM WAV file holding the samples, written without the
// program's library (a file for the program itself to open).
inline void WriteMonoWav16(const std::string& path, uint32_t rate, const std::vector<int16_t>& samples)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return;
    auto put32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, out); };
    auto put16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, out); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, out);
    put32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, out);
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    std::fwrite("data", 1, 4, out);
    put32(bytes);
    std::fwrite(samples.data(), 2, samples.size(), out);
    std::fclose(out);
}

// The machine's load: the one-minute load average.
inline double LoadAverage()
{
    double load[1] = { 0 };
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

inline double Min(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

inline double Median(const std::vector<double>& v)
{
    if (v.empty())
        return 0.0;
    std::vector<double> sorted;
    sorted.reserve(v.size());
    for (double x : v)
        sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), x), x);
    const size_t m = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[m] : (sorted[m - 1] + sorted[m]) / 2.0;
}

// A file's frames counted by reading all its samples through the library
// (not taken from its header), and a hash of those samples; -1 frames when it
// cannot be opened.
struct FileSamples {
    int64_t frames = -1;
    double rate = 0;
    int channels = 0;
    int64_t headerFrames = -1; // what the header states, for comparison
    uint64_t hash = 0;
};

inline FileSamples ReadBack(const std::string& path)
{
    FileSamples r;
    AudioObject* in = AudioObjectOpenFile(path.c_str());
    if (!in || AudioObjectGetError(in) != QL_SUCCESS) {
        AudioObjectFree(in);
        return r;
    }
    const int channels = AudioObjectGetChannels(in);
    r.rate = AudioObjectGetRate(in);
    r.channels = channels;
    r.headerFrames = AudioObjectGetFrames(in);
    std::vector<int32_t> block(1 << 16);
    int64_t samples = 0;
    uint64_t hash = 1469598103934665603ull;
    for (;;) {
        int64_t got = 0;
        const int code = AudioObjectRead(in, block.data(), static_cast<int64_t>(block.size()), &got);
        for (int64_t i = 0; i < got; ++i)
            hash = (hash ^ static_cast<uint32_t>(block[i])) * 1099511628211ull;
        samples += std::max<int64_t>(got, 0);
        if (code != QL_SUCCESS || got <= 0)
            break;
    }
    AudioObjectFree(in);
    r.frames = channels > 0 ? samples / channels : -1;
    r.hash = hash;
    return r;
}

// One MP3 job of ours against `lame --quiet --cbr -b 48 -m m <lameExtra...>
// input theirsOut` on the same input, paired and alternated over `rounds`.
// Prints a line under `label`: wall-clock seconds of each side (min and
// median) and ours over lame's (min over min, median over median). Both
// outputs are then read back: each must hold `seconds` of audio (within 1 s),
// at one rate and channel count.
// False when a run failed or an output is wrong; true, with a note, when
// lame is not there to compare with.
inline bool CompareWithLame(const std::string& label, int rounds, const std::string& input,
    const std::vector<std::string>& lameExtra, const std::string& theirsOut, const std::function<bool()>& ours,
    const std::string& oursOut, double seconds)
{
    if (RunTool({ "lame", "--version" }) != 0) {
        std::printf("lame not found: nothing to compare\n");
        return true;
    }
    std::vector<std::string> lame = { "lame", "--quiet", "--cbr", "-b", "48", "-m", "m" };
    lame.insert(lame.end(), lameExtra.begin(), lameExtra.end());
    lame.push_back(input);
    lame.push_back(theirsOut);
    static bool headed = false;
    if (!headed) {
        std::printf("%-32s %19s %19s %15s\n", "job (wall-clock s)", "ours min / med", "lame min / med",
            "ratio min / med");
        headed = true;
    }
    bool ok = false;
    const PairedTimes t = RunPaired(rounds, ours, [&] { return RunTool(lame) == 0; }, &ok);
    const double om = Min(t.ours), od = Median(t.ours), lm = Min(t.theirs), ld = Median(t.theirs);
    const FileSamples mine = ReadBack(oursOut), theirs = ReadBack(theirsOut);
    const auto lasts = [&](const FileSamples& f) {
        return f.frames > 0 && f.rate > 0 && std::fabs(double(f.frames) / f.rate - seconds) < 1.0;
    };
    // Both sides make the same kind of file: a job that kept another channel
    // count or rate would not be doing lame's work.
    const bool outputsOk
        = lasts(mine) && lasts(theirs) && mine.channels == theirs.channels && mine.rate == theirs.rate;
    std::printf("%-32s %8.2f / %8.2f %8.2f / %8.2f %6.3f / %6.3f  %d rounds, load %.2f%s\n", label.c_str(), om,
        od, lm, ld, om / lm, od / ld, rounds, LoadAverage(), ok ? "" : "  (a run failed)");
    const auto said = [](const FileSamples& f) {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f s (%.0f Hz, %d ch)", f.rate > 0 ? f.frames / f.rate : 0.0, f.rate,
            f.channels);
        return std::string(text);
    };
    std::printf("%-32s read back: ours %s, lame %s%s\n", "", said(mine).c_str(), said(theirs).c_str(),
        outputsOk ? "" : "  (WRONG)");
    return ok && outputsOk;
}

} // namespace bench
