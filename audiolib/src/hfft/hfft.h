// Real FFT of power-of-two size in the halfcomplex layout: after the forward
// transform data[k] holds the real part of bin k (0 <= k <= n/2) and data[n-k]
// its imaginary part (1 <= k < n/2). Forward uses exp(-i...), no scaling; the
// inverse takes the same layout and scales by 1/n.
#pragma once

#include <cstdint>

// Every array of a plan starts on a 64-byte boundary.
struct AudioObjectHfft {
    int32_t n; // transform size, a power of two (at least 2)
    int32_t* bitReverse; // n/2 entries: bit-reversed index of the half-size complex pass
    double* cosTable; // cos(2 pi i / n), i < n
    double* sinTable; // sin(2 pi i / n), i < n
    double* scratch; // n values: the real parts of the half-size complex pass, then its imaginary parts
    double* unpacked; // n values: the inverse's half-size complex input in natural order, laid out as scratch
                      // (from n = 32 on only its first four points: the rest is made while gathering)
    // Per twiddled radix-4 step of quarter span L, 6L values: cos and -sin
    // of 2 pi k / 4L, of twice and of three times that angle, k < L; then,
    // when a radix-2 step ends the pass, cos and -sin of 2 pi k / (n/2),
    // k < n/4.
    double* stageTwiddles;
};

// A plan for size n; null when n is not a power of two of at least 2, or when
// memory runs out.
AudioObjectHfft* AudioObjectHfftNew(int32_t n);
void AudioObjectHfftFree(AudioObjectHfft* plan);
void AudioObjectHfftForward(double* data, AudioObjectHfft* plan);
void AudioObjectHfftInverse(double* data, AudioObjectHfft* plan);
