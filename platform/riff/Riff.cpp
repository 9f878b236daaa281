// RIFF chunks and the plain WAVE header, read and written through stdio.
#include "platform/riff/Riff.h"

#include <sys/types.h>

#include <cstring>

#include "platform/bytes/ByteOrder.h"

namespace platform::riff {

// Works at the stream's current position, so calls follow file order: ReadHead first, then
// ReadChunk or FindChunk, which on success leave the stream at the start of a chunk body. The
// caller must read or skip that body, pad byte included, before asking for the next chunk. Writing
// goes the other way: MakeWaveHeader only fills memory, and WriteSize can set a size field in the
// file later.
Head ReadHead(FILE* file, const char form[4])
{
    uint8_t head[12];
    const size_t got = std::fread(head, 1, sizeof head, file);
    if (got < 4 || std::memcmp(head, "RIFF", 4) != 0)
        return Head::NotRiff;
    if (got < 12 || std::memcmp(head + 8, form, 4) != 0)
        return Head::OtherForm;
    return Head::Form;
}

bool ReadChunk(FILE* file, Chunk* chunk)
{
    uint8_t head[8];
    if (std::fread(head, 1, sizeof head, file) != sizeof head)
        return false;
    std::memcpy(chunk->id, head, 4);
    chunk->size = ReadLE32(head + 4);
    return true;
}

bool SkipRest(FILE* file, uint32_t size, uint32_t read)
{
    // Computed in 64 bits, so a size near the 32-bit limit cannot wrap. With size 5 and 2 read, 3
    // + 1 = 4 bytes are passed over; `read` must not exceed `size`.
    const uint64_t rest = uint64_t(size) - read + (size & 1);
    return rest == 0 || fseeko(file, static_cast<off_t>(rest), SEEK_CUR) == 0;
}

bool FindChunk(FILE* file, const char id[4], uint32_t* size)
{
    Chunk chunk;
    for (;;) {
        if (!ReadChunk(file, &chunk))
            return false;
        if (std::memcmp(chunk.id, id, 4) == 0) {
            *size = chunk.size;
            return true;
        }
        if (!SkipRest(file, chunk.size, 0))
            return false;
    }
}

WaveFmt ParseFmt(const uint8_t body[kFmtBytes])
{
    WaveFmt f;
    f.tag = ReadLE16(body);
    f.channels = ReadLE16(body + 2);
    f.rate = ReadLE32(body + 4);
    f.bytesPerSecond = ReadLE32(body + 8);
    f.blockAlign = ReadLE16(body + 12);
    f.bitsPerSample = ReadLE16(body + 14);
    return f;
}

void MakeWaveHeader(uint8_t h[kWaveHeaderBytes], const WaveFmt& fmt, uint32_t riffBytes, uint32_t dataBytes)
{
    std::memcpy(h, "RIFF", 4);
    // Stored as given: 1000 data bytes with nothing after them need 44 - 8 + 1000 = 1036 here.
    WriteLE32(h + kRiffSizeAt, riffBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    WriteLE32(h + 16, kFmtBytes);
    WriteLE16(h + 20, fmt.tag);
    WriteLE16(h + 22, fmt.channels);
    WriteLE32(h + 24, fmt.rate);
    WriteLE32(h + 28, fmt.bytesPerSecond);
    WriteLE16(h + 32, fmt.blockAlign);
    WriteLE16(h + 34, fmt.bitsPerSample);
    std::memcpy(h + 36, "data", 4);
    WriteLE32(h + kDataSizeAt, dataBytes);
}

bool WriteSize(FILE* file, uint64_t at, uint32_t value)
{
    uint8_t bytes[4];
    WriteLE32(bytes, value);
    // Leaves the stream just after the field, so a caller that goes on appending must seek back to
    // the end.
    return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, file) == 4;
}

} // namespace platform::riff
