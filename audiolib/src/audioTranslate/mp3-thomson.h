// The MP3 routines the stream core calls: detection's probe, seeking by time,
// rewinding, and releasing the decoder and encoder a stream owns.
#pragma once

#include "sndxioPrivate.h"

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
