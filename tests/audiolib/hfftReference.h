// The real FFT as it was before its speed-ups, kept as the reference the
// current transform must match to the last bit: the same butterflies in the
// same order, with its own plan (tables, twiddles, scratch), one portable copy.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace hfft_reference {

struct Plan {
    int32_t n;
    int32_t* bitReverse;
    double* cosTable;
    double* sinTable;
    double* scratch;
    double* unpacked;
    double* stageTwiddles;
};

inline void Free(Plan* plan);


inline bool IsPowerOfTwo(int32_t n)
{
    return n >= 2 && (n & (n - 1)) == 0;
}

inline int Log2(int32_t m)
{
    int bits = 0;
    while ((1 << bits) < m)
        ++bits;
    return bits;
}

// One group of radix-4 butterflies: four blocks of L points (real parts r,
// imaginary parts i) become one of 4L. The blocks never overlap, which the
// restrict qualifiers tell the compiler so that it handles two k at a time.
template <bool Inverse>
[[gnu::always_inline]] inline void Radix4Group(double* __restrict r0, double* __restrict i0,
    double* __restrict r1, double* __restrict i1, double* __restrict r2, double* __restrict i2,
    double* __restrict r3, double* __restrict i3, const double* __restrict w, int32_t L)
{
    const double* w1r = w;
    const double* w1i = w + L;
    const double* w2r = w + 2 * L;
    const double* w2i = w + 3 * L;
    const double* w3r = w + 4 * L;
    const double* w3i = w + 5 * L;
    for (int32_t k = 0; k < L; ++k) {
        // The stored twiddles are the forward ones; the inverse takes their
        // conjugates.
        const double a1 = Inverse ? -w2i[k] : w2i[k];
        const double a2 = Inverse ? -w1i[k] : w1i[k];
        const double a3 = Inverse ? -w3i[k] : w3i[k];
        const double t1r = r1[k] * w2r[k] - i1[k] * a1, t1i = r1[k] * a1 + i1[k] * w2r[k];
        const double t2r = r2[k] * w1r[k] - i2[k] * a2, t2i = r2[k] * a2 + i2[k] * w1r[k];
        const double t3r = r3[k] * w3r[k] - i3[k] * a3, t3i = r3[k] * a3 + i3[k] * w3r[k];
        const double u0r = r0[k] + t1r, u0i = i0[k] + t1i;
        const double u1r = r0[k] - t1r, u1i = i0[k] - t1i;
        const double v0r = t2r + t3r, v0i = t2i + t3i;
        const double v1r = t2r - t3r, v1i = t2i - t3i;
        // v1 times -i (forward) or +i (inverse)
        const double er = Inverse ? -v1i : v1i, ei = Inverse ? v1r : -v1r;
        r0[k] = u0r + v0r;
        i0[k] = u0i + v0i;
        r2[k] = u0r - v0r;
        i2[k] = u0i - v0i;
        r1[k] = u1r + er;
        i1[k] = u1i + ei;
        r3[k] = u1r - er;
        i3[k] = u1i - ei;
    }
}

// The last step when log2(m) is odd: the two halves (h points each) become
// one, with the twiddles of span 2h (cos, then -sin, h values each).
template <bool Inverse>
[[gnu::always_inline]] inline void Radix2Halves(double* __restrict ar, double* __restrict ai,
    double* __restrict br, double* __restrict bi, const double* __restrict w, int32_t h)
{
    for (int32_t k = 0; k < h; ++k) {
        const double wr = w[k], wi = Inverse ? -w[h + k] : w[h + k];
        const double tr = br[k] * wr - bi[k] * wi, ti = br[k] * wi + bi[k] * wr;
        br[k] = ar[k] - tr;
        bi[k] = ai[k] - ti;
        ar[k] += tr;
        ai[k] += ti;
    }
}

// The first, untwiddled radix-4 step on four points in bit-reversed order,
// z holding their real and imaginary parts in turn, stored at re[0..3] and
// im[0..3]. It is done while the points are gathered, saving a pass. T is a
// double or four of them.
template <bool Inverse, typename T> [[gnu::always_inline]] inline void FirstRadix4(const T* z, T* re, T* im)
{
    const T &z0r = z[0], &z0i = z[1], &z1r = z[2], &z1i = z[3];
    const T &z2r = z[4], &z2i = z[5], &z3r = z[6], &z3i = z[7];
    const T ar = z0r + z1r, ai = z0i + z1i;
    const T br = z0r - z1r, bi = z0i - z1i;
    const T cr = z2r + z3r, ci = z2i + z3i;
    const T dr = z2r - z3r, di = z2i - z3i;
    // d times -i (forward) or +i (inverse)
    T er, ei;
    if constexpr (Inverse) {
        er = -di;
        ei = dr;
    } else {
        er = di;
        ei = -dr;
    }
    re[0] = ar + cr;
    im[0] = ai + ci;
    re[2] = ar - cr;
    im[2] = ai - ci;
    re[1] = br + er;
    im[1] = bi + ei;
    re[3] = br - er;
    im[3] = bi - ei;
}

// Four doubles handled as one value, so that the first step can take four
// groups at once (the compiler maps them to the widest vectors it may use).
using Vec4 = double __attribute__((vector_size(32)));

// The same at any double's alignment, for loads and stores.
using Vec4Unaligned = double __attribute__((vector_size(32), aligned(8), may_alias));

inline void Load4(const double* p, Vec4& v)
{
    v = *reinterpret_cast<const Vec4Unaligned*>(p);
}

inline void Store4(double* p, const Vec4& v)
{
    *reinterpret_cast<Vec4Unaligned*>(p) = v;
}

// Four complex points stored as real and imaginary part in turn from p.
inline void LoadPairs(const double* p, Vec4& r, Vec4& i)
{
    Vec4 a, b;
    Load4(p, a);
    Load4(p + 4, b);
    r = __builtin_shufflevector(a, b, 0, 2, 4, 6);
    i = __builtin_shufflevector(a, b, 1, 3, 5, 7);
}

// rows[j] holds output j of four groups; group l's four outputs go to
// out[at[l]] .. out[at[l] + 3].
inline void StoreTransposed(double* out, const Vec4* rows, const int32_t* at)
{
    const Vec4 t0 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 2, 6);
    const Vec4 t1 = __builtin_shufflevector(rows[0], rows[1], 1, 5, 3, 7);
    const Vec4 t2 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 2, 6);
    const Vec4 t3 = __builtin_shufflevector(rows[2], rows[3], 1, 5, 3, 7);
    Store4(out + at[0], __builtin_shufflevector(t0, t2, 0, 1, 4, 5));
    Store4(out + at[1], __builtin_shufflevector(t1, t3, 0, 1, 4, 5));
    Store4(out + at[2], __builtin_shufflevector(t0, t2, 2, 3, 6, 7));
    Store4(out + at[3], __builtin_shufflevector(t1, t3, 2, 3, 6, 7));
}

// The bit-reversed gather and the first radix-4 step of m points, q = m/4.
// The group stored at i (a multiple of 4) takes the points b, b + 2q, b + q
// and b + 3q with b = bitReverse[i] < q, and bitReverse[b] = i; so running
// over b reads the sources in order, four groups at a time. Point c is
// (real[c * step], imag[c * step]).
template <bool Inverse>
[[gnu::always_inline]] inline void FirstStep(const double* real, const double* imag, int step,
    double* __restrict re, double* __restrict im, const int32_t* bitReverse, int32_t m)
{
    const int32_t q = m / 4;
    int32_t b = 0;
    if (q % 4 == 0) {
        for (; b < q; b += 4) {
            Vec4 z[8];
            const int32_t from[4] = { b, b + 2 * q, b + q, b + 3 * q };
            for (int j = 0; j < 4; ++j) {
                if (step == 2) {
                    LoadPairs(real + 2 * from[j], z[2 * j], z[2 * j + 1]);
                } else {
                    Load4(real + from[j], z[2 * j]);
                    Load4(imag + from[j], z[2 * j + 1]);
                }
            }
            Vec4 r[4], i[4];
            FirstRadix4<Inverse>(z, r, i);
            StoreTransposed(re, r, bitReverse + b);
            StoreTransposed(im, i, bitReverse + b);
        }
    }
    for (; b < q; ++b) {
        const int32_t at = bitReverse[b];
        const int32_t from[4] = { b, b + 2 * q, b + q, b + 3 * q };
        double z[8];
        for (int j = 0; j < 4; ++j) {
            z[2 * j] = real[from[j] * step];
            z[2 * j + 1] = imag[from[j] * step];
        }
        FirstRadix4<Inverse>(z, re + at, im + at);
    }
}

// The inverse's radix-2 last step, writing the two halves straight out as
// real and imaginary part in turn: out[2k], out[2k+1] the point k. Its own
// function, with its own copies, so that the loop vectorises.
inline void Radix2HalvesOut(double* __restrict out, const double* __restrict ar,
    const double* __restrict ai, const double* __restrict br, const double* __restrict bi,
    const double* __restrict w, int32_t h)
{
    double* __restrict high = out + 2 * static_cast<ptrdiff_t>(h);
    for (ptrdiff_t k = 0; k < h; ++k) {
        const double wr = w[k], wi = -w[h + k];
        const double tr = br[k] * wr - bi[k] * wi, ti = br[k] * wi + bi[k] * wr;
        out[2 * k] = ar[k] + tr;
        out[2 * k + 1] = ai[k] + ti;
        high[2 * k] = ar[k] - tr;
        high[2 * k + 1] = ai[k] - ti;
    }
}

// out[2i] = re[i], out[2i+1] = im[i].
inline void Interleave(
    double* __restrict out, const double* __restrict re, const double* __restrict im, int32_t m)
{
    for (ptrdiff_t i = 0; i < m; ++i) {
        out[2 * i] = re[i];
        out[2 * i + 1] = im[i];
    }
}

// In-place complex FFT of m = n/2 points in bit-reversed order, real parts in
// re, imaginary parts in im, the first radix-4 step already done when m is at
// least 4 (FirstStep); the result comes out in natural order. Inverse runs
// the unscaled backward transform. Twiddled radix-4 steps, and a radix-2 step
// over the two halves when log2(m) is odd. With out given (the inverse), the
// result goes there as real and imaginary part in turn instead, the last
// step writing it when it is the radix-2 one.
template <bool Inverse>
[[gnu::always_inline]] inline void ComplexSteps(
    double* __restrict re, double* __restrict im, const Plan* plan, double* out = nullptr)
{
    const int32_t m = plan->n / 2;
    if (m < 2) {
        if (out)
            Interleave(out, re, im, m);
        return;
    }
    const double* w = plan->stageTwiddles;
    int32_t span = m >= 4 ? 4 : 1;
    for (int32_t L = 4; 4 * L <= m; L *= 4) {
        for (int32_t s = 0; s < m; s += 4 * L) {
            double* r = re + s;
            double* i = im + s;
            Radix4Group<Inverse>(r, i, r + L, i + L, r + 2 * L, i + 2 * L, r + 3 * L, i + 3 * L, w, L);
        }
        w += 6 * L;
        span = 4 * L;
    }
    if (span < m && out && Inverse)
        Radix2HalvesOut(out, re, im, re + m / 2, im + m / 2, w, m / 2);
    else if (span < m)
        Radix2Halves<Inverse>(re, im, re + m / 2, im + m / 2, w, m / 2);
    if (out && !(span < m && Inverse))
        Interleave(out, re, im, m);
}

// Bins 1..m/2-1 and m/2+1..m-1 of the real transform from the half-size
// complex one (re, im): z = e + i o, with e and o the transforms of the even
// and odd samples, X[k] = E[k] + W^k O[k], W = exp(-2 pi i / n), and from the
// same values X[m-k] = conj(E[k]) + W^(m-k) conj(O[k]), W^(m-k) = -conj(W^k).
// The four outputs of a k lie in four separate quarters of data. Its own
// function, with its own copies, so that the loop vectorises.
inline void SplitSpectrum(double* data, const double* __restrict re, const double* __restrict im,
    const double* __restrict cosT, const double* __restrict sinT, int32_t n)
{
    const int32_t m = n / 2;
    double* __restrict lowRe = data; // bin k
    double* __restrict highRe = data + m; // bin m-k at highRe[-k]
    double* __restrict lowIm = data + n; // bin k at lowIm[-k]
    double* __restrict highIm = data + m; // bin m-k at highIm[k]
    const double* __restrict reHigh = re + m;
    const double* __restrict imHigh = im + m;
    for (ptrdiff_t k = 1; k < m / 2; ++k) {
        const double zr = re[k], zi = im[k];
        const double yr = reHigh[-k], yi = imHigh[-k];
        const double er = 0.5 * (zr + yr), ei = 0.5 * (zi - yi);
        const double orr = 0.5 * (zi + yi), oi = -0.5 * (zr - yr);
        const double wr = cosT[k], wi = -sinT[k];
        const double tr = orr * wr - oi * wi, ti = orr * wi + oi * wr;
        lowRe[k] = er + tr;
        lowIm[-k] = ei + ti;
        highRe[-k] = er - tr;
        highIm[k] = -ei + ti;
    }
}

// The inverse's half-size complex input Z[k], k = 1..m-1, in natural order:
// from bins k and m-k, E[k] = (X[k] + conj(X[m-k])) / 2, O[k] = (X[k] -
// conj(X[m-k])) W^-k / 2, Z[k] = E[k] + i O[k], all times scale. Its own
// function, as SplitSpectrum.
inline void JoinSpectrum(double* __restrict zr, double* __restrict zi, const double* data,
    const double* __restrict cosT, const double* __restrict sinT, double scale, int32_t n)
{
    const int32_t m = n / 2;
    // Bin k from data[k] and data[n-k], bin m-k from data[m-k] and data[m+k].
    const double* __restrict xRe = data;
    const double* __restrict xIm = data + n;
    const double* __restrict yRe = data + m;
    const double* __restrict yIm = data + m;
    for (ptrdiff_t k = 1; k < m; ++k) {
        const double xr = xRe[k], xi = xIm[-k];
        const double yr = yRe[-k], yi = yIm[k];
        const double er = xr + yr, ei = xi - yi;
        const double dr = xr - yr, di = xi + yi;
        const double wr = cosT[k], wi = sinT[k];
        const double orr = dr * wr - di * wi, oi = dr * wi + di * wr;
        zr[k] = (er - oi) * scale;
        zi[k] = (ei + orr) * scale;
    }
}

// The whole forward transform. Copies for processors with 256- and 512-bit
// vectors are chosen at run time; they do the same operations on each point
// (no fused multiply-adds), so the results are the same.
inline void Forward(double* data, const Plan* plan)
{
    const int32_t n = plan->n;
    const int32_t m = n / 2;
    double* __restrict re = plan->scratch;
    double* __restrict im = plan->scratch + m;
    const int32_t* br = plan->bitReverse;
    if (m >= 4) {
        FirstStep<false>(data, data + 1, 2, re, im, br, m);
    } else {
        for (int32_t i = 0; i < m; ++i) {
            re[i] = data[2 * br[i]];
            im[i] = data[2 * br[i] + 1];
        }
    }
    ComplexSteps<false>(re, im, plan);
    // Bins 0 and m from z[0]; the others in pairs.
    data[0] = re[0] + im[0];
    data[m] = re[0] - im[0];
    SplitSpectrum(data, re, im, plan->cosTable, plan->sinTable, n);
    if (m >= 2) {
        // The middle bin m/2 is its own partner.
        const int32_t k = m / 2;
        const double zr = re[k], zi = im[k];
        const double er = 0.5 * (zr + zr), ei = 0.5 * (zi - zi);
        const double orr = 0.5 * (zi + zi), oi = -0.5 * (zr - zr);
        const double wr = plan->cosTable[k], wi = -plan->sinTable[k];
        data[k] = er + (orr * wr - oi * wi);
        data[n - k] = ei + (orr * wi + oi * wr);
    }
}

// The whole inverse transform; copies as for Forward.
inline void Inverse(double* data, const Plan* plan)
{
    const int32_t n = plan->n;
    const int32_t m = n / 2;
    double* __restrict re = plan->scratch;
    double* __restrict im = plan->scratch + m;
    double* __restrict zr = plan->unpacked;
    double* __restrict zi = plan->unpacked + m;
    const int32_t* br = plan->bitReverse;
    // The halving in E and O and the 1/m of the complex inverse make the
    // overall scale 1/n. All Z in natural order first, in a pass that
    // vectorises, then gathered in bit-reversed order.
    const double scale = 1.0 / n;
    zr[0] = (data[0] + data[m]) * scale;
    zi[0] = (data[0] - data[m]) * scale;
    JoinSpectrum(zr, zi, data, plan->cosTable, plan->sinTable, scale, n);
    if (m >= 4) {
        FirstStep<true>(zr, zi, 1, re, im, br, m);
    } else {
        for (int32_t i = 0; i < m; ++i) {
            re[i] = zr[br[i]];
            im[i] = zi[br[i]];
        }
    }
    ComplexSteps<true>(re, im, plan, data);
}

inline Plan* New(int32_t n)
{
    if (!IsPowerOfTwo(n))
        return nullptr;
    auto* plan = static_cast<Plan*>(std::calloc(1, sizeof(Plan)));
    if (!plan)
        return nullptr;
    plan->n = n;
    const int32_t m = n / 2;
    // The twiddled radix-4 steps hold 6L values each, L = 4, 16, ... up to
    // m/4: below 2m; the radix-2 step m more.
    plan->bitReverse = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * m));
    plan->cosTable = static_cast<double*>(std::malloc(sizeof(double) * n));
    plan->sinTable = static_cast<double*>(std::malloc(sizeof(double) * n));
    plan->scratch = static_cast<double*>(std::malloc(sizeof(double) * n));
    plan->unpacked = static_cast<double*>(std::malloc(sizeof(double) * n));
    plan->stageTwiddles = static_cast<double*>(std::malloc(sizeof(double) * 3 * m));
    if (!plan->bitReverse || !plan->cosTable || !plan->sinTable || !plan->scratch || !plan->unpacked
        || !plan->stageTwiddles) {
        Free(plan);
        return nullptr;
    }
    const int bits = Log2(m);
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
    double* w = plan->stageTwiddles;
    int32_t span = m >= 4 ? 4 : 1;
    for (int32_t L = 4; 4 * L <= m; L *= 4) {
        const int32_t step = n / (4 * L); // table index of the angle 2 pi / 4L
        for (int32_t k = 0; k < L; ++k) {
            for (int j = 1; j <= 3; ++j) {
                w[2 * (j - 1) * L + k] = plan->cosTable[j * k * step];
                w[(2 * j - 1) * L + k] = -plan->sinTable[j * k * step];
            }
        }
        w += 6 * L;
        span = 4 * L;
    }
    if (span < m) {
        // Span m of the radix-2 step: angle 2 pi k / m is table index 2k.
        for (int32_t k = 0; k < m / 2; ++k) {
            w[k] = plan->cosTable[2 * k];
            w[m / 2 + k] = -plan->sinTable[2 * k];
        }
    }
    return plan;
}

inline void Free(Plan* plan)
{
    if (!plan)
        return;
    std::free(plan->bitReverse);
    std::free(plan->cosTable);
    std::free(plan->sinTable);
    std::free(plan->scratch);
    std::free(plan->unpacked);
    std::free(plan->stageTwiddles);
    std::free(plan);
}

} // namespace hfft_reference
