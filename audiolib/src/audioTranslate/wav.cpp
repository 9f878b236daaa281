// The WAV handler: reading RIFF WAVE headers, writing the 44-byte header with
// placeholder sizes while a file is written, and finishing it with the sizes.
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formatHandlers.h"
#include "platform/riff/Riff.h"

namespace riff = platform::riff;

namespace {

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

} // namespace

int AudioObjectWavReadHeader(AudioObject* stream)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    FILE* file = stream->file;
    AudioObjectFormat* format = stream->format;
    stream->totalSamples = 0;

    switch (riff::ReadHead(file, "WAVE")) {
    case riff::Head::NotRiff:
        return AudioObjectSetError(stream, QL_UNSUPPORTED_FORMAT);
    case riff::Head::OtherForm:
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    case riff::Head::Form:
        break;
    }

    uint32_t size = 0;
    if (!riff::FindChunk(file, "fmt ", &size) || size < riff::kFmtBytes)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    uint8_t body[riff::kFmtBytes];
    if (std::fread(body, 1, sizeof body, file) != sizeof body)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    const riff::WaveFmt fmt = riff::ParseFmt(body);

    const uint16_t tag = fmt.tag;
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
    format->channels = fmt.channels;
    if (format->rate == 0.0f)
        format->rate = static_cast<float>(fmt.rate);
    const uint16_t bits = fmt.bitsPerSample;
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
    if (!riff::SkipRest(file, size, riff::kFmtBytes) || !riff::FindChunk(file, "data", &size))
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    stream->position = 0;
    const off_t dataAt = ftello(file);
    AudioObjectNewHandlerState<WavState>(stream).dataSizeAt
        = dataAt > 4 ? static_cast<uint64_t>(dataAt) - 4 : 0;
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

    riff::WaveFmt fmt;
    fmt.tag = tag;
    fmt.channels = static_cast<uint16_t>(channels);
    fmt.rate = rate;
    fmt.bytesPerSecond = static_cast<uint32_t>(byteRate);
    fmt.blockAlign = static_cast<uint16_t>(blockAlign);
    fmt.bitsPerSample = static_cast<uint16_t>(bits);
    uint8_t h[riff::kWaveHeaderBytes];
    riff::MakeWaveHeader(
        h, fmt, static_cast<uint32_t>(dataBytes + kRiffOverhead), static_cast<uint32_t>(dataBytes));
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
        stream->dataOffset = riff::kWaveHeaderBytes;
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
        if (!riff::WriteSize(stream->file, riff::kRiffSizeAt, static_cast<uint32_t>(riffBytes))
            || !riff::WriteSize(stream->file, dataSizeAt, static_cast<uint32_t>(dataBytes))
            || std::ferror(stream->file))
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
        AudioObjectSetError(stream, QL_SUCCESS);
    }
    // What was written so far reaches the system now, not when the file closes.
    if (std::fflush(stream->file) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    return AudioObjectSetError(stream, settled);
}
