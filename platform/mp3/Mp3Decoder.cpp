// The MPEG audio decoder interface over libmpg123 in feed mode, and the
// information handle over our own frame parser.
#include "platform/mp3/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <new>

// Describes MPEG audio files and decodes them to 16-bit PCM, through two independent handles. The
// information handle fills one record, either estimated from the first bytes or measured by a walk
// over the whole file, and hands it out only after one of these succeeded. The decoder handle
// wraps an mpg123 feed: a caller opens it, may fix its output with mp3decConfigure, then
// alternates mp3decFill and mp3decDecode, and marks the end of input so that decoding can finish.
// Its three flags track that exchange, and a reset or seek rearms them.
struct Mp3DecInfo {
    Mp3DecInfoRecord record {};
    bool initialised = false;
};

struct Mp3Dec {
    mpg123_handle* handle = nullptr;
    Mp3DecInfoRecord stream {};
    // No more bytes will come; decoded sound may still be waiting inside mpg123.
    bool inputEof = false;
    // Decoding has run out. It stays set, and mp3decDecode gives nothing more, until a reset or
    // seek.
    bool ended = false;
    bool needsInput = true; // the last decode used up everything handed over
};

uint32_t mp3dec2GetVersion()
{
    return MP3DEC_VERSION;
}

// The new handle holds no description yet: mp3decInfoGetInfo gives null until mp3decInfoInit or
// mp3decInfoScan succeeds. The caller frees it with mp3decInfoClose.
Mp3DecStatus mp3decInfoOpen(Mp3DecInfo** info)
{
    if (!info)
        return MP3DEC_NULL_HANDLE;
    *info = new (std::nothrow) Mp3DecInfo;
    return *info ? MP3DEC_OK : MP3DEC_OUT_OF_MEMORY;
}

// The record's 32-bit fields take counts worked out from a tag in the file; a
// crafted tag must not wrap them round to nonsense or a negative value.
static int32_t ClampToInt32(int64_t value)
{
    // 3,000,000,000 becomes 2,147,483,647 and -5 becomes 0.
    return int32_t(std::clamp<int64_t>(value, 0, INT32_MAX));
}

int mp3decInfoInit(Mp3DecInfo* info, const uint8_t* bytes, int32_t count, int64_t fileSize)
{
    if (!info || !bytes || count <= 0)
        return 0;
    // The last argument is true when the buffer holds the whole file. A negative result leaves an
    // earlier description untouched.
    int64_t first
        = Mp3FindFrameChain(bytes, size_t(count), 8192, MP3_CHAIN_FRAMES, int64_t(count) == fileSize);
    if (first < 0)
        return 0;
    Mp3FrameHeader h;
    Mp3ParseFrameHeader(bytes + first, &h);
    Mp3InfoTag tag;
    bool hasTag = Mp3ParseInfoTag(bytes + first, size_t(count - first), h, &tag);
    Mp3DecInfoRecord& r = info->record;
    // Clears what an earlier scan left, such as frames, gapless and scanned, since this estimate
    // does not set them.
    r = Mp3DecInfoRecord {};
    r.channels = h.channels;
    r.sampleRate = h.sampleRate;
    r.bitRate = h.bitRate;
    r.dataStart = first;
    r.dataEnd = fileSize;
    if (hasTag && tag.hasFrames) {
        r.samples = int64_t(tag.frames) * h.samplesPerFrame;
        // Average rate from the tag: 2,000,000 bytes over 4,410,000 samples at 44100 Hz give
        // 160,000 bit/s. The test on samples also keeps the division from a zero divisor.
        if (tag.bytes > 0 && r.samples > 0)
            r.bitRate = ClampToInt32(int64_t(tag.bytes) * 8 * h.sampleRate / r.samples);
    } else {
        // Without a frame count the first frame's bit rate is taken for the whole file: 1,600,000
        // bytes at 128,000 bit/s and 44100 Hz give 4,410,000 samples, or 100 s.
        r.samples = (fileSize - first) * 8 * h.sampleRate / h.bitRate;
    }
    r.durationMs = ClampToInt32(r.samples * 1000 / h.sampleRate);
    info->initialised = true;
    return 1;
}

// Needs no mp3decInfoInit before it: it sets every field of the record itself. When the walk
// fails, the record stays as it was.
int mp3decInfoScan(Mp3DecInfo* info, FILE* file, int64_t start, int64_t end)
{
    if (!info || !file)
        return 0;
    Mp3Scan scan;
    if (!Mp3ScanFile(file, start, end, &scan))
        return 0;
    Mp3DecInfoRecord& r = info->record;
    r.channels = scan.header.channels;
    r.sampleRate = scan.header.sampleRate;
    r.bitRate = scan.header.bitRate;
    // With a varying bit rate the first header speaks for one frame only, so the average is worked
    // out from the audio bytes and the samples of all frames.
    if (!scan.constantBitRate && scan.frames > 0)
        r.bitRate = ClampToInt32(
            scan.audioBytes * 8 * scan.header.sampleRate / (scan.frames * scan.header.samplesPerFrame));
    r.samples = scan.samples;
    r.durationMs = ClampToInt32(scan.samples * 1000 / scan.header.sampleRate);
    r.dataStart = scan.firstFrame;
    r.dataEnd = scan.audioEnd;
    r.frames = scan.frames;
    r.tagFrameBytes = scan.tagFrameBytes;
    r.gapless = scan.gapless;
    r.scanned = true;
    info->initialised = true;
    return 1;
}

// The pointer leads into the handle: a later init or scan rewrites what it shows, and
// mp3decInfoClose ends its life.
const Mp3DecInfoRecord* mp3decInfoGetInfo(Mp3DecInfo* info)
{
    return info && info->initialised ? &info->record : nullptr;
}

int64_t mp3decInfoSeekPointByTime(Mp3DecInfo* info, int32_t milliseconds)
{
    // A time of zero or less means the start of the data; a null or undescribed handle gives 0.
    if (!info || !info->initialised || milliseconds <= 0)
        return info && info->initialised ? info->record.dataStart : 0;
    const Mp3DecInfoRecord& r = info->record;
    // Bits per second times milliseconds, over 8 * 1000, is bytes: 10,000 ms at 128,000 bit/s lie
    // 160,000 bytes past dataStart. This is proportional to the average rate, not looked up by
    // frame, and is held at dataEnd.
    int64_t offset = r.dataStart + int64_t(milliseconds) * r.bitRate / 8000;
    return offset < r.dataEnd ? offset : r.dataEnd;
}

Mp3DecStatus mp3decInfoClose(Mp3DecInfo* info)
{
    if (!info)
        return MP3DEC_NULL_HANDLE;
    delete info;
    return MP3DEC_OK;
}

namespace {

// For use after a failed call only: any code not listed, even MPG123_OK, comes out as a failure.
Mp3DecStatus StatusOf(int error)
{
    switch (error) {
    case MPG123_OUT_OF_MEM:
        return MP3DEC_OUT_OF_MEMORY;
    case MPG123_BAD_HANDLE:
        return MP3DEC_NULL_HANDLE;
    case MPG123_BAD_PARAM:
    case MPG123_BAD_RATE:
    case MPG123_BAD_CHANNEL:
        return MP3DEC_BAD_PARAMETER;
    default:
        return MP3DEC_DECODE_FAILED;
    }
}

// Two more than the ten frames that the reservoir can span, as explained in mp3decOpen.
constexpr long kSeekPreframes = 12;

// Any rate, one or two channels, always 16-bit signed output.
bool AllowEveryRate(mpg123_handle* handle)
{
    const long* rates;
    size_t count;
    mpg123_rates(&rates, &count);
    // Empties the handle's format table first, so that no encoding but the 16-bit one added below
    // can be chosen.
    if (mpg123_format_none(handle) != MPG123_OK)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
            return false;
    return true;
}

} // namespace

// The three reserved numbers are ignored. On failure past the null check *decoder is null and
// nothing stays allocated.
Mp3DecStatus mp3decOpen(Mp3Dec** decoder, int32_t, int32_t, int32_t)
{
    if (!decoder)
        return MP3DEC_NULL_HANDLE;
    *decoder = nullptr;
    auto* d = new (std::nothrow) Mp3Dec;
    if (!d)
        return MP3DEC_OUT_OF_MEMORY;
    int error = MPG123_OK;
    d->handle = mpg123_new(nullptr, &error);
    if (!d->handle) {
        delete d;
        return StatusOf(error);
    }
    // A damaged stretch of any length is skipped: decoding picks up at the
    // next frame after it, as the frame walk does, instead of giving up.
    // After a seek, enough earlier frames are decoded first that the bit
    // reservoir (up to 511 bytes, ten frames at the lowest bit rates) is
    // whole again, so that the first frames heard are not silent.
    if (mpg123_param(d->handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0) != MPG123_OK
        || mpg123_param(d->handle, MPG123_RESYNC_LIMIT, -1, 0) != MPG123_OK
        || mpg123_param(d->handle, MPG123_PREFRAMES, kSeekPreframes, 0) != MPG123_OK
        || !AllowEveryRate(d->handle) || mpg123_open_feed(d->handle) != MPG123_OK) {
        // The error code is kept in the handle, so it must be read before mpg123_delete.
        Mp3DecStatus status = StatusOf(mpg123_errcode(d->handle));
        mpg123_delete(d->handle);
        delete d;
        return status;
    }
    *decoder = d;
    return MP3DEC_OK;
}

// The settings are applied in order up to the first that fails, so a failure can leave the format
// table already emptied or changed. Gapless trimming is switched both ways, so a new description
// replaces the earlier choice.
Mp3DecStatus mp3decConfigure(Mp3Dec* decoder, const Mp3DecInfoRecord* info)
{
    if (!decoder || !info)
        return MP3DEC_NULL_HANDLE;
    if (info->channels < 1 || info->channels > 2 || info->sampleRate <= 0)
        return MP3DEC_BAD_PARAMETER;
    mpg123_handle* h = decoder->handle;
    int channels = info->channels == 1 ? MPG123_MONO : MPG123_STEREO;
    // Frames of another rate or channel count are converted to the file's
    // first, so the output keeps one layout from start to end.
    if (mpg123_format_none(h) != MPG123_OK
        || mpg123_format(h, info->sampleRate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK
        || mpg123_param(h, info->gapless ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0)
            != MPG123_OK
        || mpg123_param(h, MPG123_ADD_FLAGS, info->channels == 1 ? MPG123_FORCE_MONO : MPG123_FORCE_STEREO, 0)
            != MPG123_OK)
        return StatusOf(mpg123_errcode(h));
    return MP3DEC_OK;
}

// The figure is a fixed 65,536, a suggested chunk size rather than a limit: mp3decFill does not
// check against it.
Mp3DecStatus mp3decGetInputFree(Mp3Dec* decoder, int32_t* free)
{
    if (!decoder || !free)
        return MP3DEC_NULL_HANDLE;
    *free = 1 << 16; // the feed buffer grows as needed
    return MP3DEC_OK;
}

// Takes all of the bytes or none: *used is count on success and 0 on failure. A count of 0 is
// accepted, even with null bytes, and leaves needsInput alone.
Mp3DecStatus mp3decFill(Mp3Dec* decoder, const uint8_t* bytes, int32_t count, int32_t* used)
{
    if (!decoder || !used || (count > 0 && !bytes))
        return MP3DEC_NULL_HANDLE;
    *used = 0;
    if (count < 0)
        return MP3DEC_BAD_PARAMETER;
    if (count > 0 && mpg123_feed(decoder->handle, bytes, size_t(count)) != MPG123_OK)
        return StatusOf(mpg123_errcode(decoder->handle));
    *used = count;
    if (count > 0)
        decoder->needsInput = false;
    return MP3DEC_OK;
}

Mp3DecStatus mp3decSetInputEof(Mp3Dec* decoder)
{
    if (!decoder)
        return MP3DEC_NULL_HANDLE;
    // mpg123 is not told; mp3decDecode reads this flag when mpg123 asks for more. Clearing
    // needsInput makes mp3decGetInputLeft answer 1, so that a caller goes on decoding what is
    // buffered.
    decoder->inputEof = true;
    decoder->needsInput = false;
    return MP3DEC_OK;
}

Mp3DecStatus mp3decDecode(Mp3Dec* decoder, uint8_t* pcm, int32_t pcmSize, int32_t* pcmBytes)
{
    if (!decoder || !pcm || !pcmBytes)
        return MP3DEC_NULL_HANDLE;
    *pcmBytes = 0;
    if (pcmSize <= 0)
        return MP3DEC_BAD_PARAMETER;
    if (decoder->ended)
        return MP3DEC_END_OF_STREAM;
    size_t done = 0;
    int result = mpg123_read(decoder->handle, pcm, size_t(pcmSize), &done);
    *pcmBytes = int32_t(done);
    switch (result) {
    case MPG123_OK:
    // A change of output format is news, not an error; it may come with no bytes.
    case MPG123_NEW_FORMAT:
        return MP3DEC_OK;
    case MPG123_NEED_MORE:
        decoder->needsInput = true;
        // Running dry is the end only if no input is to follow and this call gave nothing. Bytes
        // decoded just before are returned with MP3DEC_OK, and the next call reports the end.
        if (decoder->inputEof && done == 0) {
            decoder->ended = true;
            return MP3DEC_END_OF_STREAM;
        }
        return MP3DEC_OK;
    case MPG123_DONE:
        decoder->ended = true;
        // The last bytes still go out as MP3DEC_OK; ended makes the following call report the end.
        return done > 0 ? MP3DEC_OK : MP3DEC_END_OF_STREAM;
    default:
        // *pcmBytes is already set, so a failure may still come with bytes decoded before it.
        return StatusOf(mpg123_errcode(decoder->handle));
    }
}

int mp3decIsEof(Mp3Dec* decoder)
{
    return decoder && decoder->ended ? 1 : 0;
}

// Fills only bit rate, sample rate and channels, and keeps the earlier values when mpg123 has none
// to give. The record belongs to the decoder and is overwritten by the next call.
const Mp3DecInfoRecord* mp3decGetStreamInfo(Mp3Dec* decoder)
{
    if (!decoder)
        return nullptr;
    mpg123_frameinfo2 frame {};
    if (mpg123_info2(decoder->handle, &frame) == MPG123_OK) {
        // mpg123 counts in kbit/s, the record in bit/s: 128 becomes 128,000.
        decoder->stream.bitRate = frame.bitrate * 1000;
        decoder->stream.sampleRate = int32_t(frame.rate);
        decoder->stream.channels = frame.mode == MPG123_M_MONO ? 1 : 2;
    }
    return &decoder->stream;
}

// A yes or no, not a byte count: 1 means decode before filling again, 0 means more input is
// wanted.
Mp3DecStatus mp3decGetInputLeft(Mp3Dec* decoder, int32_t* left)
{
    if (!decoder || !left)
        return MP3DEC_NULL_HANDLE;
    *left = decoder->needsInput ? 0 : 1;
    return MP3DEC_OK;
}

Mp3DecStatus mp3decReset(Mp3Dec* decoder)
{
    if (!decoder)
        return MP3DEC_NULL_HANDLE;
    mpg123_close(decoder->handle);
    if (mpg123_open_feed(decoder->handle) != MPG123_OK)
        return StatusOf(mpg123_errcode(decoder->handle));
    // The flags change only once the feed is open again, so a failed reset leaves them as they
    // were.
    decoder->inputEof = false;
    decoder->ended = false;
    decoder->needsInput = true;
    return MP3DEC_OK;
}

Mp3DecStatus mp3decSeekSample(Mp3Dec* decoder, int64_t sample, int64_t* inputOffset)
{
    if (!decoder || !inputOffset)
        return MP3DEC_NULL_HANDLE;
    if (sample < 0)
        return MP3DEC_BAD_PARAMETER;
    off_t offset = 0;
    off_t result = mpg123_feedseek(decoder->handle, off_t(sample), SEEK_SET, &offset);
    // mpg123 needs to have seen the start of the stream to seek; asking before enough was fed is
    // reported as a bad parameter.
    if (result < 0)
        return result == MPG123_NEED_MORE ? MP3DEC_BAD_PARAMETER : StatusOf(mpg123_errcode(decoder->handle));
    *inputOffset = offset;
    decoder->inputEof = false;
    decoder->ended = false;
    // The caller must go on feeding from *inputOffset. Clearing the two end flags lets a decoder
    // that had finished play again.
    decoder->needsInput = true;
    return MP3DEC_OK;
}

// Also ends the life of the record given by mp3decGetStreamInfo.
Mp3DecStatus mp3decClose(Mp3Dec* decoder)
{
    if (!decoder)
        return MP3DEC_NULL_HANDLE;
    mpg123_close(decoder->handle);
    mpg123_delete(decoder->handle);
    delete decoder;
    return MP3DEC_OK;
}
