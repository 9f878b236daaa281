// The IRCAM handler ("sf"): the 1024-byte header in the host's (little-endian)
// byte order with 16-bit signed samples after it. Chosen only by format code 8.
#include <sys/types.h>

#include <cstdio>
#include <cstring>

#include "formatHandlers.h"
#include "platform/bytes/ByteOrder.h"

namespace {

constexpr size_t kHeaderBytes = 1024;
constexpr uint32_t kMagic = 107364;
// Packing 2: two-byte signed samples, the only one read or written.
constexpr uint32_t kPacking16 = 2;

} // namespace

int AudioObjectSfReadHeader(AudioObject* stream)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    AudioObjectFormat* format = stream->format;
    stream->totalSamples = 0;
    if (fseeko(stream->file, 0, SEEK_SET) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    // The header is read as one block, so a file shorter than 1024 bytes is refused as malformed,
    // and a full read leaves the file standing at the first sample.
    uint8_t h[kHeaderBytes];
    if (std::fread(h, 1, sizeof h, stream->file) != sizeof h || platform::ReadLE32(h) != kMagic)
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
    // The rate is stored as the bit pattern of a 32-bit float, not as an integer: 44100 Hz is
    // 0x472C4400. Copying the bits with memcpy keeps them as they are, where a cast would convert
    // the number.
    const uint32_t rateBits = platform::ReadLE32(h + 4);
    float rate;
    std::memcpy(&rate, &rateBits, sizeof rate);
    if (platform::ReadLE32(h + 12) != kPacking16)
        return AudioObjectSetError(stream, QL_UNSUPPORTED_FORMAT);
    // The fields are filled before they are checked because AudioObjectCheckHeaderFormat is given
    // only the stream.
    format->rate = rate;
    format->channels = static_cast<int32_t>(platform::ReadLE32(h + 8));
    format->bytesPerSample = 2;
    format->style = QL_STYLE_SIGNED;
    if (AudioObjectCheckHeaderFormat(stream) != QL_SUCCESS)
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
    const int64_t fileSize = AudioObjectFileSize(stream);
    if (fileSize < 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    stream->actualCode = QL_FORMAT_SF;
    stream->byteSwap = 0;
    // This counts samples over all channels, not frames: a file of 1032 bytes holds (1032 - 1024)
    // / 2 = 4 samples, or two stereo frames. An odd last byte is dropped by the division.
    stream->totalSamples = (fileSize - static_cast<int64_t>(kHeaderBytes)) / 2;
    return AudioObjectSetError(stream, QL_SUCCESS);
}

int AudioObjectSfOpenWrite(AudioObject* stream)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    AudioObjectFormat* format = stream->format;
    // Sample size and style are forced to what the header will state, whatever the caller asked
    // for.
    format->bytesPerSample = 2;
    format->style = QL_STYLE_SIGNED;
    // The rate test is written as a negated range so that NaN, which fails both comparisons, is
    // refused too.
    if (format->channels < 1 || !(format->rate >= 1.0f && format->rate <= QL_MAX_RATE))
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    stream->totalSamples = 0;
    stream->position = 0;
    stream->byteSwap = 0;
    // Zeroed because only the first 16 bytes are set below and all 1024 are written.
    uint8_t h[kHeaderBytes] = {};
    uint32_t rateBits;
    std::memcpy(&rateBits, &format->rate, sizeof rateBits);
    platform::WriteLE32(h, kMagic);
    platform::WriteLE32(h + 4, rateBits);
    platform::WriteLE32(h + 8, static_cast<uint32_t>(format->channels));
    platform::WriteLE32(h + 12, kPacking16);
    if (std::fwrite(h, 1, sizeof h, stream->file) != sizeof h || std::ferror(stream->file))
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    return AudioObjectSetError(stream, QL_SUCCESS);
}

int AudioObjectSfClose(AudioObject* stream)
{
    // The header states no size: what is left to report is whether every
    // sample reached the file.
    return AudioObjectSettleWrites(stream);
}
