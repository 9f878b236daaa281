// The audio stream and signal-processing library: the one header its callers
// include. Free functions on the opaque AudioObject stream handle; every
// operation returns an int code (0 success) and most leave it in the stream.
#pragma once

#include "sndxio/stream.h"     // stream handle, kinds, codes, formats, reading, seeking
#include "sndxio/memory.h"     // memory streams, pointer list, allocation wrappers
#include "sndxio/copy.h"       // writing, copying, converting, appending
#include "sndxio/resample.h"   // sample-rate converter
#include "sndxio/capture.h"    // capture device
#include "sndxio/play.h"       // playback device
#include "sndxio/dsp.h"        // mixing, gain, DC removal, filter, limiter, AGC
#include "sndxio/pitchtime.h"  // pitch and time scaler
#include "sndxio/mp3.h"        // MP3 reading and writing, encoder interface
#include "sndxio/handles.h"    // owning handles: stream, format, converter state, encoder, descriptor
