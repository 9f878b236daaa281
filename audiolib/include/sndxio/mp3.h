// MP3 reading and writing and the MP3 encoder interface.
// Included through sndxio.h; not to be included on its own.
#pragma once

#include <cstdint>

#include "sndxio/stream.h"

// The encoder interface: 16-bit interleaved PCM in, MPEG Layer III frames out.
struct Mp3Enc; // opaque encoder handle

// The encoder's configuration record (72 bytes). Callers change the fields
// they know and hand the record back with mp3EncSetConfiguration.
struct Mp3EncConfiguration {
    int32_t sampleRate; // read only: the rate the encoder was opened with
    int32_t channels; // read only
    int32_t bitRate; // read only: the output format chosen, bit/s
    int32_t infoTag; // 1: the first frame is kept for the Info tag (length, delay, padding)
    int32_t allowIntensity; // 1: intensity stereo may be used ("Allow Intensity")
    int32_t reserved20;
    int32_t allowDownmix; // 1: a stereo input may be coded as mono ("Allow Downmix")
    int32_t reserved28;
    int32_t vbrQuality; // 0 constant bit rate; 20, 40, 60, 80 or 100 variable (100 best)
    int32_t reserved36[9];
};
static_assert(sizeof(Mp3EncConfiguration) == 72);

// One entry of the output-format list.
struct Mp3EncOutputFormat {
    int32_t sampleRate;
    int32_t channels;
    int32_t bitRate; // bit/s
};

// The list: a count, then the entries.
struct Mp3EncOutputFormatList {
    int32_t count;
    Mp3EncOutputFormat entries[16];
};

// Null when the rate (8000 to 48000 Hz, the MPEG rates) or the channel count (1
// or 2) is not supported.
Mp3Enc* mp3EncOpen(int sampleRate, int channels, int mode);
Mp3EncConfiguration* mp3EncGetConfiguration(Mp3Enc* encoder);
int mp3EncSetConfiguration(Mp3Enc* encoder, const Mp3EncConfiguration* configuration); // 0 on failure
const Mp3EncOutputFormatList* mp3EncGetOutputFormats(Mp3Enc* encoder);
int mp3EncSetOutputFormat(Mp3Enc* encoder, const Mp3EncOutputFormat* format); // 0 on failure
// Takes input (possibly part of it, reported in *consumed) and gives up to
// outputSize bytes of MP3 data; called with no input at the end until it gives
// 0 bytes. -1 on failure.
int mp3EncEncodeFrame(Mp3Enc* encoder, const int16_t* pcm, int32_t pcmBytes, int32_t* consumed,
    uint8_t* output, int32_t outputSize, int32_t reserved1, int32_t reserved2);
// The Xing/Info header frame. The encoder reserves it as the first frame of
// its output, so before encoding this gives 0 bytes; after the last output it
// gives the finished frame to write over the start of the file. 0 without a
// header (constant bit rate without infoTag).
int mp3EncGetVbrHeader(Mp3Enc* encoder, uint8_t* buffer, int32_t bufferSize);
void mp3EncClose(Mp3Enc* encoder);
