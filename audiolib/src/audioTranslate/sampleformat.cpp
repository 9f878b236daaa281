// Sound-format descriptors, byte-order helpers, the sample codings between the
// stored forms and the internal left-justified 32-bit form, and the generic PCM
// reader and writer that the file handlers use for their samples.
#include <stdio_ext.h>
#include <sys/types.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/bytes/ByteOrder.h"
#include "sndxioInternal.h"

// ---- Descriptors ----

AudioObjectFormat* AudioObjectFormatNew()
{
    // Null when memory runs out. The block comes from calloc, so it must go back through
    // AudioObjectFormatFree.
    return static_cast<AudioObjectFormat*>(std::calloc(1, sizeof(AudioObjectFormat)));
}

// The copy is a separate block that the caller frees. Null means either a null argument or no
// memory.
AudioObjectFormat* AudioObjectFormatCopy(const AudioObjectFormat* format)
{
    if (!format)
        return nullptr;
    AudioObjectFormat* copy = AudioObjectFormatNew();
    if (copy)
        *copy = *format;
    return copy;
}

void AudioObjectFormatFree(AudioObjectFormat* format)
{
    std::free(format);
}

// Values out of range are not refused: they are stored as -1 and the call still succeeds. Five
// bytes per sample or three channels both end up as -1. The rate is stored unchecked.
int AudioObjectFormatSet(AudioObjectFormat* format, float rate, int bytesPerSample, int style, int channels)
{
    if (!format)
        return QL_CALLER_ERROR;
    format->rate = rate;
    format->bytesPerSample
        = static_cast<int16_t>(bytesPerSample >= 1 && bytesPerSample <= 4 ? bytesPerSample : -1);
    // The unsigned and G.711 styles come only from file headers.
    format->style = style == QL_STYLE_SIGNED ? QL_STYLE_SIGNED : QL_STYLE_UNSPECIFIED;
    format->channels = channels == 1 || channels == 2 || channels == 4 ? channels : -1;
    return QL_SUCCESS;
}

float AudioObjectFormatGetRate(const AudioObjectFormat* format)
{
    return format ? format->rate : 0.0f;
}

// A result of -1 can mean a null format or a size that AudioObjectFormatSet did not accept.
int AudioObjectFormatGetBytesPerSample(const AudioObjectFormat* format)
{
    return format ? format->bytesPerSample : -1;
}

int AudioObjectFormatGetStyle(const AudioObjectFormat* format)
{
    return format ? format->style : QL_STYLE_UNSPECIFIED;
}

int AudioObjectFormatGetChannels(const AudioObjectFormat* format)
{
    return format ? format->channels : -1;
}

// A null format equals nothing, not even another null. Rates are compared exactly, with no
// tolerance.
bool AudioObjectFormatEqual(const AudioObjectFormat* a, const AudioObjectFormat* b)
{
    if (!a || !b)
        return false;
    return a->rate == b->rate && a->bytesPerSample == b->bytesPerSample && a->style == b->style
        && a->channels == b->channels;
}

int AudioObjectCheckHeaderFormat(const AudioObject* stream)
{
    const AudioObjectFormat* f = stream ? stream->format : nullptr;
    if (!f)
        return QL_MALFORMED_INPUT;
    if (f->channels < 1 || f->channels > QL_MAX_CHANNELS)
        return QL_MALFORMED_INPUT;
    // NaN passes both range comparisons, so the finite test is what stops it.
    if (!std::isfinite(f->rate) || f->rate <= 0.0f || f->rate > QL_MAX_RATE)
        return QL_MALFORMED_INPUT;
    if (f->bytesPerSample < 1 || f->bytesPerSample > 4)
        return QL_MALFORMED_INPUT;
    return QL_SUCCESS;
}

// ---- Byte order ----

namespace {

// A stored word of n bytes (2, 3 or 4), big-endian when swap is set.
uint32_t Load(bool swap, const uint8_t* p, int n)
{
    // No sign is extended for the 2-byte words, and none is needed: DecodeOne shifts the stored
    // bits to the top of the word, where the highest one becomes the sign.
    switch (n) {
    case 2:
        return swap ? platform::ReadBE16(p) : platform::ReadLE16(p);
    case 3:
        return swap ? platform::ReadBE24(p) : platform::ReadLE24(p);
    default:
        return swap ? platform::ReadBE32(p) : platform::ReadLE32(p);
    }
}

void Store(bool swap, uint8_t* p, uint32_t v, int n)
{
    // Just the low n bytes of v matter, so callers may pass a negative value converted to
    // unsigned.
    switch (n) {
    case 2:
        return swap ? platform::WriteBE16(p, static_cast<uint16_t>(v))
                    : platform::WriteLE16(p, static_cast<uint16_t>(v));
    case 3:
        return swap ? platform::WriteBE24(p, v) : platform::WriteLE24(p, v);
    default:
        return swap ? platform::WriteBE32(p, v) : platform::WriteLE32(p, v);
    }
}

} // namespace

// ---- Sample codings ----

PcmCoding AudioObjectFileCoding(int bytesPerSample, int style)
{
    // Files and memory differ on an unspecified style. Here one byte with no style is unsigned,
    // but two or three bytes with no style have no coding. Four-byte samples have none either, and
    // the buffers of the PCM reader and writer rely on that.
    switch (bytesPerSample) {
    case 1:
        switch (style) {
        case QL_STYLE_UNSPECIFIED:
        case QL_STYLE_UNSIGNED:
            return PcmCoding::U8;
        case QL_STYLE_SIGNED:
            return PcmCoding::S8;
        case QL_STYLE_ULAW:
            return PcmCoding::Ulaw;
        case QL_STYLE_ALAW:
            return PcmCoding::Alaw;
        }
        return PcmCoding::None;
    case 2:
        if (style == QL_STYLE_UNSIGNED)
            return PcmCoding::U16;
        return style == QL_STYLE_SIGNED ? PcmCoding::S16 : PcmCoding::None;
    case 3:
        return style == QL_STYLE_UNSIGNED || style == QL_STYLE_SIGNED ? PcmCoding::S24 : PcmCoding::None;
    }
    return PcmCoding::None;
}

// In memory an unspecified style counts as signed for two and four bytes, while a single byte
// follows the file rule. There is no three-byte form.
PcmCoding AudioObjectMemCoding(int bytesPerSample, int style)
{
    switch (bytesPerSample) {
    case 1:
        return AudioObjectFileCoding(1, style);
    case 2:
        if (style == QL_STYLE_UNSIGNED)
            return PcmCoding::U16;
        return style == QL_STYLE_SIGNED || style == QL_STYLE_UNSPECIFIED ? PcmCoding::S16 : PcmCoding::None;
    case 4:
        return style == QL_STYLE_SIGNED || style == QL_STYLE_UNSPECIFIED ? PcmCoding::S32 : PcmCoding::None;
    }
    return PcmCoding::None;
}

namespace {

// Bytes per stored sample; a constant wherever the coding is one, so that the
// block loops below step through memory by a known stride and vectorise.
constexpr int CodingBytes(PcmCoding coding)
{
    switch (coding) {
    case PcmCoding::U8:
    case PcmCoding::S8:
    case PcmCoding::Ulaw:
    case PcmCoding::Alaw:
        return 1;
    case PcmCoding::U16:
    case PcmCoding::S16:
        return 2;
    case PcmCoding::S24:
        return 3;
    case PcmCoding::S32:
        return 4;
    case PcmCoding::None:
        break;
    }
    // Zero for no coding, so a caller must rule out PcmCoding::None before dividing by the size,
    // as AudioObjectPcmRead does.
    return 0;
}

} // namespace

int AudioObjectCodingBytes(PcmCoding coding)
{
    return CodingBytes(coding);
}

namespace {

[[gnu::always_inline]] inline int32_t DecodeOne(PcmCoding coding, bool swap, const uint8_t* p)
{
    // Shifts are done on unsigned values: the stored bits land in the top of the word.
    switch (coding) {
    // Flipping the top bit moves the unsigned midpoint to zero: 0x80 gives 0, 0xFF gives
    // 0x7F000000 and 0x00 gives the lowest 32-bit value.
    case PcmCoding::U8:
        return static_cast<int32_t>(static_cast<uint32_t>(p[0] ^ 0x80u) << 24);
    case PcmCoding::S8:
        return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24);
    // The table value is narrowed to 16 unsigned bits first, so a negative one can be shifted up
    // without a signed shift; its sign bit lands at the top.
    case PcmCoding::Ulaw:
        return static_cast<int32_t>(
            static_cast<uint32_t>(static_cast<uint16_t>(AudioObjectUlawToLinear(p[0]))) << 16);
    case PcmCoding::Alaw:
        return static_cast<int32_t>(
            static_cast<uint32_t>(static_cast<uint16_t>(AudioObjectAlawToLinear(p[0]))) << 16);
    case PcmCoding::U16:
        return static_cast<int32_t>((Load(swap, p, 2) ^ 0x8000u) << 16);
    // 0x1234 becomes 0x12340000. The low bits are zero, so encoding the result again as S16 gives
    // back the same word.
    case PcmCoding::S16:
        return static_cast<int32_t>(Load(swap, p, 2) << 16);
    case PcmCoding::S24:
        return static_cast<int32_t>(Load(swap, p, 3) << 8);
    case PcmCoding::S32:
        return static_cast<int32_t>(Load(swap, p, 4));
    case PcmCoding::None:
        break;
    }
    return 0;
}

[[gnu::always_inline]] inline void EncodeOne(PcmCoding coding, bool swap, int32_t value, uint8_t* p)
{
    // The right shifts keep the sign and drop the low bits without rounding: 0x12345678 gives
    // 0x1234 as its top 16 bits, and -1 stays -1 at all three widths.
    const int32_t top8 = value >> 24;
    const int32_t top16 = value >> 16;
    const int32_t top24 = value >> 8;
    auto put = [&](uint32_t v, int n) { Store(swap, p, v, n); };
    switch (coding) {
    // The reverse of the flip in DecodeOne: silence is stored as 0x80 and the lowest value as 0.
    case PcmCoding::U8:
        p[0] = static_cast<uint8_t>(top8 ^ 0x80);
        break;
    case PcmCoding::S8:
        p[0] = static_cast<uint8_t>(top8);
        break;
    case PcmCoding::Ulaw:
        p[0] = AudioObjectLinearToUlaw(top16 + 8);
        break;
    case PcmCoding::Alaw:
        p[0] = AudioObjectLinearToAlaw(top16 + 8);
        break;
    case PcmCoding::U16:
        put(static_cast<uint32_t>(top16 ^ 0x8000), 2);
        break;
    case PcmCoding::S16:
        put(static_cast<uint32_t>(top16), 2);
        break;
    case PcmCoding::S24:
        put(static_cast<uint32_t>(top24), 3);
        break;
    case PcmCoding::S32:
        put(static_cast<uint32_t>(value), 4);
        break;
    case PcmCoding::None:
        break;
    }
}

// Calls run(coding, swap) with both as constants for the common codings, so
// that the per-sample switch drops out of the block loops and they vectorise.
template <class Run> void WithConstantCoding(PcmCoding coding, bool swap, Run&& run)
{
    // The swap choice is turned into a type here, so the caller's generic lambda is compiled once
    // per combination and the test is made once per block, not per sample.
    auto pick = [&](auto c) {
        if (swap)
            run(c, std::true_type {});
        else
            run(c, std::false_type {});
    };
    switch (coding) {
    case PcmCoding::S16:
        pick(std::integral_constant<PcmCoding, PcmCoding::S16> {});
        break;
    case PcmCoding::S24:
        pick(std::integral_constant<PcmCoding, PcmCoding::S24> {});
        break;
    case PcmCoding::S32:
        pick(std::integral_constant<PcmCoding, PcmCoding::S32> {});
        break;
    // The remaining codings go through the same lambda with run-time values. The results follow
    // the same rules; the switch is merely taken again for every sample.
    default:
        run(coding, swap);
        break;
    }
}

} // namespace

// Shares DecodeOne with the block form, so a sample decoded alone matches the same sample in a
// block. The pointer must have the coding's full byte count behind it.
int32_t AudioObjectDecodeSample(PcmCoding coding, bool swap, const uint8_t* p)
{
    return DecodeOne(coding, swap, p);
}

void AudioObjectEncodeSample(PcmCoding coding, bool swap, int32_t value, uint8_t* p)
{
    EncodeOne(coding, swap, value, p);
}

void AudioObjectDecodeSamples(PcmCoding coding, bool swap, const uint8_t* stored, int32_t* out, int64_t count)
{
    // Here the stored bytes already match the host's int32_t, so a plain copy does. The two areas
    // must not overlap. On a big-endian host the loop below does the work.
    if (coding == PcmCoding::S32 && !swap && std::endian::native == std::endian::little) {
        std::memcpy(out, stored, static_cast<size_t>(count) * sizeof(int32_t));
        return;
    }
    // Stored data must hold count times the coding's size in bytes. With PcmCoding::None the size
    // is 0 and the output is filled with zeros.
    WithConstantCoding(coding, swap, [&](auto c, auto sw) {
        const int bps = CodingBytes(c);
        for (int64_t i = 0; i < count; ++i)
            out[i] = DecodeOne(c, sw, stored + i * bps);
    });
}

// The mirror of AudioObjectDecodeSamples, with the same shortcut. With PcmCoding::None nothing is
// stored, so the target keeps its old bytes.
void AudioObjectEncodeSamples(PcmCoding coding, bool swap, const int32_t* values, uint8_t* stored, int64_t count)
{
    if (coding == PcmCoding::S32 && !swap && std::endian::native == std::endian::little) {
        std::memcpy(stored, values, static_cast<size_t>(count) * sizeof(int32_t));
        return;
    }
    WithConstantCoding(coding, swap, [&](auto c, auto sw) {
        const int bps = CodingBytes(c);
        for (int64_t i = 0; i < count; ++i)
            EncodeOne(c, sw, values[i], stored + i * bps);
    });
}

// ---- Generic PCM reader and writer ----

namespace {
// Samples per file access. At three bytes each, the local buffers in the reader and writer take
// 49152 bytes of stack.
constexpr int64_t kChunkSamples = 16384;
}

// Returns the samples delivered, which may be fewer than asked for. Errors are recorded on the
// stream instead of being returned, so 0 may mean the end, bad arguments or a failure.
int64_t AudioObjectPcmRead(AudioObject* stream, int32_t* buffer, int64_t count)
{
    if (!stream || !stream->file || !stream->format || !buffer || count <= 0)
        return 0;
    const PcmCoding coding = AudioObjectFileCoding(stream->format->bytesPerSample, stream->format->style);
    if (coding == PcmCoding::None) {
        AudioObjectSetError(stream, QL_INTERNAL_ERROR);
        return 0;
    }
    // Without keep reading, nothing beyond the recorded total is returned.
    int64_t want = count;
    // With a total of 1000 and a position of 990, a request for 64 samples is cut to 10. With keep
    // reading set, the end of the file is the limit instead.
    if (!stream->keepReading) {
        const int64_t left = stream->totalSamples - stream->position;
        if (left <= 0)
            return 0;
        want = std::min(want, left);
    }
    const int bps = AudioObjectCodingBytes(coding);
    const bool swap = stream->byteSwap != 0;
    // A file that another writer is extending may have grown since the last
    // end of file was seen.
    std::clearerr(stream->file);
    uint8_t bytes[kChunkSamples * 3];
    int64_t done = 0;
    while (done < want) {
        const int64_t n = std::min(want - done, kChunkSamples);
        // Reading in units of one byte reports a sample cut short. With 3-byte samples, 10 bytes
        // mean three whole samples and one spare byte.
        const size_t got = std::fread(bytes, 1, static_cast<size_t>(n * bps), stream->file);
        const int64_t whole = static_cast<int64_t>(got) / bps;
        AudioObjectDecodeSamples(coding, swap, bytes, buffer + done, whole);
        done += whole;
        // The position counts samples over all channels, not frames or bytes, and moves only by
        // what was decoded.
        stream->position += whole;
        if (whole < n) {
            // Step back over a partly stored sample so that it is read whole
            // once the rest of it reaches the file.
            const long partial = static_cast<long>(got % static_cast<size_t>(bps));
            // After a read error the file is not moved back, but the samples decoded so far are
            // still returned.
            if (std::ferror(stream->file))
                AudioObjectSetError(stream, QL_FILE_IO_ERROR);
            else if (partial)
                fseeko(stream->file, -static_cast<off_t>(partial), SEEK_CUR);
            break;
        }
    }
    return done;
}

int AudioObjectPcmWrite(AudioObject* stream, const int32_t* buffer, int64_t count)
{
    // There is no stream to record this error on, so the code is simply returned.
    if (!stream)
        return QL_NULL_POINTER;
    if (!stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    const int bytesPerSample = stream->format->bytesPerSample;
    // Wider samples would overrun the buffer below, which has room for three bytes each.
    if (bytesPerSample < 1 || bytesPerSample > 3)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    const PcmCoding coding = AudioObjectFileCoding(bytesPerSample, stream->format->style);
    if (coding == PcmCoding::None)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    // A null buffer is accepted when there is nothing to write.
    if (count < 0 || (count > 0 && !buffer))
        return AudioObjectSetError(stream, QL_CALLER_ERROR);
    const bool swap = stream->byteSwap != 0;
    uint8_t bytes[kChunkSamples * 3];
    int code = QL_SUCCESS;
    int64_t done = 0;
    while (done < count) {
        const int64_t n = std::min(count - done, kChunkSamples);
        AudioObjectEncodeSamples(coding, swap, buffer + done, bytes, n);
        const size_t put = std::fwrite(bytes, 1, static_cast<size_t>(n * bytesPerSample), stream->file);
        // Bytes of a sample written in part are not counted; AudioObjectSettleWrites later puts
        // the file position back to a sample boundary.
        const int64_t whole = static_cast<int64_t>(put) / bytesPerSample;
        done += whole;
        stream->position += whole;
        if (whole < n) {
            code = QL_FILE_IO_ERROR;
            break;
        }
    }
    // Overwriting earlier samples leaves the total alone: writing from 100 to 150 in a stream of
    // 1000 keeps 1000. Only passing the old end raises it.
    stream->totalSamples = std::max(stream->totalSamples, stream->position);
    if (code != QL_SUCCESS) {
        // Part of what was counted may only have reached the stream's buffer.
        stream->writeFailed = true;
        AudioObjectSettleWrites(stream);
    }
    return AudioObjectSetError(stream, code);
}

// Makes the stream's counts agree with what the file really holds. When no write has failed this
// is just a flush; otherwise it drops the pending bytes, lowers the counts and seeks to the end of
// the samples that count.
int AudioObjectSettleWrites(AudioObject* stream)
{
    if (!stream || !stream->file || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    // A short write can show up only now, because buffered bytes reach the system late. The error
    // flag catches a failure from an earlier call as well.
    if (std::fflush(stream->file) != 0 || std::ferror(stream->file))
        stream->writeFailed = true;
    // A mark left by AudioObjectPcmWrite forces the repair even if this flush succeeded. The mark
    // is not cleared here, so later calls repair and report again.
    if (!stream->writeFailed)
        return QL_SUCCESS;
    // Bytes the system refused would be offered again by every later seek or
    // flush, which would then fail too and keep the header from being fixed.
    __fpurge(stream->file);
    std::clearerr(stream->file);
    // The size is taken after the purge, so it covers only bytes that left the buffer.
    const int64_t fileSize = AudioObjectFileSize(stream);
    const int bytesPerSample = stream->format->bytesPerSample;
    if (fileSize >= 0 && bytesPerSample > 0) {
        // A file of 1045 bytes with data from byte 44 holds 500 two-byte samples; the odd byte is
        // ignored. A file shorter than its data offset counts as holding none.
        const int64_t held
            = std::max<int64_t>(0, fileSize - static_cast<int64_t>(stream->dataOffset)) / bytesPerSample;
        // The counts are only lowered. A position inside the surviving samples stays where it was,
        // as after a failed overwrite in the middle.
        stream->position = std::min(stream->position, held);
        stream->totalSamples = std::min(stream->totalSamples, held);
    }
    // The next sample goes where the last whole one ends, not after a part of one.
    fseeko(
        stream->file, static_cast<off_t>(stream->dataOffset + stream->position * bytesPerSample), SEEK_SET);
    // The error is reported even though the stream is consistent again, because samples have been
    // lost.
    return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
}

// The limit is checked before anything is written, so a block that does not fit is refused whole
// rather than cut short.
int AudioObjectPcmWriteWithin(
    AudioObject* stream, const int32_t* buffer, int64_t count, uint64_t maxDataBytes)
{
    if (!stream || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    const int64_t bytesPerSample = stream->format->bytesPerSample;
    // Empty or negative counts and unusable sample sizes skip the limit and are left to the checks
    // in AudioObjectPcmWrite.
    if (count > 0 && bytesPerSample > 0) {
        // The data ends at the old total or after this block, whichever is later. With 2-byte
        // samples, a limit of 100 bytes and position 30, 20 samples end at exactly 100 bytes and
        // pass; 25 would need 110 and are refused.
        const int64_t end = std::max(stream->totalSamples, stream->position + count);
        if (static_cast<uint64_t>(end) * static_cast<uint64_t>(bytesPerSample) > maxDataBytes)
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    }
    return AudioObjectPcmWrite(stream, buffer, count);
}
