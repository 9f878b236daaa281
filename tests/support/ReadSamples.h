// A sound file's samples read back through the library (so that its header
// counts), as 16-bit values: for the tests of what the engine recorded and of
// what the program left on disk.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sndxio.h"

namespace testsupport {

// A sound file read whole: its rate, its channels and every sample's top 16
// bits, interleaved.
struct Sound16 {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    double Seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0; }
};

// nullopt when the file does not open as sound.
inline std::optional<Sound16> ReadSound16(const std::string& path)
{
    sndxio::Stream s(AudioObjectOpenFile(path.c_str()));
    if (!s || AudioObjectGetError(s.get()) != QL_SUCCESS)
        return std::nullopt;
    Sound16 sound;
    sound.rate = static_cast<int>(std::lround(AudioObjectGetRate(s.get())));
    sound.channels = AudioObjectGetChannels(s.get());
    std::vector<int32_t> buf(1 << 14);
    for (;;) {
        int64_t got = 0;
        const int code = AudioObjectRead(s.get(), buf.data(), static_cast<int64_t>(buf.size()), &got);
        for (int64_t i = 0; i < got; ++i)
            sound.samples.push_back(static_cast<int16_t>(buf[i] >> 16));
        if (code != QL_SUCCESS || got == 0)
            break;
    }
    return sound;
}

// Every sample of the file, its top 16 bits; empty when it does not open.
inline std::vector<int16_t> ReadSamples16(const std::string& path)
{
    auto sound = ReadSound16(path);
    return sound ? std::move(sound->samples) : std::vector<int16_t> {};
}

} // namespace testsupport
