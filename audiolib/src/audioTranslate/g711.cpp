// ITU-T G.711 mu-law and A-law coders on 16-bit linear values, in the form of
// the widely published reference routines.
#include <array>

#include "sndxioInternal.h"

namespace {

// Segment number of a biased mu-law magnitude, indexed by its bits 7 to 14.
constexpr std::array<uint8_t, 256> MakeUlawSegments()
{
    std::array<uint8_t, 256> t {};
    for (int i = 0; i < 256; ++i) {
        int seg = 0;
        for (int v = i; v > 1; v >>= 1)
            ++seg;
        t[i] = static_cast<uint8_t>(seg);
    }
    return t;
}

// Segment number of an A-law magnitude of 256 or more, indexed by its bits 8 to 14.
constexpr std::array<uint8_t, 128> MakeAlawSegments()
{
    std::array<uint8_t, 128> t {};
    for (int i = 0; i < 128; ++i) {
        int seg = 1;
        for (int v = i; v > 1; v >>= 1)
            ++seg;
        t[i] = static_cast<uint8_t>(seg);
    }
    return t;
}

constexpr auto kUlawSegment = MakeUlawSegments();
constexpr auto kAlawSegment = MakeAlawSegments();
constexpr int kUlawBase[8] = { 0, 132, 396, 924, 1980, 4092, 8316, 16764 };
constexpr int kUlawBias = 132;
constexpr int kUlawClip = 32635;
constexpr int kAlawClip = 0x7c00;

} // namespace

uint8_t AudioObjectLinearToUlaw(int32_t linear)
{
    // The sign is taken from the value itself, so inputs just above 32767
    // (the encoders are handed top16 plus 8) stay positive.
    const int sign = linear < 0 ? 0x80 : 0;
    int magnitude = linear < 0 ? -linear : linear;
    if (magnitude > kUlawClip)
        magnitude = kUlawClip;
    magnitude += kUlawBias;
    const int segment = kUlawSegment[(magnitude >> 7) & 0xff];
    const int mantissa = (magnitude >> (segment + 3)) & 0x0f;
    return static_cast<uint8_t>(~(sign | (segment << 4) | mantissa));
}

int16_t AudioObjectUlawToLinear(uint8_t code)
{
    const int u = static_cast<uint8_t>(~code);
    const int segment = (u >> 4) & 0x07;
    const int magnitude = kUlawBase[segment] + ((u & 0x0f) << (segment + 3));
    return static_cast<int16_t>((u & 0x80) ? -magnitude : magnitude);
}

uint8_t AudioObjectLinearToAlaw(int32_t linear)
{
    const int signMask = linear >= 0 ? 0x80 : 0;
    int magnitude = linear < 0 ? -linear : linear;
    if (magnitude > kAlawClip)
        magnitude = kAlawClip;
    int code;
    if (magnitude >= 256) {
        const int segment = kAlawSegment[(magnitude >> 8) & 0x7f];
        const int mantissa = (magnitude >> (segment + 3)) & 0x0f;
        code = (segment << 4) | mantissa;
    } else {
        code = magnitude >> 4;
    }
    return static_cast<uint8_t>(code ^ signMask ^ 0x55);
}

int16_t AudioObjectAlawToLinear(uint8_t code)
{
    const int a = code ^ 0x55;
    const int segment = (a >> 4) & 0x07;
    int magnitude = (a & 0x0f) << 4;
    if (segment == 0)
        magnitude += 8;
    else
        magnitude = (magnitude + 0x108) << (segment - 1);
    return static_cast<int16_t>((a & 0x80) ? magnitude : -magnitude);
}
