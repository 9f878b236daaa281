// Gain block: multiplies by a gain and keeps the result under the ceiling
// with the peak limiter.
#include "qldsp/blockFrame.h"
#include "utils/qlSimd.h"

namespace {

// The samples times the gain, truncated, shifted down to 24 bits (rounding
// toward minus infinity) and saturated. A second copy for processors with
// 256-bit vectors is chosen at run time: truncation and floor are exact, so
// the results are the same.
QL_WIDE_CLONES void Scale(int32_t* s, int64_t count, double g)
{
    for (int64_t i = 0; i < count; ++i) {
        const double p = std::trunc(g * s[i]);
        s[i] = qldsp::SaturateToInt32(std::floor(p / 256.0));
    }
}

} // namespace

int AudioObjectGainBuf(
    AudioObject* in, AudioObject* out, float gain, AudioObjectGainState** state, int lastCall)
{
    int channels = 0;
    if (const int code = qldsp::PrepareStates(in, out, state, &channels))
        return code;
    if (!*state && !(*state = qldsp::NewStateArray<AudioObjectGainState>(channels)))
        return QL_OUT_OF_MEMORY;
    AudioObjectGainState* states = *state;
    // The product is formed wide: a gain above 1 may take it past the 32-bit
    // range, and the limiter brings it back under the ceiling.
    const double g = gain;
    int64_t written = 0;
    const int code = qldsp::RunLimitedBlocks(
        in, out, states, channels, lastCall, in, &written, [g, channels](int32_t* s, int64_t frames) { Scale(s, frames * channels, g); });
    for (int c = 0; c < channels; ++c)
        states[c].samplesWritten += written;
    return code;
}
