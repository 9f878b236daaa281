// The MPEG audio decoder interface the library's MP3 reader uses: an
// information handle that recognises a file and describes it, and a decoder
// handle that is fed input bytes and gives 16-bit interleaved PCM.
// Calls return status words whose top two bits give the severity (11 failure,
// 10 warning, 00 success).
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/mp3/Mp3Frames.h"

using Mp3DecStatus = uint32_t;

constexpr uint32_t MP3DEC_VERSION = 0x0200002A;

constexpr Mp3DecStatus MP3DEC_OK = 0x00000000;
constexpr Mp3DecStatus MP3DEC_BAD_PARAMETER = 0xC0000001;
constexpr Mp3DecStatus MP3DEC_OUT_OF_MEMORY = 0xC0000002;
constexpr Mp3DecStatus MP3DEC_NULL_HANDLE = 0xC0000003;
constexpr Mp3DecStatus MP3DEC_DECODE_FAILED = 0xC1010001;
constexpr Mp3DecStatus MP3DEC_NOT_MPEG = 0xC1010002;
constexpr Mp3DecStatus MP3DEC_END_OF_STREAM = 0x81010003; // everything was decoded
constexpr Mp3DecStatus MP3DEC_END_OF_OUTPUT = 0x81010004; // a growing output is complete

inline bool Mp3DecFailed(Mp3DecStatus status)
{
    return (status >> 30) == 3;
}

// What the information handle tells of a file. The first four fields are the
// description every caller reads; the rest come from the scan of the file.
struct Mp3DecInfoRecord {
    int32_t bitRate; // bit/s; the average for a variable bit rate
    int32_t channels;
    int32_t sampleRate; // Hz
    int32_t durationMs;
    int64_t samples; // decoded samples per channel, exact after a scan
    int64_t dataStart; // first byte to hand to the decoder
    int64_t dataEnd; // just after the last complete frame
    int64_t frames; // audio frames (a tag frame not counted)
    int32_t tagFrameBytes; // the Xing/Info frame at dataStart; 0 without one
    bool gapless; // the encoder's delay and padding are trimmed
    bool scanned;
};

struct Mp3DecInfo;
struct Mp3Dec;

uint32_t mp3dec2GetVersion();

Mp3DecStatus mp3decInfoOpen(Mp3DecInfo** info);
// Looks at the first bytes of a file (up to 8192) of the given length; non-zero
// when they begin with MPEG Layer III audio (several frames in a row).
int mp3decInfoInit(Mp3DecInfo* info, const uint8_t* bytes, int32_t count, int64_t fileSize);
// Walks every frame of [start, end) of the file for the exact length and the
// end of the audio; non-zero on success.
int mp3decInfoScan(Mp3DecInfo* info, FILE* file, int64_t start, int64_t end);
const Mp3DecInfoRecord* mp3decInfoGetInfo(Mp3DecInfo* info);
// File offset of the frame that holds the given time.
int64_t mp3decInfoSeekPointByTime(Mp3DecInfo* info, int32_t milliseconds);
Mp3DecStatus mp3decInfoClose(Mp3DecInfo* info);

Mp3DecStatus mp3decOpen(Mp3Dec** decoder, int32_t reserved1, int32_t reserved2, int32_t reserved3);
// Fixes the output to the rate and channels of the description, and whether
// the encoder's delay and padding are trimmed.
Mp3DecStatus mp3decConfigure(Mp3Dec* decoder, const Mp3DecInfoRecord* info);
Mp3DecStatus mp3decGetInputFree(Mp3Dec* decoder, int32_t* free);
Mp3DecStatus mp3decFill(Mp3Dec* decoder, const uint8_t* bytes, int32_t count, int32_t* used);
Mp3DecStatus mp3decSetInputEof(Mp3Dec* decoder);
// Decodes into pcm (at most pcmSize bytes). MP3DEC_OK with 0 bytes asks for
// more input; MP3DEC_END_OF_STREAM once all input was decoded.
Mp3DecStatus mp3decDecode(Mp3Dec* decoder, uint8_t* pcm, int32_t pcmSize, int32_t* pcmBytes);
int mp3decIsEof(Mp3Dec* decoder);
// Bit rate, channels and rate of the frames being decoded (zeros before the first).
const Mp3DecInfoRecord* mp3decGetStreamInfo(Mp3Dec* decoder);
Mp3DecStatus mp3decGetInputLeft(Mp3Dec* decoder, int32_t* left);
// Forgets buffered input and output; decoding starts again at input offset 0.
Mp3DecStatus mp3decReset(Mp3Dec* decoder);
// Positions at a decoded sample (per channel); *inputOffset is where, counted
// from the first byte ever handed over, the input must continue.
Mp3DecStatus mp3decSeekSample(Mp3Dec* decoder, int64_t sample, int64_t* inputOffset);
Mp3DecStatus mp3decClose(Mp3Dec* decoder);
