// ADPCM decoders for the AU reader: G.721 (32 kbit/s, 4-bit codes) and G.723
// (24 kbit/s, 3-bit codes; 40 kbit/s, 5-bit codes), giving 16-bit linear samples.
#pragma once

#include <cstdint>

// Decoder state of one ADPCM channel; reset with AudioObjectG72xInitState.
// Every field is held in the width the fixed-point algorithm gives it, so
// that its wrap-around is the algorithm's own.
struct AudioObjectG72xState {
    int32_t yl; // locked quantizer scale factor (19 bits)
    int16_t yu; // unlocked quantizer scale factor
    int16_t dms; // short-term average of F(I)
    int16_t dml; // long-term average of F(I)
    int16_t ap; // speed control
    int16_t a[2]; // pole predictor coefficients
    int16_t b[6]; // zero predictor coefficients
    int16_t pk[2]; // signs of the last two partial signal estimates
    int16_t dq[6]; // last six quantized differences, 11-bit floating form
    int16_t sr[2]; // last two reconstructed signals, 11-bit floating form
    int16_t td; // tone detected
};

// The output coding asked of a decoder; only 16-bit linear samples are needed.
enum AudioObjectG72xCoding : int32_t {
    QL_G72X_LINEAR16 = 3,
};

void AudioObjectG72xInitState(AudioObjectG72xState* state);

// Each takes one code (the low 4, 3 or 5 bits are used) and returns the next
// output sample.
int AudioObjectG721Decode(int code, AudioObjectG72xCoding coding, AudioObjectG72xState* state);
int AudioObjectG723Decode24(int code, AudioObjectG72xCoding coding, AudioObjectG72xState* state);
int AudioObjectG723Decode40(int code, AudioObjectG72xCoding coding, AudioObjectG72xState* state);
