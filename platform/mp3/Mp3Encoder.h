// The MPEG Layer III encoder (over LAME) that the library's encoder interface
// wraps: 16-bit PCM in, MP3 frames out.
#pragma once

#include <cstdint>

struct Mp3Encoder;

// The sample rates the encoder takes, in the order of its output-format list.
bool Mp3EncoderRateSupported(int sampleRate);

// A new encoder for 16-bit PCM of this rate and channel count (1 or 2); null
// when either is not supported or memory runs out.
Mp3Encoder* Mp3EncoderOpen(int sampleRate, int channels);
void Mp3EncoderClose(Mp3Encoder* encoder);

// Settings, taken before the first frame is encoded; false once encoding began
// or for a value the encoder refuses.
bool Mp3EncoderSetBitRate(Mp3Encoder* encoder, int bitsPerSecond); // constant bit rate
bool Mp3EncoderSetVbrQuality(Mp3Encoder* encoder, int quality); // 0 best .. 9 smallest
// Reserve the first frame for the Xing/Info tag (delay, padding, length).
bool Mp3EncoderSetWriteTag(Mp3Encoder* encoder, bool write);

// Room the output must have for `frames` frames of input (per channel).
int Mp3EncoderOutputBound(int frames);

// Encodes interleaved frames; returns the bytes written to out (at most
// outSize, which must be at least Mp3EncoderOutputBound(frames)), -1 on failure.
int Mp3EncoderEncode(Mp3Encoder* encoder, const int16_t* pcm, int frames, uint8_t* out, int outSize);
// Pads and encodes what is buffered; returns the last bytes, -1 on failure.
// Encoding cannot go on afterwards.
int Mp3EncoderFlush(Mp3Encoder* encoder, uint8_t* out, int outSize);

// After the flush: the filled-in tag frame to write over the reserved first
// frame; 0 when no tag was reserved.
int Mp3EncoderTagFrame(Mp3Encoder* encoder, uint8_t* out, int outSize);
// Audio frames written (the tag frame not counted); the end padding after the flush.
int64_t Mp3EncoderFrames(Mp3Encoder* encoder);
int Mp3EncoderPadding(Mp3Encoder* encoder);
