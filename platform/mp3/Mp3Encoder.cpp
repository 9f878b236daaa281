// The MPEG Layer III encoder over LAME.
#include "platform/mp3/Mp3Encoder.h"

#include <lame/lame.h>

#include <new>

struct Mp3Encoder {
    lame_global_flags* flags = nullptr;
    int channels = 0;
    bool started = false;
    bool flushed = false;
    bool failed = false;
};

namespace {

const int kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

// Settings become fixed with the first frame encoded.
bool Start(Mp3Encoder* e)
{
    if (e->started)
        return !e->failed;
    e->started = true;
    if (lame_init_params(e->flags) < 0)
        e->failed = true;
    return !e->failed;
}

}  // namespace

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
    return lame_set_VBR(encoder->flags, vbr_off) == 0 && lame_set_brate(encoder->flags, bitsPerSecond / 1000) == 0;
}

bool Mp3EncoderSetVbrQuality(Mp3Encoder* encoder, int quality)
{
    if (!encoder || encoder->started || quality < 0 || quality > 9)
        return false;
    return lame_set_VBR(encoder->flags, vbr_default) == 0 && lame_set_VBR_q(encoder->flags, quality) == 0;
}

bool Mp3EncoderSetJointStereo(Mp3Encoder* encoder, bool joint)
{
    if (!encoder || encoder->started)
        return false;
    if (encoder->channels == 1 || lame_get_mode(encoder->flags) == MONO)
        return true;
    return lame_set_mode(encoder->flags, joint ? JOINT_STEREO : STEREO) == 0;
}

bool Mp3EncoderSetDownmix(Mp3Encoder* encoder, bool downmix)
{
    if (!encoder || encoder->started)
        return false;
    if (encoder->channels == 1)
        return true;
    return lame_set_mode(encoder->flags, downmix ? MONO : JOINT_STEREO) == 0;
}

bool Mp3EncoderSetWriteTag(Mp3Encoder* encoder, bool write)
{
    if (!encoder || encoder->started)
        return false;
    return lame_set_bWriteVbrTag(encoder->flags, write ? 1 : 0) == 0;
}

int Mp3EncoderOutputBound(int frames) { return frames + frames / 4 + 7200; }

int Mp3EncoderEncode(Mp3Encoder* encoder, const int16_t* pcm, int frames, uint8_t* out, int outSize)
{
    if (!encoder || encoder->flushed || frames < 0 || (frames > 0 && !pcm) || !out
        || outSize < Mp3EncoderOutputBound(frames) || !Start(encoder))
        return -1;
    if (frames == 0)
        return 0;
    int n;
    if (encoder->channels == 2)
        n = lame_encode_buffer_interleaved(encoder->flags, const_cast<short*>(pcm), frames, out, outSize);
    else
        n = lame_encode_buffer(encoder->flags, pcm, pcm, frames, out, outSize);
    return n < 0 ? -1 : n;
}

int Mp3EncoderFlush(Mp3Encoder* encoder, uint8_t* out, int outSize)
{
    if (!encoder || !out || outSize < 7200 || encoder->flushed || !Start(encoder))
        return -1;
    encoder->flushed = true;
    int n = lame_encode_flush(encoder->flags, out, outSize);
    return n < 0 ? -1 : n;
}

bool Mp3EncoderFlushed(const Mp3Encoder* encoder) { return encoder && encoder->flushed; }

int Mp3EncoderTagFrame(Mp3Encoder* encoder, uint8_t* out, int outSize)
{
    if (!encoder || !out || !encoder->flushed || !lame_get_bWriteVbrTag(encoder->flags))
        return 0;
    size_t n = lame_get_lametag_frame(encoder->flags, out, size_t(outSize));
    return n <= size_t(outSize) ? int(n) : 0;
}

int64_t Mp3EncoderFrames(Mp3Encoder* encoder)
{
    if (!encoder || !encoder->started)
        return 0;
    return lame_get_frameNum(encoder->flags) + (lame_get_bWriteVbrTag(encoder->flags) ? 1 : 0);
}

int Mp3EncoderPadding(Mp3Encoder* encoder)
{
    return encoder && encoder->flushed ? lame_get_encoder_padding(encoder->flags) : 0;
}
