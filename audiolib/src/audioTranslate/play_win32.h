// The playback device record, private to the library (its tests look inside).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound/WaveDevice.h"
#include "sndxioPrivate.h"

constexpr int QL_PLAY_MAX_BUFFERS = 16;

// One device buffer: its data block and the header the sound device sees.
struct AudioObjectPlayBuffer {
    uint8_t* data;
    sound::WaveBuffer header;
    bool prepared; // handed to the device since it was last emptied
    // Where the buffer stands, once written: its frames in the device's count
    // and the source frames its block was made from (a slowed or hurried
    // block plays more or fewer frames than it read).
    bool mapped;
    uint64_t deviceStart;
    uint64_t deviceFrames;
    int64_t sourceStart;
    int64_t sourceFrames;
};

struct AudioObjectPlayDevice {
    AudioObjectPlayBuffer buffers[QL_PLAY_MAX_BUFFERS];
    sound::WaveFormat waveFormat; // the device format
    AudioObject* source; // the stream being played
    int32_t* conversion; // block read from the source, room for the playback routine
    int64_t conversionCapacity; // samples
    int64_t samplesPerBuffer; // read size of one buffer, in samples
    int64_t samplesQueued; // input samples taken from the source since the start
    int64_t endSamples; // samples to play
    AudioObjectPlayCompletion completion;
    void* userData;
    int buffersInUse; // buffers filled at the start
    int bufferCount; // buffers this device uses
    uint32_t dataBytes; // size of each data block: four nominal buffers
    bool flag24to16; // a 3-byte source is played as 16-bit
    bool setUp;
    bool started;
    bool atEnd;
    bool open;
    bool primed; // an earlier start wrote the buffers
    bool failed; // the device refused a buffer; playback stopped
    bool keepReading; // copy of the source's flag at the start
    std::unique_ptr<sound::OutputDevice> waveOut;
    uint32_t startTime; // tick when the buffers were first written
    int64_t nextSourceFrame; // source frame the next block is read from
    int64_t blockSourceFrames; // source frames of the block last read
    uint64_t framesWritten; // device frames written since the start or the last reset
    AudioObjectPlayCallback routine;
};

// The buffer settings of devices opened from now on.
int AudioObjectPlayGetBufferCount();
int AudioObjectPlayGetBufferMs();
