// MPEG audio Layer III frames: header parsing, the Xing/Info tag that may stand
// in the first frame, and a scan of a whole file region for its frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct Mp3FrameHeader {
    int version; // 1 (MPEG-1), 2 (MPEG-2) or 25 (MPEG-2.5)
    int sampleRate; // Hz
    int channels; // 1 or 2
    int bitRate; // bit/s
    int frameBytes; // whole frame, header included
    int samplesPerFrame; // per channel: 1152 or 576
    int sideInfoBytes;
};

// Parses four header bytes. Only Layer III with a fixed bit rate is accepted.
bool Mp3ParseFrameHeader(const uint8_t* bytes, Mp3FrameHeader* out);

// True when the frames at a and b may follow one another in one stream.
bool Mp3SameStream(const Mp3FrameHeader& a, const Mp3FrameHeader& b);

// The Xing/Info tag of a first frame, with the encoder's delay and padding.
struct Mp3InfoTag {
    bool present;
    bool hasFrames;
    bool hasEncoderInfo; // the extension after the Xing fields, with delay and padding
    uint32_t frames; // audio frames, the tag frame not counted
    uint32_t bytes;
    int delay;
    int padding;
    int framesOffset; // offsets inside the frame of the fields we rewrite; -1 when absent
    int bytesOffset;
    int extensionOffset;
};

// Reads the tag of the frame in bytes[0..count) when there is one.
bool Mp3ParseInfoTag(const uint8_t* frame, size_t count, const Mp3FrameHeader& header, Mp3InfoTag* out);

// Rewrites the frame count, byte count and end padding of a tag frame in place
// and recomputes the extension's checksum. False when the frame carries no tag.
bool Mp3PatchInfoTag(
    uint8_t* frame, size_t count, const Mp3FrameHeader& header, uint32_t frames, uint32_t bytes, int padding);

// Length of the ID3v2 tag that begins bytes[0..count) (header, body and
// footer), 0 when none does. Taggers put one before the first frame.
int64_t Mp3Id3v2Length(const uint8_t* bytes, size_t count);

// Searches bytes[0..count) from its start, up to searchLimit bytes in, for the
// first frame that begins a chain of `needed` frames. A chain shorter than that
// is accepted only when it ends exactly at count and atEnd is set (a very short
// file). Returns the offset or -1.
int64_t Mp3FindFrameChain(const uint8_t* bytes, size_t count, size_t searchLimit, int needed, bool atEnd);

// Everything a scan of the region [start, end) of a file finds.
struct Mp3Scan {
    int64_t firstFrame; // offset of the first frame (the tag frame when there is one)
    int64_t audioStart; // offset of the first audio frame
    int64_t audioEnd; // offset just after the last complete frame
    int64_t frames; // complete audio frames (the tag frame not counted)
    int64_t samples; // decoded samples per channel
    bool gapless; // delay and padding of the tag apply (they match the frames found)
    Mp3FrameHeader header; // of the first audio frame
    Mp3InfoTag tag;
    int tagFrameBytes; // 0 without a tag frame
    int64_t audioBytes; // bytes of the audio frames
    bool constantBitRate; // every audio frame has the bit rate of the first
};

// Walks the frames of [start, end): finds the first chain (junk of up to 8192
// bytes before it is skipped), then follows frame by frame, resynchronising over
// damaged stretches. False when no MPEG audio is found or the file cannot be read.
bool Mp3ScanFile(FILE* file, int64_t start, int64_t end, Mp3Scan* out);

// Consecutive valid frame headers needed before data count as MPEG audio.
constexpr int MP3_CHAIN_FRAMES = 3;
