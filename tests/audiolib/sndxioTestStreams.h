// Helpers for tests of the stream library: formats, memory streams over
// sample vectors, WAV files written and read back through the library.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "sndxio.h"

namespace sndxiotest {

inline AudioObjectFormat Format(float rate, int bytes, int channels, int style = QL_STYLE_SIGNED)
{
    AudioObjectFormat f {};
    AudioObjectFormatSet(&f, rate, bytes, style, channels);
    return f;
}

// The test signals live in tests/support.
using testsupport::Ramp;
using testsupport::Sine;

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
