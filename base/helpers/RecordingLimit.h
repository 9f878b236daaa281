// The test that ends a recording at the size or length a recorded file may reach.
// The view calls it from the recording poll with its main recorder's format.
#pragma once

#include <cstdint>

struct RecordingLimitInput {
    double sampleRate = 0; // of the main recorder's file
    int channels = 0;
    int bytesPerSample = 0;
    int recordingType = 0; // the current recording type
    int mp3BitRate = 0; // bit/s, used by the MP3-family types
};

// 1 when a recording of this length (seconds) has reached the limit, else 0.
int RecordingLimitReached(double seconds, const RecordingLimitInput& in);
