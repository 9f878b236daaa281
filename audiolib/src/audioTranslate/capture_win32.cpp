// The capture device. Until a sound device is available, opening one fails
// with a hardware error and the other routines have no device to work on.
#include "capture_win32.h"

int AudioObjectCaptureOpen(
    AudioObjectCaptureDevice** device, const AudioObjectFormat* format, float minSeconds, int card)
{
    (void)format;
    (void)minSeconds;
    (void)card;
    if (device)
        *device = nullptr;
    return QL_HARDWARE_ERROR;
}

int AudioObjectCaptureCollect(AudioObjectCaptureDevice* device, AudioObject** block, int* overflow)
{
    (void)device;
    if (block)
        *block = nullptr;
    if (overflow)
        *overflow = 0;
    return QL_CALLER_ERROR;
}

int AudioObjectCaptureStop(AudioObjectCaptureDevice* device)
{
    (void)device;
    return QL_CALLER_ERROR;
}

int AudioObjectCaptureClose(AudioObjectCaptureDevice* device)
{
    (void)device;
    return QL_SUCCESS;
}
