// The AIFF handler: reading AIFF and uncompressed AIFC headers, writing the
// 54-byte AIFF header with placeholder sizes and finishing it with the sizes,
// and the 80-bit extended numbers that hold the sample rate.
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formatHandlers.h"
#include "platform/bytes/ByteOrder.h"

namespace {

constexpr size_t kHeaderBytes = 54;
// FORM size minus the sample bytes: the AIFF type, COMM and SSND's head.
constexpr uint64_t kFormOverhead = 46;
constexpr uint64_t kMaxSampleBytes = 0xffffffffu - kFormOverhead;
// Sample bytes the frames field stands for while the file is being written.
constexpr uint32_t kPlaceholderBytes = 0x7f000000;
constexpr uint32_t kCommBytes = 18;
constexpr uint32_t kAifcCommBytes = 38;

// What the chunk walk found.
struct AiffChunks {
    bool comm = false;
    int channels = 0;
    int bits = 0;
    double rate = 0.0;
    bool sound = false;
    int64_t soundStart = 0; // file position of the SSND offset field
    int64_t commAt = 0; // file position of the COMM chunk
    uint32_t commBytes = 0;
    uint32_t soundBytes = 0; // SSND size minus its offset and block size fields
};

// Kept in the stream's handler-state area.
struct AiffState {
    bool rewritable; // the header is the one this handler writes and may rewrite
};

// Reads a COMM chunk of `size` bytes whose body starts at the file position.
// Returns 0, or the code that refuses the file.
int ReadComm(FILE* file, uint32_t size, bool aifc, AiffChunks& found)
{
    if (size < kCommBytes || (aifc && size != kCommBytes && size != kAifcCommBytes))
        return QL_MALFORMED_INPUT;
    uint8_t body[kAifcCommBytes];
    const size_t want = size >= kAifcCommBytes ? kAifcCommBytes : kCommBytes;
    if (std::fread(body, 1, want, file) != want)
        return QL_MALFORMED_INPUT;
    found.comm = true;
    found.channels = static_cast<int16_t>(platform::ReadBE16(body));
    found.bits = static_cast<int16_t>(platform::ReadBE16(body + 6));
    found.rate = AudioObjectExtendedFromBytes(body + 8);
    if (aifc && size == kAifcCommBytes) {
        static const uint8_t kName[16]
            = { 14, 'n', 'o', 't', ' ', 'c', 'o', 'm', 'p', 'r', 'e', 's', 's', 'e', 'd', 0 };
        if (std::memcmp(body + 18, "NONE", 4) != 0 || std::memcmp(body + 22, kName, 15) != 0)
            return QL_UNSUPPORTED_FORMAT;
    }
    return QL_SUCCESS;
}

} // namespace

// ---- 80-bit extended numbers ----

void AudioObjectExtendedToBytes(double value, uint8_t bytes[10])
{
    unsigned sign = 0;
    if (value < 0) {
        sign = 0x8000;
        value = -value;
    }
    unsigned exponent = 0;
    uint32_t high = 0;
    uint32_t low = 0;
    if (value != 0) {
        int e = 0;
        double mantissa = std::frexp(value, &e);
        if (e > 16384 || !(mantissa < 1)) {
            // Infinity, a not-a-number or a value too large for the format.
            exponent = sign | 0x7fff;
        } else {
            e += 16382;
            if (e < 0) {
                // Denormalised.
                mantissa = std::ldexp(mantissa, e);
                e = 0;
            }
            exponent = sign | static_cast<unsigned>(e);
            mantissa = std::ldexp(mantissa, 32);
            double whole = std::floor(mantissa);
            high = static_cast<uint32_t>(whole);
            mantissa = std::ldexp(mantissa - whole, 32);
            whole = std::floor(mantissa);
            low = static_cast<uint32_t>(whole);
        }
    }
    platform::WriteBE16(bytes, static_cast<uint16_t>(exponent));
    platform::WriteBE32(bytes + 2, high);
    platform::WriteBE32(bytes + 6, low);
}

double AudioObjectExtendedFromBytes(const uint8_t bytes[10])
{
    const int exponent = static_cast<int>(platform::ReadBE16(bytes) & 0x7fff);
    const uint32_t high = platform::ReadBE32(bytes + 2);
    const uint32_t low = platform::ReadBE32(bytes + 6);
    double value;
    if (exponent == 0 && high == 0 && low == 0) {
        value = 0;
    } else if (exponent == 0x7fff) {
        value = HUGE_VAL;
    } else {
        const int e = exponent - 16383;
        value = std::ldexp(static_cast<double>(high), e - 31) + std::ldexp(static_cast<double>(low), e - 63);
    }
    return (bytes[0] & 0x80) ? -value : value;
}

// ---- Reading ----

int AudioObjectAiffReadHeader(AudioObject* stream)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    FILE* file = stream->file;
    AudioObjectFormat* format = stream->format;
    stream->totalSamples = 0;

    const int64_t fileSize = AudioObjectFileSize(stream);
    if (fileSize < 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    uint8_t form[12];
    if (std::fread(form, 1, sizeof form, file) != sizeof form || std::memcmp(form, "FORM", 4) != 0)
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
    bool aifc;
    if (std::memcmp(form + 8, "AIFF", 4) == 0)
        aifc = false;
    else if (std::memcmp(form + 8, "AIFC", 4) == 0)
        aifc = true;
    else
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);

    // Chunk walk. Markers, instrument, application and other chunks are
    // skipped: nothing of theirs is used.
    AiffChunks found;
    int64_t at = static_cast<int64_t>(sizeof form);
    for (bool first = true; first || at < fileSize; first = false) {
        uint8_t head[8];
        const size_t got = std::fread(head, 1, sizeof head, file);
        if (got < 4) {
            if (!found.sound)
                return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
            break;
        }
        if (got < 8)
            break;
        const uint32_t size = platform::ReadBE32(head + 4);
        const int64_t body = at + 8;
        // Chunk bodies of odd length are followed by a pad byte.
        int64_t next = body + static_cast<int64_t>(size) + (size & 1);
        if (std::memcmp(head, "COMM", 4) == 0) {
            found.commAt = at;
            found.commBytes = size;
            const int code = ReadComm(file, size, aifc, found);
            if (code != QL_SUCCESS)
                return AudioObjectSetError(stream, code);
        } else if (std::memcmp(head, "SSND", 4) == 0) {
            if (size < 8)
                return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
            found.sound = true;
            found.soundStart = body;
            found.soundBytes = size - 8;
        } else if (std::memcmp(head, "ALCH", 4) == 0) {
            // A 32-bit value stands where the size would be; the size of
            // what follows comes after it.
            uint8_t alch[4];
            if (std::fread(alch, 1, sizeof alch, file) != sizeof alch)
                break;
            next = body + 4 + static_cast<int64_t>(platform::ReadBE32(alch));
        }
        if (fseeko(file, static_cast<off_t>(next), SEEK_SET) != 0)
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
        at = next;
    }

    if (!found.sound)
        return AudioObjectSetError(stream, QL_NO_SOUND_DATA);
    uint8_t ssnd[8];
    if (fseeko(file, static_cast<off_t>(found.soundStart), SEEK_SET) != 0
        || std::fread(ssnd, 1, sizeof ssnd, file) != sizeof ssnd)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    const uint32_t offset = platform::ReadBE32(ssnd);
    if (platform::ReadBE32(ssnd + 4) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    const int64_t samplesAt = found.soundStart + 8 + static_cast<int64_t>(offset);
    if (samplesAt > fileSize || fseeko(file, static_cast<off_t>(samplesAt), SEEK_SET) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    // The offset's bytes lie inside the chunk, before the samples.
    if (offset > found.soundBytes)
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);

    if (found.comm) {
        format->channels = found.channels;
        format->rate = static_cast<float>(found.rate);
        format->style = QL_STYLE_SIGNED;
        switch (found.bits) {
        case 8:
            format->bytesPerSample = 1;
            break;
        case 16:
            format->bytesPerSample = 2;
            break;
        case 24:
            format->bytesPerSample = 3;
            break;
        default:
            return AudioObjectSetError(stream, QL_UNSUPPORTED_FORMAT);
        }
        if (AudioObjectCheckHeaderFormat(stream) != QL_SUCCESS)
            return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
    } else if (format->rate <= 0 || format->bytesPerSample < 1 || format->style == QL_STYLE_UNSPECIFIED
        || format->channels < 1) {
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    }

    stream->actualCode = aifc ? QL_FORMAT_AIFC : QL_FORMAT_AIFF;
    int64_t dataBytes = static_cast<int64_t>(found.soundBytes - offset);
    if (stream->kind == QL_KIND_FILE_WRITE) {
        // Opened to be continued: the samples go on after the last one on
        // disk, also when the header still holds the placeholder of a file
        // whose writing stopped, or promises more than the file holds.
        dataBytes = std::min<int64_t>(dataBytes, std::max<int64_t>(0, fileSize - samplesAt));
    }
    stream->totalSamples = dataBytes / format->bytesPerSample;
    stream->byteSwap = 1;
    // Appending to a file opened for update rewrites the 54-byte header: only
    // a file laid out as this handler writes it keeps its meaning then.
    AudioObjectNewHandlerState<AiffState>(stream).rewritable = !aifc && found.commAt == 12
        && found.commBytes == kCommBytes && found.soundStart == static_cast<int64_t>(kHeaderBytes) - 8
        && offset == 0;
    return AudioObjectSetError(stream, QL_SUCCESS);
}

// ---- Writing ----

int AudioObjectAiffWriteHeader(AudioObject* stream, uint32_t frames)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    const AudioObjectFormat* format = stream->format;
    const int bytesPerSample = format->bytesPerSample;
    if (format->style != QL_STYLE_SIGNED || bytesPerSample < 1 || bytesPerSample > 3)
        return AudioObjectSetError(stream, QL_UNSUPPORTED_FORMAT);
    // The channels field is 16 bits wide and the rate must be a real rate.
    if (format->channels < 1 || format->channels > 0x7fff
        || !(format->rate >= 1.0f && format->rate <= QL_MAX_RATE))
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    const uint64_t sampleBytes = uint64_t(frames) * uint64_t(bytesPerSample) * uint64_t(format->channels);
    if (sampleBytes > kMaxSampleBytes)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);

    uint8_t h[kHeaderBytes];
    std::memcpy(h, "FORM", 4);
    platform::WriteBE32(h + 4, static_cast<uint32_t>(sampleBytes + kFormOverhead));
    std::memcpy(h + 8, "AIFFCOMM", 8);
    platform::WriteBE32(h + 16, kCommBytes);
    platform::WriteBE16(h + 20, static_cast<uint16_t>(format->channels));
    platform::WriteBE32(h + 22, frames);
    platform::WriteBE16(h + 26, static_cast<uint16_t>(bytesPerSample * 8));
    AudioObjectExtendedToBytes(format->rate, h + 28);
    std::memcpy(h + 38, "SSND", 4);
    platform::WriteBE32(h + 42, static_cast<uint32_t>(sampleBytes + 8));
    platform::WriteBE32(h + 46, 0);
    platform::WriteBE32(h + 50, 0);
    if (std::fwrite(h, 1, sizeof h, stream->file) != sizeof h || std::ferror(stream->file))
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    return AudioObjectSetError(stream, QL_SUCCESS);
}

int AudioObjectAiffOpenWrite(AudioObject* stream)
{
    if (!stream || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    AudioObjectFormat* format = stream->format;
    stream->totalSamples = 0;
    stream->position = 0;
    // A G.711 stream keeps its resolution only in 16 bits.
    if (format->bytesPerSample == 1 && (format->style == QL_STYLE_ULAW || format->style == QL_STYLE_ALAW))
        format->bytesPerSample = 2;
    format->style = QL_STYLE_SIGNED;
    const int frameBytes = format->bytesPerSample * format->channels;
    const uint32_t frames = frameBytes > 0 ? kPlaceholderBytes / static_cast<uint32_t>(frameBytes) : 0;
    AudioObjectNewHandlerState<AiffState>(stream).rewritable = true;
    const int code = AudioObjectAiffWriteHeader(stream, frames);
    if (code == QL_SUCCESS)
        stream->byteSwap = 1;
    return code;
}

int AudioObjectAiffWriteSamples(AudioObject* stream, const int32_t* buffer, int64_t count)
{
    if (!stream)
        return QL_NULL_POINTER;
    if (!AudioObjectHandlerState<AiffState>(stream).rewritable)
        return AudioObjectSetError(stream, QL_UNSUPPORTED_FORMAT);
    return AudioObjectPcmWriteWithin(stream, buffer, count, kMaxSampleBytes);
}

int AudioObjectAiffClose(AudioObject* stream)
{
    if (!stream || !stream->file || !stream->format || stream->format->channels < 1)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    // A file this handler cannot write to is left exactly as it was read.
    if (!AudioObjectHandlerState<AiffState>(stream).rewritable)
        return QL_SUCCESS;
    // After a failed write the sizes state what the file holds, and the
    // failure is still reported.
    const int settled = AudioObjectSettleWrites(stream);
    if (fseeko(stream->file, 0, SEEK_SET) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    const int64_t frames = stream->totalSamples / stream->format->channels;
    if (frames > 0xffffffffLL)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    const int code = AudioObjectAiffWriteHeader(stream, static_cast<uint32_t>(frames));
    if (code != QL_SUCCESS)
        return code;
    if (std::fflush(stream->file) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    return AudioObjectSetError(stream, settled);
}
