// Reads a sound file back through the audio library as 16-bit samples (the top
// half of each 32-bit sample), for tests that compare a recording with its input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sndxio.h"

namespace wavfixture {

inline std::vector<int16_t> ReadWav16(const std::string& path)
{
    std::vector<int16_t> out;
    AudioObject* s = AudioObjectOpenFile(path.c_str());
    if (!s)
        return out;
    int32_t buf[4096];
    for (;;) {
        int64_t got = 0;
        const int code = AudioObjectRead(s, buf, 4096, &got);
        for (int64_t i = 0; i < got; ++i)
            out.push_back(static_cast<int16_t>(buf[i] >> 16));
        if (code != QL_SUCCESS || got == 0)
            break;
    }
    AudioObjectFree(s);
    return out;
}

} // namespace wavfixture
