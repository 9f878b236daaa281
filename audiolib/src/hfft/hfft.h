// Real FFT of power-of-two size in the halfcomplex layout: after the forward
// transform data[k] holds the real part of bin k (0 <= k <= n/2) and data[n-k]
// its imaginary part (1 <= k < n/2). Forward uses exp(-i...), no scaling; the
// inverse takes the same layout and scales by 1/n.
#pragma once

#include <cstdint>

struct AudioObjectHfft {
    int32_t n; // transform size, a power of two (at least 2)
    int32_t* bitReverse; // n/2 entries: bit-reversed index of the half-size complex pass
    double* cosTable; // cos(2 pi i / n), i < n
    double* sinTable; // sin(2 pi i / n), i < n
    double* scratch; // n values used while unpacking
    double* stageTwiddles; // per radix-2 stage of span len: len/2 pairs (cos, sin) of 2 pi k / len
};

// A plan for size n; null when n is not a power of two of at least 2, or when
// memory runs out.
AudioObjectHfft* AudioObjectHfftNew(int32_t n);
void AudioObjectHfftFree(AudioObjectHfft* plan);
void AudioObjectHfftForward(double* data, AudioObjectHfft* plan);
void AudioObjectHfftInverse(double* data, AudioObjectHfft* plan);
