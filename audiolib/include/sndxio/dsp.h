// Processing blocks: mixing, gain, DC removal, filter buffer, peak limiter and automatic gain control.
// Included through sndxio.h; not to be included on its own.
#pragma once

#include "sndxio/stream.h"
