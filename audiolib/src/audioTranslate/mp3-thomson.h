// The MP3 handler: reading through the decoder interface, writing through the
// encoder interface, and the routines the stream core calls (detection's
// probe, seeking by time, rewinding, releasing the decoder and encoder).
#pragma once

#include <cstdint>
#include <cstdio>

#include "sndxioPrivate.h"

struct Mp3Enc;

// Opens the decoder when the stream has none and asks whether the file holds
// MPEG audio: 0 when it does, 9 when it does not, or the decoder's own code.
int AudioObjectMp3Probe(AudioObject* stream);
// Seeks an MP3 stream to a time in seconds (relative to the current position
// when relative is set).
int AudioObjectMp3Seek(AudioObject* stream, double seconds, int relative);
// Puts the decoder back at the start of the file after a seek to frame 0.
int AudioObjectMp3Reset(AudioObject* stream);
// Frees the decoder and the encoder the stream owns and clears both pointers.
void AudioObjectMp3FreeCodecs(AudioObject* stream);

// The decoder state of a stream: allocated and opened (2, 23 or the decoder's
// mapped status on failure), and closed.
int AudioObjectMp3DecoderOpen(AudioObjectMp3Decoder** decoder);
int AudioObjectMp3DecoderClose(AudioObjectMp3Decoder* decoder);

// An encoder for the rate, channels and bit rate (all list entries of that bit
// rate are chosen, the last one staying); null when the encoder refuses them.
// With infoTag the first frame is kept for the Info tag.
Mp3Enc* AudioObjectMp3EncoderCreate(int rate, int channels, int bitRate, bool infoTag);
void AudioObjectMp3EncoderFree(Mp3Enc* encoder);
// Audio frames an encoder gave, and the end padding of its last frame (in
// samples) once it is finished.
int64_t AudioObjectMp3EncoderFrames(Mp3Enc* encoder);
int AudioObjectMp3EncoderPadding(Mp3Enc* encoder);

// Where the audio of a file of this size ends: the start of the embedded notes
// block at its end when there is one, else the size. *blockBytes (when given)
// is the block's length, 0 without one.
int64_t AudioObjectMp3AudioLimit(FILE* file, int64_t fileSize, int64_t* blockBytes);
