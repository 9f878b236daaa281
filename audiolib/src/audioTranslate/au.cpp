// The AU handler: reading ".snd" headers of both byte orders, PCM, mu-law and
// G.721/G.723 ADPCM samples (decoded on the fly), and writing big-endian
// mu-law or linear PCM files with the 24-byte header.
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audioTranslate/g72x.h"
#include "formatHandlers.h"
#include "platform/bytes/ByteOrder.h"

namespace {

constexpr uint32_t kHeaderBytes = 24;
// Data size of a file still being written.
constexpr uint32_t kUnknownSize = 0xffffffffu;
constexpr uint64_t kMaxDataBytes = kUnknownSize - 1;

enum AuEncoding : uint32_t {
    kUlaw8 = 1,
    kLinear8 = 2,
    kLinear16 = 3,
    kLinear24 = 4,
    kG721 = 23,
    kG723_24 = 25,
    kG723_40 = 26,
    kAlaw8 = 27,
};

using G72xDecoder = int (*)(int, AudioObjectG72xCoding, AudioObjectG72xState*);

// Kept in the stream's handler-state area.
struct AuState {
    int64_t decoded; // ADPCM samples decoded since the start of the data
    int64_t codesAt; // file offset of the next code byte; -1 when unknown
    G72xDecoder decode; // null for PCM encodings
    AudioObjectG72xState g72x;
    uint32_t bitBuffer; // ADPCM bits not used yet, the next code lowest
    int8_t codeBits; // ADPCM code size
    int8_t bitCount;
    bool rewritable; // the header is one this handler writes and may rewrite
};

// Decodes the next ADPCM sample; false when no further byte can be read.
bool DecodeNext(AudioObject* stream, AuState& st, int32_t* sample)
{
    while (st.bitCount < st.codeBits) {
        const int byte = std::getc(stream->file);
        if (byte == EOF)
            return false;
        st.bitBuffer |= static_cast<uint32_t>(byte) << st.bitCount;
        st.bitCount += 8;
    }
    const int code = static_cast<int>(st.bitBuffer & ((1u << st.codeBits) - 1));
    st.bitBuffer >>= st.codeBits;
    st.bitCount -= st.codeBits;
    const int linear = st.decode(code, QL_G72X_LINEAR16, &st.g72x);
    *sample = static_cast<int32_t>(static_cast<uint32_t>(linear) << 16);
    ++st.decoded;
    return true;
}

// After a seek the file stands at a byte offset that means nothing to an
// ADPCM stream: decode on from where the decoder stopped up to the stream's
// position (none when it asked for that very place), or, for a place behind
// it, again from the start of the data.
bool Resync(AudioObject* stream, AuState& st)
{
    const int64_t target = stream->position;
    if (target < st.decoded || st.codesAt < 0) {
        AudioObjectG72xInitState(&st.g72x);
        st.bitBuffer = 0;
        st.bitCount = 0;
        st.decoded = 0;
        st.codesAt = static_cast<int64_t>(stream->dataOffset);
    }
    if (fseeko(stream->file, static_cast<off_t>(st.codesAt), SEEK_SET) != 0)
        return false;
    int32_t discard;
    while (st.decoded < target && DecodeNext(stream, st, &discard)) { }
    stream->position = st.decoded;
    return true;
}

int64_t ReadAdpcm(AudioObject* stream, AuState& st, int32_t* buffer, int64_t count)
{
    std::clearerr(stream->file);
    // A seek moves the file even when it asks for the place where the last
    // read stopped.
    const bool moved = st.decoded != stream->position || ftello(stream->file) != st.codesAt;
    if (moved && !Resync(stream, st)) {
        AudioObjectSetError(stream, QL_FILE_IO_ERROR);
        return 0;
    }
    int64_t want = count;
    if (!stream->keepReading)
        want = std::min(want, stream->totalSamples - stream->position);
    int64_t done = 0;
    while (done < want && DecodeNext(stream, st, &buffer[done]))
        ++done;
    stream->position += done;
    st.codesAt = ftello(stream->file);
    if (std::ferror(stream->file))
        AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    return done;
}

} // namespace

int AudioObjectAuReadHeader(AudioObject* stream)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    AudioObjectFormat* format = stream->format;
    stream->totalSamples = 0;

    uint8_t h[kHeaderBytes];
    if (std::fread(h, 1, sizeof h, stream->file) != sizeof h)
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
    bool bigEndian;
    if (std::memcmp(h, ".snd", 4) == 0 || std::memcmp(h, ".sd\0", 4) == 0)
        bigEndian = true;
    else if (std::memcmp(h, "dns.", 4) == 0 || std::memcmp(h, "\0ds.", 4) == 0)
        bigEndian = false;
    else
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
    auto word = [&](int offset) {
        return bigEndian ? platform::ReadBE32(h + offset) : platform::ReadLE32(h + offset);
    };

    const uint32_t headerBytes = word(4);
    if (headerBytes < kHeaderBytes)
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
    AuState& st = AudioObjectNewHandlerState<AuState>(stream);
    const uint32_t encoding = word(12);
    format->style = QL_STYLE_SIGNED;
    switch (encoding) {
    case kUlaw8:
        format->bytesPerSample = 1;
        format->style = QL_STYLE_ULAW;
        break;
    case kAlaw8:
        format->bytesPerSample = 1;
        format->style = QL_STYLE_ALAW;
        break;
    case kLinear8:
        format->bytesPerSample = 1;
        break;
    case kLinear16:
        format->bytesPerSample = 2;
        break;
    case kLinear24:
        format->bytesPerSample = 3;
        break;
    case kG721:
        st.decode = AudioObjectG721Decode;
        st.codeBits = 4;
        break;
    case kG723_24:
        st.decode = AudioObjectG723Decode24;
        st.codeBits = 3;
        break;
    case kG723_40:
        st.decode = AudioObjectG723Decode40;
        st.codeBits = 5;
        break;
    default:
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
    }
    if (st.decode) {
        // Decoded ADPCM presents itself as 16-bit signed samples.
        format->bytesPerSample = 2;
        AudioObjectG72xInitState(&st.g72x);
        st.codesAt = headerBytes;
    }
    stream->actualCode = QL_FORMAT_AU;
    format->rate = static_cast<float>(word(16));
    format->channels = static_cast<int32_t>(word(20));
    if (AudioObjectCheckHeaderFormat(stream) != QL_SUCCESS)
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);

    const int64_t fileSize = AudioObjectFileSize(stream);
    if (fileSize < 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    // The annotation after the fixed fields is passed over.
    if (static_cast<int64_t>(headerBytes) > fileSize)
        return AudioObjectSetError(stream, QL_MALFORMED_INPUT);
    if (fseeko(stream->file, static_cast<off_t>(headerBytes), SEEK_SET) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);

    const int64_t dataBytes = fileSize - headerBytes;
    if (st.decode)
        stream->totalSamples = dataBytes * 8 / st.codeBits;
    else
        stream->totalSamples = dataBytes / format->bytesPerSample;
    stream->byteSwap = bigEndian ? 1 : 0;
    // Appending to a file opened for update rewrites the header as this
    // handler writes it: only a big-endian file with the plain 24-byte header,
    // in an encoding the writer itself produces, keeps its meaning then.
    st.rewritable = bigEndian && headerBytes == kHeaderBytes && encoding >= kUlaw8 && encoding <= kLinear24;
    return AudioObjectSetError(stream, QL_SUCCESS);
}

bool AudioObjectAuIsAdpcm(AudioObject* stream)
{
    // The handler state is zero-filled until the AU handler fills it in.
    return stream && stream->actualCode == QL_FORMAT_AU && AudioObjectHandlerState<AuState>(stream).decode;
}

int64_t AudioObjectAuReadSamples(AudioObject* stream, int32_t* buffer, int64_t count)
{
    if (!stream || !stream->file || !buffer || count <= 0)
        return 0;
    AuState& st = AudioObjectHandlerState<AuState>(stream);
    if (st.decode)
        return ReadAdpcm(stream, st, buffer, count);
    return AudioObjectPcmRead(stream, buffer, count);
}

int AudioObjectAuWriteHeader(AudioObject* stream, uint32_t dataBytes)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    AudioObjectFormat* format = stream->format;
    uint32_t encoding;
    if (format->bytesPerSample == 1 && format->style == QL_STYLE_ULAW) {
        encoding = kUlaw8;
    } else if (format->style == QL_STYLE_SIGNED && format->bytesPerSample >= 1
        && format->bytesPerSample <= 3) {
        encoding = kLinear8 + static_cast<uint32_t>(format->bytesPerSample - 1);
    } else {
        // A coding AU cannot hold is stored as 8-bit mu-law at the stream's
        // own rate, so that the file plays at the speed of its samples.
        format->bytesPerSample = 1;
        format->style = QL_STYLE_ULAW;
        encoding = kUlaw8;
    }
    if (format->channels < 1 || !(format->rate >= 1.0f && format->rate <= QL_MAX_RATE))
        return AudioObjectSetError(stream, QL_CALLER_ERROR);

    uint8_t h[kHeaderBytes];
    std::memcpy(h, ".snd", 4);
    platform::WriteBE32(h + 4, kHeaderBytes);
    platform::WriteBE32(h + 8, dataBytes);
    platform::WriteBE32(h + 12, encoding);
    platform::WriteBE32(h + 16, static_cast<uint32_t>(format->rate));
    platform::WriteBE32(h + 20, static_cast<uint32_t>(format->channels));
    if (std::fwrite(h, 1, sizeof h, stream->file) != sizeof h || std::ferror(stream->file))
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    stream->totalSamples = dataBytes == kUnknownSize ? 0 : dataBytes / format->bytesPerSample;
    return AudioObjectSetError(stream, QL_SUCCESS);
}

int AudioObjectAuOpenWrite(AudioObject* stream)
{
    if (!stream)
        return QL_NULL_POINTER;
    AuState& st = AudioObjectNewHandlerState<AuState>(stream);
    st.rewritable = true;
    // Samples go to the file big-endian, as the ".snd" magic says.
    stream->byteSwap = 1;
    return AudioObjectAuWriteHeader(stream, kUnknownSize);
}

int AudioObjectAuWriteSamples(AudioObject* stream, const int32_t* buffer, int64_t count)
{
    if (!stream || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    if (!AudioObjectHandlerState<AuState>(stream).rewritable)
        return AudioObjectSetError(stream, QL_UNSUPPORTED_FORMAT);
    return AudioObjectPcmWriteWithin(stream, buffer, count, kMaxDataBytes);
}

int AudioObjectAuClose(AudioObject* stream)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    // A file this handler cannot write to is left exactly as it was read.
    if (!AudioObjectHandlerState<AuState>(stream).rewritable)
        return QL_SUCCESS;
    // After a failed write the sizes state what the file holds, and the
    // failure is still reported.
    const int settled = AudioObjectSettleWrites(stream);
    if (fseeko(stream->file, 0, SEEK_SET) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    const uint64_t dataBytes
        = static_cast<uint64_t>(stream->format->bytesPerSample) * static_cast<uint64_t>(stream->totalSamples);
    if (dataBytes > kMaxDataBytes)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    const int code = AudioObjectAuWriteHeader(stream, static_cast<uint32_t>(dataBytes));
    if (code != QL_SUCCESS)
        return code;
    if (std::fflush(stream->file) != 0)
        return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    return AudioObjectSetError(stream, settled);
}
