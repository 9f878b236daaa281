// MP3 reading and writing and the MP3 encoder interface.
// Included through sndxio.h; not to be included on its own.
#pragma once

#include "sndxio/stream.h"
