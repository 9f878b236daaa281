// Helper shared by the AIFF, AU, IRCAM and raw handlers: the size of a
// stream's file.
#include <sys/stat.h>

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
