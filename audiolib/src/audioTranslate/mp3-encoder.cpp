// The MP3 encoder interface: configuration record, output-format list and
// frame encoding over the platform's Layer III encoder.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "mp3-thomson.h"
#include "platform/mp3/Mp3Encoder.h"
#include "sndxio.h"

struct Mp3Enc {
    Mp3Encoder* encoder = nullptr;
    Mp3EncConfiguration configuration {};
    Mp3EncOutputFormatList formats {};
    std::vector<uint8_t> pending; // encoded bytes not yet handed out
    size_t pendingStart = 0;
    bool started = false;
    bool flushed = false;
    bool failed = false;
};

namespace {

// Bit rates of Layer III (kbit/s): MPEG-1 at 32, 44.1 and 48 kHz, MPEG-2 at
// 16 to 24 kHz, and MPEG-2.5 below, where the encoder goes up to 64.
const int kBitRatesHigh[] = { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
const int kBitRatesMid[] = { 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
const int kBitRatesLow[] = { 8, 16, 24, 32, 40, 48, 56, 64 };

// Frames handed to the encoder per call: bounded so that one call's output
// stays modest whatever the callers' buffer.
constexpr int kFramesPerCall = 4608;

// The settings become fixed when the first frame is encoded.
bool Apply(Mp3Enc* e)
{
    const Mp3EncConfiguration& c = e->configuration;
    if (c.vbrQuality != 0) {
        // 100 is the best quality (0 for the encoder), 20 the smallest files (8).
        return Mp3EncoderSetVbrQuality(e->encoder, (100 - c.vbrQuality) / 10)
            && Mp3EncoderSetWriteTag(e->encoder, true);
    }
    return Mp3EncoderSetBitRate(e->encoder, c.bitRate) && Mp3EncoderSetWriteTag(e->encoder, c.infoTag != 0);
}

bool Started(const Mp3Enc* e)
{
    return e->started;
}

} // namespace

Mp3Enc* mp3EncOpen(int sampleRate, int channels, int)
{
    Mp3Encoder* encoder = Mp3EncoderOpen(sampleRate, channels);
    if (!encoder)
        return nullptr;
    auto* e = new (std::nothrow) Mp3Enc;
    if (!e) {
        Mp3EncoderClose(encoder);
        return nullptr;
    }
    e->encoder = encoder;
    Mp3EncConfiguration& c = e->configuration;
    c.sampleRate = sampleRate;
    c.channels = channels;
    c.allowIntensity = 1;
    c.allowDownmix = 1;
    const int* rates = kBitRatesLow;
    int count = int(std::size(kBitRatesLow));
    if (sampleRate >= 32000) {
        rates = kBitRatesHigh;
        count = int(std::size(kBitRatesHigh));
    } else if (sampleRate >= 16000) {
        rates = kBitRatesMid;
        count = int(std::size(kBitRatesMid));
    }
    for (int i = 0; i < count; ++i)
        e->formats.entries[i] = Mp3EncOutputFormat { sampleRate, channels, rates[i] * 1000 };
    e->formats.count = count;
    // Until a format is chosen: 64 kbit/s, 48 for one channel.
    c.bitRate = channels == 1 ? 48000 : 64000;
    return e;
}

Mp3EncConfiguration* mp3EncGetConfiguration(Mp3Enc* encoder)
{
    return encoder ? &encoder->configuration : nullptr;
}

int mp3EncSetConfiguration(Mp3Enc* encoder, const Mp3EncConfiguration* configuration)
{
    if (!encoder || !configuration || Started(encoder))
        return 0;
    const Mp3EncConfiguration& c = *configuration;
    auto flag = [](int32_t v) { return v == 0 || v == 1; };
    int32_t q = c.vbrQuality;
    if (!flag(c.allowIntensity) || !flag(c.allowDownmix) || !flag(c.infoTag)
        || !(q == 0 || (q >= 20 && q <= 100 && q % 20 == 0)))
        return 0;
    // The encoder never uses intensity stereo and never folds stereo to mono on
    // its own: both flags only permit, so either value is honoured.
    Mp3EncConfiguration& mine = encoder->configuration;
    mine.infoTag = c.infoTag;
    mine.allowIntensity = c.allowIntensity;
    mine.allowDownmix = c.allowDownmix;
    mine.vbrQuality = c.vbrQuality;
    return 1;
}

const Mp3EncOutputFormatList* mp3EncGetOutputFormats(Mp3Enc* encoder)
{
    return encoder ? &encoder->formats : nullptr;
}

int mp3EncSetOutputFormat(Mp3Enc* encoder, const Mp3EncOutputFormat* format)
{
    if (!encoder || !format || Started(encoder))
        return 0;
    for (int i = 0; i < encoder->formats.count; ++i) {
        const Mp3EncOutputFormat& entry = encoder->formats.entries[i];
        if (entry.sampleRate == format->sampleRate && entry.channels == format->channels
            && entry.bitRate == format->bitRate) {
            encoder->configuration.bitRate = entry.bitRate;
            encoder->configuration.vbrQuality = 0;
            return 1;
        }
    }
    return 0;
}

int mp3EncEncodeFrame(Mp3Enc* e, const int16_t* pcm, int32_t pcmBytes, int32_t* consumed, uint8_t* output,
    int32_t outputSize, int32_t, int32_t)
{
    if (consumed)
        *consumed = 0;
    if (!e || !consumed || !output || outputSize <= 0 || pcmBytes < 0 || (pcmBytes > 0 && !pcm) || e->failed)
        return -1;
    int channels = e->configuration.channels;
    if (e->pendingStart == e->pending.size()) {
        e->pending.clear();
        e->pendingStart = 0;
        if (!e->started) {
            e->started = true;
            if (!Apply(e)) {
                e->failed = true;
                return -1;
            }
        }
        int frames = std::min<int32_t>(pcmBytes / (2 * channels), kFramesPerCall);
        if (pcmBytes > 0 && e->flushed)
            return -1; // no input is taken after the end
        if (frames > 0) {
            e->pending.resize(size_t(Mp3EncoderOutputBound(frames)));
            int n = Mp3EncoderEncode(e->encoder, pcm, frames, e->pending.data(), int(e->pending.size()));
            if (n < 0) {
                e->failed = true;
                return -1;
            }
            e->pending.resize(size_t(n));
            *consumed = frames * 2 * channels;
        } else if (pcmBytes > 0) {
            *consumed = pcmBytes; // less than one sample frame: nothing to encode
        } else if (!e->flushed) {
            e->pending.resize(16384);
            int n = Mp3EncoderFlush(e->encoder, e->pending.data(), int(e->pending.size()));
            e->flushed = true;
            if (n < 0) {
                e->failed = true;
                return -1;
            }
            e->pending.resize(size_t(n));
        }
    }
    size_t n = std::min(size_t(outputSize), e->pending.size() - e->pendingStart);
    std::memcpy(output, e->pending.data() + e->pendingStart, n);
    e->pendingStart += n;
    return int(n);
}

int mp3EncGetVbrHeader(Mp3Enc* e, uint8_t* buffer, int32_t bufferSize)
{
    // The encoder reserves the header frame itself as the first frame of its
    // output, so before encoding there is nothing to write; once everything
    // was handed out, the finished frame goes over that first frame.
    if (!e || !buffer || bufferSize <= 0 || !e->flushed || e->pendingStart != e->pending.size())
        return 0;
    return Mp3EncoderTagFrame(e->encoder, buffer, bufferSize);
}

void mp3EncClose(Mp3Enc* encoder)
{
    if (!encoder)
        return;
    Mp3EncoderClose(encoder->encoder);
    delete encoder;
}

int64_t AudioObjectMp3EncoderFrames(Mp3Enc* encoder)
{
    return encoder ? Mp3EncoderFrames(encoder->encoder) : 0;
}

int AudioObjectMp3EncoderPadding(Mp3Enc* encoder)
{
    return encoder ? Mp3EncoderPadding(encoder->encoder) : 0;
}
