// Shared by the export tests: recordings whose stretches carry tones of their
// own, so that where a piece of an output came from shows in its pitch, and
// the pitch of a stretch of a file read back.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fileops/ConversionFiles.h"

namespace exportfixtures {

// One stretch of a tone-marked recording: from `fromMs` on, a tone of `hz`.
struct Mark {
    int64_t fromMs;
    double hz;
};

// A 16-bit WAV of `ms` milliseconds whose stretches carry the marks' tones
// (in every channel; channel 1 at half level).
inline void WriteMarked(const std::string& path, int rate, int channels, int64_t ms, const std::vector<Mark>& marks)
{
    conversionfiles::WriteWav(path, rate, channels, ms * rate / 1000, [&](int64_t f, int c) {
        const int64_t t = f * 1000 / rate;
        double hz = marks.front().hz;
        for (const Mark& m : marks)
            if (t >= m.fromMs)
                hz = m.hz;
        return conversionfiles::Tone(f, hz, rate, c == 0 ? 12000.0 : 6000.0);
    });
}

// The pitch of channel `channel` over [fromMs, fromMs + spanMs), from its zero
// crossings; 0 for silence.
inline double PitchAt(const conversionfiles::Sound& s, int64_t fromMs, int64_t spanMs, int channel = 0)
{
    const int64_t first = fromMs * static_cast<int64_t>(s.rate) / 1000;
    const int64_t last = std::min<int64_t>(s.frames(), (fromMs + spanMs) * static_cast<int64_t>(s.rate) / 1000);
    int crossings = 0;
    double energy = 0;
    for (int64_t f = first + 1; f < last; ++f) {
        const int a = s.samples[static_cast<size_t>((f - 1) * s.channels + channel)];
        const int b = s.samples[static_cast<size_t>(f * s.channels + channel)];
        energy += double(b) * b;
        if ((a < 0) != (b < 0))
            ++crossings;
    }
    if (last <= first || energy / double(last - first) < 100.0 * 100.0)
        return 0;
    return crossings * 1000.0 / 2.0 / double((last - first) * 1000 / static_cast<int64_t>(s.rate));
}

// The names in a folder, sorted: what a run left behind, temporaries included.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace exportfixtures
