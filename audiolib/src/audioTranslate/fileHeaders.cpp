// Helpers shared by the AIFF, AU, IRCAM and raw handlers: the size of a
// stream's file and the PCM writer bounded by a header's 32-bit size field.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "formatHandlers.h"

int64_t AudioObjectFileSize(AudioObject* stream)
{
    if (!stream || !stream->file)
        return -1;
    struct stat st;
    if (fstat(fileno(stream->file), &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_size);
}

int AudioObjectPcmWriteWithin(
    AudioObject* stream, const int32_t* buffer, int64_t count, uint64_t maxDataBytes)
{
    if (!stream || !stream->format)
        return AudioObjectSetError(stream, QL_INTERNAL_ERROR);
    const int64_t bytesPerSample = stream->format->bytesPerSample;
    if (count > 0 && bytesPerSample > 0) {
        const int64_t end = std::max(stream->totalSamples, stream->position + count);
        if (static_cast<uint64_t>(end) * static_cast<uint64_t>(bytesPerSample) > maxDataBytes)
            return AudioObjectSetError(stream, QL_FILE_IO_ERROR);
    }
    return AudioObjectPcmWrite(stream, buffer, count);
}
