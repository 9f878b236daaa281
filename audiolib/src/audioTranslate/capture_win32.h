// The capture device routines a capture stream calls: open, collect the
// completed buffers, stop and close.
#pragma once

#include "sndxioPrivate.h"

// Opens capture device `card` (100000: the default device) for the format,
// with at least minSeconds of total buffering; *device receives the device.
int AudioObjectCaptureOpen(
    AudioObjectCaptureDevice** device, const AudioObjectFormat* format, float minSeconds, int card);
// Gathers the completed buffers into a new memory read stream (*block, whose
// buffer count says how many buffers it holds); *overflow is set when every
// queued buffer had completed.
int AudioObjectCaptureCollect(AudioObjectCaptureDevice* device, AudioObject** block, int* overflow);
// Stops a running device; its buffers stay allocated for a later start.
int AudioObjectCaptureStop(AudioObjectCaptureDevice* device);
// Closes the device and frees it.
int AudioObjectCaptureClose(AudioObjectCaptureDevice* device);
