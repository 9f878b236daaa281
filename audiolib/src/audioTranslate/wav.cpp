// The WAV handler: reading RIFF WAVE headers, writing the 44-byte header with
// placeholder sizes while a file is written, and finishing it with the sizes.
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formatHandlers.h"
#include "platform/bytes/ByteOrder.h"

namespace {

using platform::ReadLE16;
using platform::ReadLE32;
using platform::WriteLE16;
using platform::WriteLE32;

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagAlaw = 6;
constexpr uint16_t kTagUlaw = 7;
constexpr uint16_t kTagMpegLayer3 = 85;

// Data size written while the file is unfinished: the RIFF size then reads 0x7fffffff.
constexpr uint32_t kPlaceholderDataBytes = 0x7fffffdb;
// Bytes of the RIFF chunk that precede the samples, counted in its size field.
constexpr uint64_t kRiffOverhead = 36;
constexpr uint64_t kMaxDataBytes = 0xffffffffu - kRiffOverhead;

// Kept in the stream's handler-state area.
struct WavState {
    // Where the size field of the "data" chunk of a header read from the file
    // stands; 0 for a header this handler wrote.
    uint64_t dataSizeAt;
};

// Bytes of the RIFF chunk before the samples: 36 for the header this handler
// writes, more for a file read with other chunks or a longer "fmt " chunk.
uint64_t RiffOverhead(AudioObject* stream)
{
    const uint64_t at = AudioObjectHandlerState<WavState>(stream).dataSizeAt;
    return at ? at + 4 - 8 : kRiffOverhead;
}

// Reads the next chunk's id and size; false when the file has no more chunks.
bool NextChunk(FILE* file, char id[4], uint32_t* size)
{
    uint8_t head[8];
    if (std::fread(head, 1, 8, file) != 8)
        return false;
    std::memcpy(id, head, 4);
    *size = ReadLE32(head + 4);
    return true;
}

// Skips a chunk's body and the pad byte that follows a body of odd size.
bool SkipChunk(FILE* file, uint64_t bytes)
{
    bytes += bytes & 1;
    return fseeko(file, static_cast<off_t>(bytes), SEEK_CUR) == 0;
}

// Passes over chunks until one with the given id, whose size it gives; false
// when the file runs out of chunks first.
bool FindChunk(FILE* file, const char* want, uint32_t* size)
{
    char id[4];
    for (;;) {
        if (!NextChunk(file, id, size))
            return false;
        if (std::memcmp(id, want, 4) == 0)
            return true;
        if (!SkipChunk(file, *size))
            return false;
    }
}

} // namespace

int AudioObjectWavReadHeader(AudioObject* stream)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    FILE* file = stream->file;
    AudioObjectFormat* format = stream->format;
    stream->totalSamples = 0;

    uint8_t riff[12];
    const size_t got = std::fread(riff, 1, sizeof riff, file);
    if (got < 4 || std::memcmp(riff, "RIFF", 4) != 0)
        return AudioObjectSetError(stream, QL_UNSUPPORTED_FORMAT);
    if (got < 12 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);

    uint32_t size = 0;
    if (!FindChunk(file, "fmt ", &size) || size < 16)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    uint8_t fmt[16];
    if (std::fread(fmt, 1, sizeof fmt, file) != sizeof fmt)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);

    const uint16_t tag = ReadLE16(fmt);
    switch (tag) {
    case kTagPcm:
        break;
    case kTagAlaw:
        format->style = QL_STYLE_ALAW;
        break;
    case kTagUlaw:
        format->style = QL_STYLE_ULAW;
        break;
    case kTagMpegLayer3:
        break;
    default:
        return AudioObjectSetError(stream, QL_UNSUPPORTED_FORMAT);
    }
    format->channels = ReadLE16(fmt + 2);
    if (format->rate == 0.0f)
        format->rate = static_cast<float>(ReadLE32(fmt + 4));
    const uint16_t bits = ReadLE16(fmt + 14);
    // 25 to 32 bits is the form this library has always written for 3-byte
    // samples; 17 to 24 is the standard form of the same.
    switch ((bits + 7) / 8) {
    case 1:
        format->bytesPerSample = 1;
        if (tag == kTagPcm)
            format->style = QL_STYLE_UNSIGNED;
        break;
    case 2:
        format->bytesPerSample = 2;
        format->style = QL_STYLE_SIGNED;
        break;
    case 3:
    case 4:
        format->bytesPerSample = 3;
        format->style = QL_STYLE_SIGNED;
        break;
    default:
        if (tag != kTagMpegLayer3)
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
        break;
    }
    if (tag != kTagMpegLayer3 && AudioObjectCheckHeaderFormat(stream) != QL_SUCCESS)
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
    if (!SkipChunk(file, uint64_t(size) - 16) || !FindChunk(file, "data", &size))
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    stream->position = 0;
    const off_t dataAt = ftello(file);
    AudioObjectNewHandlerState<WavState>(stream).dataSizeAt = dataAt > 4 ? static_cast<uint64_t>(dataAt) - 4 : 0;
    if (tag == kTagMpegLayer3) {
        stream->requestedCode = QL_FORMAT_MP3;
        return AudioObjectSelectHandler(stream);
    }
    stream->actualCode = QL_FORMAT_WAV;
    int64_t dataBytes = size;
    if (stream->kind == QL_KIND_FILE_WRITE) {
        // Opened to be continued: the samples go on after the last one on
        // disk, also when the header still holds the placeholder of a file
        // whose writing stopped, or promises more than the file holds.
        const int64_t fileSize = AudioObjectFileSize(stream);
        if (fileSize < 0 || dataAt < 0)
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
        dataBytes = std::min<int64_t>(dataBytes, std::max<int64_t>(0, fileSize - dataAt));
    }
    stream->totalSamples = dataBytes / format->bytesPerSample;
    return AudioObjectSetError(stream, QL_SUCCESS);
}

int AudioObjectWavWriteHeader(AudioObject* stream, uint64_t dataBytes)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    AudioObjectFormat* format = stream->format;
    const int bytesPerSample = format->bytesPerSample;
    // Linear WAV samples are unsigned at 8 bits and signed above; a stream asked
    // for the other form is written in the form every reader takes.
    if (format->style != QL_STYLE_ULAW && format->style != QL_STYLE_ALAW)
        format->style = bytesPerSample == 1 ? QL_STYLE_UNSIGNED : QL_STYLE_SIGNED;
    // The header holds 16- and 32-bit fields: a format or a size they cannot
    // hold is refused rather than written wrapped.
    if (bytesPerSample < 1 || bytesPerSample > 4 || format->channels < 1 || format->channels > 0xffff
        || !(format->rate >= 1.0f && format->rate <= QL_MAX_RATE))
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    if (dataBytes > kMaxDataBytes)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);

    const uint16_t tag = format->style == QL_STYLE_ULAW ? kTagUlaw
        : format->style == QL_STYLE_ALAW                ? kTagAlaw
                                                        : kTagPcm;
    const uint32_t bits = bytesPerSample == 1 ? 8 : bytesPerSample == 2 ? 16 : 32;
    const uint32_t container = (bits + 7) / 8;
    const uint32_t channels = static_cast<uint32_t>(format->channels);
    const uint32_t rate = static_cast<uint32_t>(format->rate);
    const double byteRate = static_cast<double>(channels) * format->rate * container;
    const uint32_t blockAlign = channels * container;
    if (byteRate >= 4294967296.0 || blockAlign > 0xffff)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);

    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    WriteLE32(h + 4, static_cast<uint32_t>(dataBytes + kRiffOverhead));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    WriteLE32(h + 16, 16);
    WriteLE16(h + 20, tag);
    WriteLE16(h + 22, channels);
    WriteLE32(h + 24, rate);
    WriteLE32(h + 28, static_cast<uint32_t>(byteRate));
    WriteLE16(h + 32, blockAlign);
    WriteLE16(h + 34, bits);
    std::memcpy(h + 36, "data", 4);
    WriteLE32(h + 40, static_cast<uint32_t>(dataBytes));
    if (std::fwrite(h, 1, sizeof h, stream->file) != sizeof h || std::ferror(stream->file))
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    return AudioObjectSetError(stream, QL_SUCCESS);
}

int AudioObjectWavOpenWrite(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    stream->totalSamples = 0;
    AudioObjectNewHandlerState<WavState>(stream);
    const int code = AudioObjectWavWriteHeader(stream, kPlaceholderDataBytes);
    if (code == QL_SUCCESS)
        stream->dataOffset = 44;
    return code;
}

int AudioObjectWavWriteSamples(AudioObject* stream, const int32_t* buffer, int64_t count)
{
    if (!stream)
        return QL_INTERNAL_ERROR;
    // The finished header must be able to state the data size in 32 bits.
    return AudioObjectPcmWriteWithin(stream, buffer, count, 0xffffffffu - RiffOverhead(stream));
}

int AudioObjectWavClose(AudioObject* stream)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    // After a failed write the sizes state what the file holds, and the
    // failure is still reported.
    const int settled = AudioObjectSettleWrites(stream);
    const uint64_t dataBytes
        = static_cast<uint64_t>(stream->format->bytesPerSample) * static_cast<uint64_t>(stream->totalSamples);
    const uint64_t dataSizeAt = AudioObjectHandlerState<WavState>(stream).dataSizeAt;
    if (dataSizeAt == 0) {
        if (fseeko(stream->file, 0, SEEK_SET) != 0)
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
        const int code = AudioObjectWavWriteHeader(stream, dataBytes);
        if (code != QL_SUCCESS)
            return code;
    } else {
        // A file that was continued keeps its own header (its chunks, its
        // "fmt "): only the two sizes change, where they stand.
        const uint64_t riffBytes = dataBytes + RiffOverhead(stream);
        if (riffBytes > 0xffffffffu)
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
        if (fseeko(stream->file, 4, SEEK_SET) != 0
            || AudioObjectWriteLE32(stream, static_cast<uint32_t>(riffBytes)) != QL_SUCCESS
            || fseeko(stream->file, static_cast<off_t>(dataSizeAt), SEEK_SET) != 0
            || AudioObjectWriteLE32(stream, static_cast<uint32_t>(dataBytes)) != QL_SUCCESS)
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
        AudioObjectSetError(stream, QL_SUCCESS);
    }
    // What was written so far reaches the system now, not when the file closes.
    if (std::fflush(stream->file) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    return AudioObjectSetError(stream, settled);
}
