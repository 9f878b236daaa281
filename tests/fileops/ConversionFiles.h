// Shared by the conversion tests: WAV inputs made from sample generators, the
// samples of a file read back, and the check that a WAV's header matches its
// size.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WavFixture.h"
#include "sndxio.h"

namespace conversionfiles {

// A 16-bit WAV whose sample (frame, channel) is gen(frame, channel).
inline void WriteWav(const std::string& path, int rate, int channels, int64_t frames,
    const std::function<int16_t(int64_t, int)>& gen)
{
    std::vector<int16_t> v;
    v.reserve(static_cast<size_t>(frames * channels));
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            v.push_back(gen(f, c));
    wavfixture::Write(path, rate, channels, 16, wavfixture::Bytes(v));
}

inline int16_t Tone(int64_t frame, double hz, int rate, double amplitude = 12000.0)
{
    return static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hz * frame / rate)));
}

struct Sound {
    float rate = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved, top 16 bits
    int64_t frames() const { return channels ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

inline Sound ReadSound(const std::string& path)
{
    Sound s;
    AudioObject* in = AudioObjectOpenFile(path.c_str());
    EXPECT_NE(in, nullptr);
    if (!in)
        return s;
    EXPECT_EQ(AudioObjectGetError(in), 0) << path;
    s.rate = AudioObjectGetRate(in);
    s.channels = AudioObjectGetChannels(in);
    std::vector<int32_t> buffer(static_cast<size_t>(std::max<int64_t>(0, AudioObjectGetSamples(in))));
    int64_t got = 0;
    AudioObjectRead(in, buffer.data(), static_cast<int64_t>(buffer.size()), &got);
    for (int64_t i = 0; i < got; ++i)
        s.samples.push_back(static_cast<int16_t>(buffer[i] >> 16));
    AudioObjectFree(in);
    return s;
}

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The RIFF size and the data chunk's size agree with the file's length.
inline void ExpectHeaderMatchesSize(const std::string& path)
{
    const std::vector<uint8_t> b = testsupport::ReadFileBytes(path);
    ASSERT_GE(b.size(), 44u) << path;
    EXPECT_EQ(Le32(b, 4), b.size() - 8) << path;
    size_t at = 12;
    while (at + 8 <= b.size() && std::string(b.begin() + at, b.begin() + at + 4) != "data")
        at += 8 + Le32(b, at + 4);
    ASSERT_LE(at + 8, b.size()) << "no data chunk in " << path;
    EXPECT_EQ(Le32(b, at + 4), b.size() - at - 8) << path;
}

// Zero crossings upward of one channel, per second.
inline double Frequency(const Sound& s, int channel)
{
    int crossings = 0;
    for (int64_t f = 1; f < s.frames(); ++f)
        if (s.samples[(f - 1) * s.channels + channel] < 0 && s.samples[f * s.channels + channel] >= 0)
            ++crossings;
    return crossings * s.rate / static_cast<double>(s.frames());
}

inline double Rms(const Sound& s, int channel, int64_t skipFrames = 0)
{
    double sum = 0;
    int64_t n = 0;
    for (int64_t f = skipFrames; f < s.frames(); ++f, ++n)
        sum += std::pow(s.samples[f * s.channels + channel], 2);
    return n ? std::sqrt(sum / n) : 0.0;
}

} // namespace conversionfiles
