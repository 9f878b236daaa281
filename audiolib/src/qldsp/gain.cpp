// Gain block: multiplies by a gain and keeps the result under the ceiling
// with the peak limiter.
#include "qldsp/blockFrame.h"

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
        in, out, states, channels, lastCall, in, &written, [g, channels](int32_t* s, int64_t frames) {
            for (int64_t i = 0; i < frames * channels; ++i) {
                const double p = std::trunc(g * s[i]);
                s[i] = qldsp::SaturateToInt32(std::floor(p / 256.0));
            }
        });
    for (int c = 0; c < channels; ++c)
        states[c].samplesWritten += written;
    return code;
}
