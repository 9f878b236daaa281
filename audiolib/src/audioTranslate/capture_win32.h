// The capture device behind a capture stream, and the routines the stream
// calls: open, collect the completed buffers, stop and close.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound/WaveDevice.h"
#include "sndxioPrivate.h"

constexpr int QL_CAPTURE_MAX_BUFFERS = 80;

struct AudioObjectCaptureDevice {
    uint8_t* data[QL_CAPTURE_MAX_BUFFERS]; // each buffer's samples
    sound::WaveBuffer headers[QL_CAPTURE_MAX_BUFFERS];
    bool prepared[QL_CAPTURE_MAX_BUFFERS];
    int bufferCount; // buffers allocated
    sound::WaveFormat waveFormat; // the device format
    AudioObjectFormat* format; // owned copy of the stream's format
    uint32_t bufferBytes; // size of every buffer
    bool setUp;
    bool running;
    bool open;
    int buffersQueued; // buffers handed to the device at the start
    bool overflow; // samples were lost since the last collection
    bool failed; // the device refused a buffer: it has broken down
    int nextBuffer; // ring index of the buffer expected next
    std::unique_ptr<sound::InputDevice> waveIn;
};

// The sound device's format tag for a sample style; -1 for a style no device takes.
int AudioObjectDeviceTag(int style);

// The buffer settings of devices opened from now on.
float AudioObjectCaptureGetBufferSeconds();
int AudioObjectCaptureGetBufferCount();

// Opens capture device `card` (100000: the default device) for the format,
// with at least minSeconds of total buffering; *device receives the device.
int AudioObjectCaptureOpen(
    AudioObjectCaptureDevice** device, const AudioObjectFormat* format, float minSeconds, int card);
// Gathers the completed buffers into a new memory read stream (*block, whose
// buffer count says how many buffers it holds); *overflow is set when samples
// were lost because the device had no free buffer. A device that refuses a
// buffer back still hands out what it recorded; every later collection
// reports the failure.
int AudioObjectCaptureCollect(AudioObjectCaptureDevice* device, AudioObject** block, int* overflow);
// Stops a running device; its buffers stay allocated for a later start.
int AudioObjectCaptureStop(AudioObjectCaptureDevice* device);
// Closes the device and frees it.
int AudioObjectCaptureClose(AudioObjectCaptureDevice* device);
