// Real FFT: the n real values are taken as n/2 complex values (even samples
// real, odd samples imaginary), transformed by an in-place radix-2 complex FFT
// and separated into the spectrum of the real sequence. The inverse runs the
// same steps backwards.
#include "hfft/hfft.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

bool IsPowerOfTwo(int32_t n)
{
    return n >= 2 && (n & (n - 1)) == 0;
}

// In-place complex FFT of m = n/2 points held as interleaved (re, im) pairs.
// sign -1 is the forward transform, +1 the unscaled backward one. Twiddles
// for a span of len points are every (n / len)-th entry of the plan's table.
void ComplexPass(double* z, const AudioObjectHfft* plan, double sign)
{
    const int32_t m = plan->n / 2;
    for (int32_t i = 0; i < m; ++i) {
        const int32_t j = plan->bitReverse[i];
        if (j > i) {
            std::swap(z[2 * i], z[2 * j]);
            std::swap(z[2 * i + 1], z[2 * j + 1]);
        }
    }
    // First two stages as one radix-4 step when possible, then radix 2.
    int32_t len = 2;
    if (m >= 4) {
        for (int32_t i = 0; i < m; i += 4) {
            double* p = z + 2 * i;
            const double ar = p[0] + p[2], ai = p[1] + p[3];
            const double br = p[0] - p[2], bi = p[1] - p[3];
            const double cr = p[4] + p[6], ci = p[5] + p[7];
            const double dr = p[4] - p[6], di = p[5] - p[7];
            // d times exp(sign * i pi / 2)
            const double er = -sign * di, ei = sign * dr;
            p[0] = ar + cr;
            p[1] = ai + ci;
            p[4] = ar - cr;
            p[5] = ai - ci;
            p[2] = br + er;
            p[3] = bi + ei;
            p[6] = br - er;
            p[7] = bi - ei;
        }
        len = 8;
    } else if (m == 2) {
        const double r0 = z[0], i0 = z[1];
        z[0] = r0 + z[2];
        z[1] = i0 + z[3];
        z[2] = r0 - z[2];
        z[3] = i0 - z[3];
        return;
    } else {
        return; // m == 1: nothing to do
    }
    // The twiddles of each stage lie side by side: the stage of span len
    // starts at pair len/2 - 4 (the first such stage has span 8).
    for (; len <= m; len *= 2) {
        const int32_t half = len / 2;
        const double* w = plan->stageTwiddles + 2 * (half - 4);
        for (int32_t start = 0; start < m; start += len) {
            double* a = z + 2 * start;
            double* b = a + 2 * half;
            for (int32_t k = 0; k < half; ++k) {
                const double wr = w[2 * k];
                const double wi = sign * w[2 * k + 1];
                const double tr = b[2 * k] * wr - b[2 * k + 1] * wi;
                const double ti = b[2 * k] * wi + b[2 * k + 1] * wr;
                b[2 * k] = a[2 * k] - tr;
                b[2 * k + 1] = a[2 * k + 1] - ti;
                a[2 * k] += tr;
                a[2 * k + 1] += ti;
            }
        }
    }
}

} // namespace

AudioObjectHfft* AudioObjectHfftNew(int32_t n)
{
    if (!IsPowerOfTwo(n))
        return nullptr;
    auto* plan = static_cast<AudioObjectHfft*>(std::calloc(1, sizeof(AudioObjectHfft)));
    if (!plan)
        return nullptr;
    plan->n = n;
    plan->bitReverse = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (n / 2)));
    plan->cosTable = static_cast<double*>(std::malloc(sizeof(double) * n));
    plan->sinTable = static_cast<double*>(std::malloc(sizeof(double) * n));
    plan->scratch = static_cast<double*>(std::malloc(sizeof(double) * n));
    plan->stageTwiddles = static_cast<double*>(std::malloc(sizeof(double) * n));
    if (!plan->bitReverse || !plan->cosTable || !plan->sinTable || !plan->scratch || !plan->stageTwiddles) {
        AudioObjectHfftFree(plan);
        return nullptr;
    }
    const int32_t m = n / 2;
    int bits = 0;
    while ((1 << bits) < m)
        ++bits;
    for (int32_t i = 0; i < m; ++i) {
        int32_t r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        plan->bitReverse[i] = r;
    }
    for (int32_t i = 0; i < n; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / n;
        plan->cosTable[i] = std::cos(angle);
        plan->sinTable[i] = std::sin(angle);
    }
    for (int32_t len = 8; len <= m; len *= 2) {
        double* w = plan->stageTwiddles + 2 * (len / 2 - 4);
        for (int32_t k = 0; k < len / 2; ++k) {
            w[2 * k] = plan->cosTable[k * (n / len)];
            w[2 * k + 1] = plan->sinTable[k * (n / len)];
        }
    }
    return plan;
}

void AudioObjectHfftFree(AudioObjectHfft* plan)
{
    if (!plan)
        return;
    std::free(plan->bitReverse);
    std::free(plan->cosTable);
    std::free(plan->sinTable);
    std::free(plan->scratch);
    std::free(plan->stageTwiddles);
    std::free(plan);
}

void AudioObjectHfftForward(double* data, AudioObjectHfft* plan)
{
    const int32_t n = plan->n;
    const int32_t m = n / 2;
    ComplexPass(data, plan, -1.0);
    // z = e + i o, with e and o the transforms of the even and odd samples:
    // X[k] = E[k] + W^k O[k], W = exp(-2 pi i / n).
    double* out = plan->scratch;
    out[0] = data[0] + data[1];
    out[m] = data[0] - data[1];
    for (int32_t k = 1; k <= m / 2; ++k) {
        const int32_t j = m - k;
        const double zr = data[2 * k], zi = data[2 * k + 1];
        const double yr = data[2 * j], yi = data[2 * j + 1];
        const double er = 0.5 * (zr + yr), ei = 0.5 * (zi - yi);
        const double orr = 0.5 * (zi + yi), oi = -0.5 * (zr - yr);
        const double wr = plan->cosTable[k], wi = -plan->sinTable[k];
        const double tr = orr * wr - oi * wi, ti = orr * wi + oi * wr;
        out[k] = er + tr;
        out[n - k] = ei + ti;
        if (j != k) {
            // X[j] = conj(E[k]) + W^j conj(O[k]); W^j = -conj(W^k)
            out[j] = er - tr;
            out[n - j] = -ei + ti;
        }
    }
    for (int32_t i = 0; i < n; ++i)
        data[i] = out[i];
}

void AudioObjectHfftInverse(double* data, AudioObjectHfft* plan)
{
    const int32_t n = plan->n;
    const int32_t m = n / 2;
    double* z = plan->scratch;
    // E[k] = (X[k] + conj(X[m-k])) / 2, O[k] = (X[k] - conj(X[m-k])) W^-k / 2,
    // Z[k] = E[k] + i O[k]; the halving and 1/m make the overall scale 1/n.
    const double scale = 1.0 / n;
    z[0] = (data[0] + data[m]) * scale;
    z[1] = (data[0] - data[m]) * scale;
    for (int32_t k = 1; k <= m / 2; ++k) {
        const int32_t j = m - k;
        const double xr = data[k], xi = data[n - k];
        const double yr = data[j], yi = (j == m) ? 0.0 : data[n - j];
        const double er = xr + yr, ei = xi - yi;
        const double dr = xr - yr, di = xi + yi;
        const double wr = plan->cosTable[k], wi = plan->sinTable[k];
        const double orr = dr * wr - di * wi, oi = dr * wi + di * wr;
        z[2 * k] = (er - oi) * scale;
        z[2 * k + 1] = (ei + orr) * scale;
        if (j != k) {
            // Z[j] = conj(E[k]) + i conj(O[k]) W^... by symmetry
            z[2 * j] = (er + oi) * scale;
            z[2 * j + 1] = (-ei + orr) * scale;
        }
    }
    for (int32_t i = 0; i < n; ++i)
        data[i] = z[i];
    ComplexPass(data, plan, 1.0);
}
