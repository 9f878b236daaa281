// MP3 reading through the decoder: until the decoder is linked in, no file is
// taken for MPEG audio and MP3 streams cannot be sought.
#include "mp3-thomson.h"

int AudioObjectMp3Probe(AudioObject* stream)
{
    (void)stream;
    return QL_UNSUPPORTED_FORMAT;
}

int AudioObjectMp3Seek(AudioObject* stream, double seconds, int relative)
{
    (void)seconds;
    (void)relative;
    if (!stream)
        return QL_NULL_POINTER;
    return stream->error = QL_CALLER_ERROR;
}

int AudioObjectMp3Reset(AudioObject* stream)
{
    (void)stream;
    return QL_SUCCESS;
}

void AudioObjectMp3FreeCodecs(AudioObject* stream)
{
    (void)stream;
}
