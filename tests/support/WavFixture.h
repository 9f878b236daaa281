// A minimal WAV file written byte by byte for the sound tests: the 44-byte
// header of linear PCM and the sample data as given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace wavfixture {

inline void Write(const std::string& path, int rate, int channels, int bits, const std::vector<uint8_t>& data)
{
    using namespace testsupport;
    const int frameBytes = channels * bits / 8;
    std::vector<uint8_t> b;
    PutText(b, "RIFF");
    PutLE32(b, 36 + data.size());
    PutText(b, "WAVEfmt ");
    PutLE32(b, 16);
    PutLE16(b, 1);
    PutLE16(b, channels);
    PutLE32(b, rate);
    PutLE32(b, rate * frameBytes);
    PutLE16(b, frameBytes);
    PutLE16(b, bits);
    PutText(b, "data");
    PutLE32(b, data.size());
    b.insert(b.end(), data.begin(), data.end());
    WriteFileBytes(path, b);
}

inline std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> b;
    for (int16_t v : samples)
        testsupport::PutLE16(b, static_cast<uint16_t>(v));
    return b;
}

} // namespace wavfixture
