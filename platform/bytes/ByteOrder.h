// Little- and big-endian words in byte buffers: the one set of readers and writers
// the file formats, devices and records share.
#pragma once

#include <cstdint>

namespace platform {

// The lowest byte comes first, so the bytes 34 12 (hex) give 0x1234. Working byte by byte makes
// the result independent of the host's byte order and of the alignment of p.
inline uint16_t ReadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLE32(const uint8_t* p)
{
    // Each byte is widened before the shift, because a promoted int shifted by 24 could reach the
    // sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Reads exactly three bytes and leaves the top byte of the result zero.
inline uint32_t ReadLE24(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16);
}
inline uint64_t ReadLE64(const uint8_t* p)
{
    // The low half lies in the first four bytes and the high half in the next four.
    return static_cast<uint64_t>(ReadLE32(p)) | (static_cast<uint64_t>(ReadLE32(p + 4)) << 32);
}
inline uint16_t ReadBE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t ReadBE32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16)
        | (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

inline uint32_t ReadBE24(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8)
        | static_cast<uint32_t>(p[2]);
}

inline void WriteLE16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// Bits 24 to 31 of v are dropped without notice, so the caller must keep v below 0x1000000.
inline void WriteLE24(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void WriteLE64(uint8_t* p, uint64_t v)
{
    WriteLE32(p, static_cast<uint32_t>(v));
    WriteLE32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline void WriteBE16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void WriteBE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}
inline void WriteBE24(uint8_t* p, uint32_t v)
{
    // The shifts run 16, 8, 0, so 0xABCDEF is stored as AB CD EF.
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * (2 - i)));
}

} // namespace platform
