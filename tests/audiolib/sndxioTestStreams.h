// Helpers for tests of the stream library: formats, memory streams over
// sample vectors, WAV files written and read back through the library.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "sndxio.h"

namespace sndxiotest {

inline AudioObjectFormat Format(float rate, int bytes, int channels, int style = QL_STYLE_SIGNED)
{
    AudioObjectFormat f {};
    AudioObjectFormatSet(&f, rate, bytes, style, channels);
    return f;
}

// A sine in internal form, the same on every channel (or scaled per channel).
inline std::vector<int32_t> Sine(double freq, double rate, int64_t frames, int channels, double amplitude)
{
    std::vector<int32_t> v;
    v.reserve(frames * channels);
    for (int64_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            v.push_back(static_cast<int32_t>(
                amplitude / (ch + 1) * std::sin(2 * std::numbers::pi * freq * i / rate)));
    return v;
}

// Frames counting up (left-justified 16-bit values) so that order and
// position show in every sample.
inline std::vector<int32_t> Ramp(int64_t frames, int channels, int32_t first = 1)
{
    std::vector<int32_t> v;
    for (int64_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            v.push_back(static_cast<int32_t>(((first + i) * channels + ch) % 30000) * 65536);
    return v;
}

// A memory read stream of 4-byte samples over a copy the caller keeps alive.
inline AudioObject* MemRead(std::vector<int32_t>& samples, float rate, int channels)
{
    const AudioObjectFormat f = Format(rate, 4, channels);
    AudioObject* s
        = AudioObjectNewMemRead(&f, samples.data(), static_cast<int64_t>(samples.size()) / channels);
    EXPECT_EQ(AudioObjectGetError(s), 0);
    return s;
}

inline AudioObject* MemWrite(float rate, int channels)
{
    const AudioObjectFormat f = Format(rate, 4, channels);
    AudioObject* s = AudioObjectNewMemWrite(&f, nullptr, 0);
    EXPECT_EQ(AudioObjectGetError(s), 0);
    return s;
}

// The samples a memory write stream holds (4-byte streams).
inline std::vector<int32_t> Contents(AudioObject* mem)
{
    const auto* p = static_cast<const int32_t*>(AudioObjectGetMemBuffer(mem));
    return std::vector<int32_t>(p, p + AudioObjectGetSamples(mem));
}

inline void WriteWav(
    const std::string& path, float rate, int bytes, int channels, const std::vector<int32_t>& samples)
{
    const AudioObjectFormat f = Format(rate, bytes, channels, QL_STYLE_UNSPECIFIED);
    AudioObject* s = AudioObjectCreateFile(&f, path.c_str(), QL_FORMAT_WAV);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    if (!samples.empty()) {
        EXPECT_EQ(AudioObjectWrite(s, samples.data(), static_cast<int64_t>(samples.size()), nullptr), 0);
    }
    AudioObjectFree(s);
}

struct ReadBack {
    float rate = 0;
    int channels = 0;
    int bytes = 0;
    std::vector<int32_t> samples;
};

inline ReadBack ReadWav(const std::string& path)
{
    ReadBack r;
    AudioObject* s = AudioObjectOpenFile(path.c_str());
    EXPECT_EQ(AudioObjectGetError(s), 0) << path;
    r.rate = AudioObjectGetRate(s);
    r.channels = AudioObjectGetChannels(s);
    r.bytes = AudioObjectGetBytesPerSample(s);
    r.samples.resize(AudioObjectGetSamples(s));
    int64_t got = 0;
    if (!r.samples.empty())
        AudioObjectRead(s, r.samples.data(), static_cast<int64_t>(r.samples.size()), &got);
    r.samples.resize(got);
    AudioObjectFree(s);
    return r;
}

} // namespace sndxiotest
