// A sound file's samples read back through the library (so that its header
// counts), as 16-bit values: for the tests of what the engine recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sndxio.h"

namespace testsupport {

// Every sample of the file, its top 16 bits; empty when it does not open.
inline std::vector<int16_t> ReadSamples16(const std::string& path)
{
    std::vector<int16_t> out;
    AudioObject* s = AudioObjectOpenFile(path.c_str());
    if (!s)
        return out;
    std::vector<int32_t> buf(1 << 14);
    for (;;) {
        int64_t got = 0;
        const int code = AudioObjectRead(s, buf.data(), static_cast<int64_t>(buf.size()), &got);
        for (int64_t i = 0; i < got; ++i)
            out.push_back(static_cast<int16_t>(buf[i] >> 16));
        if (code != QL_SUCCESS || got == 0)
            break;
    }
    AudioObjectFree(s);
    return out;
}

} // namespace testsupport
