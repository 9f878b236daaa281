// RIFF files through stdio: the form head, walking from chunk to chunk, the
// first 16 bytes of a WAVE "fmt " chunk, and the 44-byte header of a plain
// WAVE file with its two size fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace platform::riff {

// What the first 12 bytes of a file say.
enum class Head {
    NotRiff, // fewer than 4 bytes, or another id than "RIFF"
    OtherForm, // a RIFF id, but the head is cut short or holds another form type
    Form, // "RIFF", a size and the form type asked for
};
Head ReadHead(FILE* file, const char form[4]);

struct Chunk {
    char id[4];
    uint32_t size; // of the body, without the pad byte after an odd size
};

// Reads the next chunk's id and size; false when the file has no more chunks.
bool ReadChunk(FILE* file, Chunk* chunk);
// Passes over what is left of a body of `size` bytes whose first `read` bytes
// were read, and over the pad byte that follows a body of odd size.
bool SkipRest(FILE* file, uint32_t size, uint32_t read);
// Passes over chunks until one with the id, whose size it gives; false when
// the file runs out of chunks first.
bool FindChunk(FILE* file, const char id[4], uint32_t* size);

// The first 16 bytes of a "fmt " chunk.
struct WaveFmt {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint32_t bytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};
constexpr size_t kFmtBytes = 16;
WaveFmt ParseFmt(const uint8_t body[kFmtBytes]);

// A plain WAVE file: the form head, a 16-byte "fmt " chunk and the head of the
// "data" chunk, whose samples follow. Its size fields stand at these offsets.
constexpr size_t kWaveHeaderBytes = 44;
constexpr uint64_t kRiffSizeAt = 4;
constexpr uint64_t kDataSizeAt = 40;
void MakeWaveHeader(
    uint8_t header[kWaveHeaderBytes], const WaveFmt& fmt, uint32_t riffBytes, uint32_t dataBytes);

// Writes a size field (a little-endian 32-bit word) at a byte offset of the file.
bool WriteSize(FILE* file, uint64_t at, uint32_t value);

} // namespace platform::riff
