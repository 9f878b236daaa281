// The pitch and time scaler.
// Included through sndxio.h; not to be included on its own.
#pragma once

#include "sndxio/stream.h"
