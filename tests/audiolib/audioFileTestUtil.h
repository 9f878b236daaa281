// Helpers for the file-format tests: known sample sets, raw sample files for
// sox to convert, reading a whole stream, and writing through a handler.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audioTranslate/sndxioInternal.h"
#include "sndxio.h"

namespace audiofiletest {

// Pseudo-random internal samples of the given width (8, 16 or 24 bits),
// left-justified as the library hands them out, with both extremes included.
inline std::vector<int32_t> KnownSamples(size_t n, int bits, unsigned seed = 7)
{
    std::mt19937 gen(seed);
    const int32_t lo = -(1 << (bits - 1));
    const int32_t hi = (1 << (bits - 1)) - 1;
    std::uniform_int_distribution<int32_t> dist(lo, hi);
    std::vector<int32_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<int32_t>(static_cast<uint32_t>(dist(gen)) << (32 - bits));
    if (n >= 2) {
        v[0] = static_cast<int32_t>(static_cast<uint32_t>(lo) << (32 - bits));
        v[1] = static_cast<int32_t>(static_cast<uint32_t>(hi) << (32 - bits));
    }
    return v;
}

// Stores internal samples as headerless signed integers of the given width.
inline std::vector<uint8_t> RawBytes(const std::vector<int32_t>& samples, int bits, bool bigEndian)
{
    const int n = bits / 8;
    std::vector<uint8_t> out;
    for (int32_t s : samples) {
        const uint32_t v = static_cast<uint32_t>(s) >> (32 - bits);
        for (int i = 0; i < n; ++i) {
            const int shift = bigEndian ? 8 * (n - 1 - i) : 8 * i;
            out.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    return out;
}

// The inverse of RawBytes.
inline std::vector<int32_t> FromRawBytes(const std::vector<uint8_t>& bytes, int bits, bool bigEndian)
{
    const int n = bits / 8;
    std::vector<int32_t> out;
    for (size_t at = 0; at + n <= bytes.size(); at += n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const int shift = bigEndian ? 8 * (n - 1 - i) : 8 * i;
            v |= static_cast<uint32_t>(bytes[at + i]) << shift;
        }
        out.push_back(static_cast<int32_t>(v << (32 - bits)));
    }
    return out;
}

inline void Sox(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = { "sox", "-V1", "-D" };
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(testsupport::RunTool(argv), 0) << "sox failed";
}

// Reads every sample of an open stream.
inline std::vector<int32_t> ReadAll(AudioObject* stream)
{
    std::vector<int32_t> all;
    int32_t buf[1000];
    for (;;) {
        int64_t got = 0;
        const int code = AudioObjectRead(stream, buf, 1000, &got);
        EXPECT_TRUE(code == QL_SUCCESS || code == QL_END_OF_FILE) << code;
        all.insert(all.end(), buf, buf + got);
        if (got < 1000)
            return all;
    }
}

// Opens a file (detecting its format, or with the given handler code), checks
// the code and reads it whole.
inline std::vector<int32_t> ReadFile(const std::string& path, AudioObjectFormatCode code = QL_FORMAT_DETECT,
    AudioObjectFormat* format = nullptr)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    AudioObject* s = AudioObjectOpenStream(path.c_str(), file, code);
    EXPECT_EQ(AudioObjectGetError(s), 0) << path;
    std::vector<int32_t> all;
    if (AudioObjectGetError(s) == 0) {
        all = ReadAll(s);
        if (format)
            *format = *AudioObjectGetFormat(s);
    }
    AudioObjectFree(s);
    return all;
}

// The code of opening a file through one handler.
inline int OpenCode(const std::string& path, AudioObjectFormatCode code)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    AudioObject* s = AudioObjectOpenStream(path.c_str(), file, code);
    const int result = AudioObjectGetError(s);
    AudioObjectFree(s);
    return result;
}

// Creates a file in the given format, writes the samples through the
// handler's sample writer and finishes it.
inline void WriteFile(const std::string& path, const AudioObjectFormat& format, AudioObjectFormatCode code,
    const std::vector<int32_t>& samples)
{
    AudioObject* s = AudioObjectCreateFile(&format, path.c_str(), code);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    ASSERT_EQ(s->handler->writeSamples(s, samples.data(), static_cast<int64_t>(samples.size())), 0);
    AudioObjectFree(s);
}

inline AudioObjectFormat Format(float rate, int bytesPerSample, int style, int channels)
{
    AudioObjectFormat f {};
    f.rate = rate;
    f.bytesPerSample = static_cast<int16_t>(bytesPerSample);
    f.style = style;
    f.channels = channels;
    return f;
}

// Makes a mono 16-bit file as if `most` samples, the most its size fields
// can state, had been written: one sample more is refused with 6, the last
// one is written and the file finished. Returns the file's bytes.
inline std::vector<uint8_t> WriteUpToTheSizeLimit(
    const std::string& path, AudioObjectFormatCode code, int64_t most)
{
    const AudioObjectFormat f = Format(8000.0f, 2, QL_STYLE_SIGNED, 1);
    AudioObject* s = AudioObjectCreateFile(&f, path.c_str(), code);
    EXPECT_EQ(AudioObjectGetError(s), 0);
    const int32_t one[1] = { 0x12340000 };
    s->position = s->totalSamples = most;
    EXPECT_EQ(s->handler->writeSamples(s, one, 1), QL_FILE_IO_ERROR);
    s->position = s->totalSamples = most - 1;
    EXPECT_EQ(s->handler->writeSamples(s, one, 1), 0);
    EXPECT_EQ(AudioObjectFinish(s), 0);
    s->opened = false;
    AudioObjectFree(s);
    return testsupport::ReadFileBytes(path);
}

// The big-endian 32-bit word at a byte offset.
inline uint32_t BE32At(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

} // namespace audiofiletest
