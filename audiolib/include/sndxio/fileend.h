// The underlying file of a file stream, apart from the stream's own position:
// for the writers that append to a file whose header they have just finished
// and for the MP3 family, whose frame position is the decoder's.
#pragma once

#include "sndxio/stream.h"

// Positions a file stream's underlying file at its last byte: QL_SUCCESS, or
// QL_FAILURE (kept as the stream's error) when that cannot be done or the
// stream has no file.
int AudioObjectSeekFileEnd(AudioObject* stream);
