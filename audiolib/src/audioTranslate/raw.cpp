// The raw handler's sample reader: headerless samples in the format the
// caller set, from the data offset to the end of the file.
#include "formatHandlers.h"

int64_t AudioObjectRawReadSamples(AudioObject* stream, int32_t* buffer, int64_t count)
{
    if (!stream || !stream->format)
        return 0;
    // No header states a length: the file's size does.
    const int bytesPerSample = stream->format->bytesPerSample;
    const int64_t fileSize = AudioObjectFileSize(stream);
    if (bytesPerSample > 0 && fileSize >= 0) {
        const int64_t available = (fileSize - static_cast<int64_t>(stream->dataOffset)) / bytesPerSample;
        if (available > stream->totalSamples)
            stream->totalSamples = available;
    }
    return AudioObjectPcmRead(stream, buffer, count);
}
