// The MPEG Layer III encoder over LAME.
#include "platform/mp3/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>

#include <cstring>
#include <new>
#include <vector>

#include "platform/bytes/ByteOrder.h"
#include "platform/mp3/Mp3Frames.h"

struct Mp3Encoder {
    lame_global_flags* flags = nullptr;
    int channels = 0;
    int sampleRate = 0;
    bool vbr = false;
    bool wantTag = false;
    int tagFrameBytes = 0; // our own Info frame, reserved at the start of the output
    bool tagReserved = false;
    int64_t bytesOut = 0;
    bool started = false;
    bool flushed = false;
    bool failed = false;
};

namespace {

const int kRates[] = { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };

// Bytes after the side information that our Info frame needs: "Info", flags,
// frame count, byte count, then the 36-byte encoder extension.
constexpr int kInfoTagBytes = 16 + 36;
constexpr int kMaxFrameBytes = 1441;

// Header and layout of the Info frame of a constant-bit-rate stream: the
// stream's own bit rate when the tag fits in its frames, else the smallest
// one that holds it. Writes the frame (all zero but the header) into out.
int InfoFrameHeader(const Mp3Encoder* e, uint8_t* out)
{
    const int version = e->sampleRate >= 32000 ? 1 : e->sampleRate >= 16000 ? 2 : 25;
    const int divisor = version == 1 ? 1 : version == 2 ? 2 : 4;
    const int base = e->sampleRate * divisor;
    const int rateIndex = base == 44100 ? 0 : base == 48000 ? 1 : 2;
    const int versionBits = version == 1 ? 3 : version == 2 ? 2 : 0;
    const int wanted = lame_get_brate(e->flags) * 1000;
    for (int index = 1; index < 15; ++index) {
        const uint8_t bytes[4] = {
            0xFF,
            uint8_t(0xE0 | versionBits << 3 | 1 << 1 | 1),
            uint8_t(index << 4 | rateIndex << 2),
            uint8_t((e->channels == 1 ? 3 : 1) << 6 | 0x04),
        };
        Mp3FrameHeader header; // its bit rate and sizes, as any reader finds them
        Mp3ParseFrameHeader(bytes, &header);
        if (header.bitRate < wanted || header.frameBytes < 4 + header.sideInfoBytes + kInfoTagBytes)
            continue;
        std::memset(out, 0, size_t(header.frameBytes));
        std::memcpy(out, bytes, 4);
        return header.frameBytes;
    }
    return 0;
}

// Settings become fixed with the first frame encoded.
bool Start(Mp3Encoder* e)
{
    if (e->started)
        return !e->failed;
    e->started = true;
    // A variable-bit-rate stream gets the encoder's own tag frame (with its
    // seek table); a constant one gets ours, which fits at every bit rate.
    lame_set_bWriteVbrTag(e->flags, e->wantTag && e->vbr ? 1 : 0);
    if (lame_init_params(e->flags) < 0)
        e->failed = true;
    return !e->failed;
}

} // namespace

bool Mp3EncoderRateSupported(int sampleRate)
{
    for (int rate : kRates)
        if (rate == sampleRate)
            return true;
    return false;
}

Mp3Encoder* Mp3EncoderOpen(int sampleRate, int channels)
{
    if (!Mp3EncoderRateSupported(sampleRate) || channels < 1 || channels > 2)
        return nullptr;
    auto* e = new (std::nothrow) Mp3Encoder;
    if (!e)
        return nullptr;
    e->flags = lame_init();
    if (!e->flags) {
        delete e;
        return nullptr;
    }
    e->channels = channels;
    e->sampleRate = sampleRate;
    lame_set_in_samplerate(e->flags, sampleRate);
    lame_set_out_samplerate(e->flags, sampleRate);
    lame_set_num_channels(e->flags, channels);
    lame_set_mode(e->flags, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(e->flags, vbr_off);
    lame_set_bWriteVbrTag(e->flags, 0);
    return e;
}

void Mp3EncoderClose(Mp3Encoder* encoder)
{
    if (!encoder)
        return;
    lame_close(encoder->flags);
    delete encoder;
}

bool Mp3EncoderSetBitRate(Mp3Encoder* encoder, int bitsPerSecond)
{
    if (!encoder || encoder->started || bitsPerSecond < 8000 || bitsPerSecond > 320000)
        return false;
    encoder->vbr = false;
    return lame_set_VBR(encoder->flags, vbr_off) == 0
        && lame_set_brate(encoder->flags, bitsPerSecond / 1000) == 0;
}

bool Mp3EncoderSetVbrQuality(Mp3Encoder* encoder, int quality)
{
    if (!encoder || encoder->started || quality < 0 || quality > 9)
        return false;
    encoder->vbr = true;
    return lame_set_VBR(encoder->flags, vbr_default) == 0 && lame_set_VBR_q(encoder->flags, quality) == 0;
}

bool Mp3EncoderSetWriteTag(Mp3Encoder* encoder, bool write)
{
    if (!encoder || encoder->started)
        return false;
    encoder->wantTag = write;
    return true;
}

int Mp3EncoderOutputBound(int frames)
{
    return frames + frames / 4 + 7200 + kMaxFrameBytes;
}

namespace {

// Our Info frame goes first, as a frame of silence until it is filled in.
int ReserveTag(Mp3Encoder* e, uint8_t* out)
{
    if (!e->wantTag || e->vbr || e->tagReserved)
        return 0;
    e->tagReserved = true;
    e->tagFrameBytes = InfoFrameHeader(e, out);
    return e->tagFrameBytes > 0 ? e->tagFrameBytes : -1;
}

} // namespace

int Mp3EncoderEncode(Mp3Encoder* encoder, const int16_t* pcm, int frames, uint8_t* out, int outSize)
{
    if (!encoder || encoder->flushed || frames < 0 || (frames > 0 && !pcm) || !out
        || outSize < Mp3EncoderOutputBound(frames) || !Start(encoder))
        return -1;
    const int reserved = ReserveTag(encoder, out);
    if (reserved < 0)
        return -1;
    if (frames == 0)
        return reserved;
    int n;
    if (encoder->channels == 2)
        n = lame_encode_buffer_interleaved(
            encoder->flags, const_cast<short*>(pcm), frames, out + reserved, outSize - reserved);
    else
        n = lame_encode_buffer(encoder->flags, pcm, pcm, frames, out + reserved, outSize - reserved);
    if (n < 0)
        return -1;
    encoder->bytesOut += reserved + n;
    return reserved + n;
}

int Mp3EncoderFlush(Mp3Encoder* encoder, uint8_t* out, int outSize)
{
    if (!encoder || !out || outSize < 7200 + kMaxFrameBytes || encoder->flushed || !Start(encoder))
        return -1;
    encoder->flushed = true;
    const int reserved = ReserveTag(encoder, out);
    if (reserved < 0)
        return -1;
    int n = lame_encode_flush(encoder->flags, out + reserved, outSize - reserved);
    if (n < 0)
        return -1;
    encoder->bytesOut += reserved + n;
    return reserved + n;
}

int Mp3EncoderTagFrame(Mp3Encoder* encoder, uint8_t* out, int outSize)
{
    if (!encoder || !out || !encoder->flushed)
        return 0;
    if (encoder->vbr) {
        if (!lame_get_bWriteVbrTag(encoder->flags))
            return 0;
        size_t n = lame_get_lametag_frame(encoder->flags, out, size_t(outSize));
        return n <= size_t(outSize) ? int(n) : 0;
    }
    if (!encoder->tagReserved || outSize < encoder->tagFrameBytes)
        return 0;
    const int frameBytes = InfoFrameHeader(encoder, out);
    if (frameBytes != encoder->tagFrameBytes)
        return 0;
    Mp3FrameHeader header;
    Mp3ParseFrameHeader(out, &header);
    uint8_t* tag = out + 4 + header.sideInfoBytes;
    std::memcpy(tag, "Info", 4);
    platform::WriteBE32(tag + 4, 0x3); // frame count and byte count follow
    uint8_t* ext = tag + 16;
    std::memcpy(ext, "Tamberlyn", 9);
    ext[9] = 0x01; // constant bit rate
    ext[20] = uint8_t(std::min(255, lame_get_brate(encoder->flags)));
    const int delay = std::min(0xFFF, lame_get_encoder_delay(encoder->flags));
    const int padding = std::min(0xFFF, lame_get_encoder_padding(encoder->flags));
    ext[21] = uint8_t(delay >> 4);
    ext[22] = uint8_t((delay & 0x0F) << 4);
    // The counts, the end padding and the checksum are set as for any tag.
    Mp3PatchInfoTag(out, size_t(frameBytes), header, uint32_t(lame_get_frameNum(encoder->flags)),
        uint32_t(encoder->bytesOut), padding);
    return frameBytes;
}

int64_t Mp3EncoderFrames(Mp3Encoder* encoder)
{
    if (!encoder || !encoder->started)
        return 0;
    return lame_get_frameNum(encoder->flags);
}

int Mp3EncoderPadding(Mp3Encoder* encoder)
{
    return encoder && encoder->flushed ? lame_get_encoder_padding(encoder->flags) : 0;
}
