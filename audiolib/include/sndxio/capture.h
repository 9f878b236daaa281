// Capture streams on a sound device: buffer settings and the start. A capture
// stream is made by AudioObjectOpenCapture and read with AudioObjectRead.
// Included through sndxio.h; not to be included on its own.
#pragma once

#include "sndxio/stream.h"

// Length in seconds (default 0.25) and count (default 16, at most 80) of the
// device buffers of capture streams opened afterwards.
void AudioObjectCaptureSetBuffers(float seconds, int count);
// Queues every buffer and starts the device.
int AudioObjectStartCapture(AudioObject* stream);
