// Pitch and time scaler: a phase vocoder. The input is cut into overlapping
// windowed frames referred to absolute sample time, the true frequency of every
// bin is measured from its phase advance between frames, and the frames are
// resynthesised at another hop, so the output is longer or shorter while every
// partial keeps its frequency. A level correction keeps the output at the
// input's level; the frames reaching before the input's first sample are made
// from the input continued backwards, so that the start has that level too.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "audioTranslate/sndxioPrivate.h"
#include "hfft/hfft.h"
#include "utils/qlSimd.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kMaxFftSize = 1 << 16;
constexpr int64_t kNoEnd = 1000000000;
constexpr int64_t kReadChunk = 1024;
// Output samples per run of the level correction's passes (Emit).
constexpr int64_t kLevelRun = 64;
// The predictor that continues the input before its first sample: its
// highest order, and the floor under its errors' power, relative to the
// signal's (ExtendBackwards).
constexpr int kOnsetOrder = 32;
constexpr double kOnsetFloor = 1e-7;

// x + 0.5 truncated toward zero.
int64_t Round(double x)
{
    return static_cast<int64_t>(x + 0.5);
}

// Index of a running time in a ring or frame of length m; times run negative
// at the start, so this is the mathematical modulo.
inline int64_t Mod(int64_t t, int64_t m)
{
    const int64_t r = t % m;
    return r < 0 ? r + m : r;
}

double* NewArray(int64_t count)
{
    return static_cast<double*>(
        AudioObjectAllocZeroed(static_cast<size_t>(count), sizeof(double), __FILE__, __LINE__));
}

// atan2 and sincos for the per-bin phase work, to about 2e-16, written
// without branches so that the bin loops vectorise: the scaler spends most of
// its time there, and the library routines' care for huge arguments is wasted
// on phases within -pi..pi. The polynomials are near-minimax (Chebyshev) fits
// in the square of the reduced argument, highest power first.
constexpr double kRoundMagic = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer

// atan(t) / t for t^2 up to tan^2(pi/8).
constexpr double kAtanPoly[] = { 0.021135373141481298, -0.043480522143927045, 0.05688349226350804,
    -0.06640233930341849, 0.07689953496296778, -0.09090773074807698, 0.11111106180455914,
    -0.14285714180976467, 0.1999999999885511, -0.3333333333332844, 1.0 };
// sin(r) / r and cos(r) for r^2 up to (pi/4)^2.
constexpr double kSinPoly[] = { 1.5894573136298841e-10, -2.5050714198795763e-08, 2.755731335888172e-06,
    -0.0001984126982859984, 0.008333333333320297, -0.16666666666666616, 1.0 };
constexpr double kCosPoly[] = { 2.06302094218755e-09, -2.7555229727213816e-07, 2.480157851231878e-05,
    -0.0013888888869903067, 0.041666666666471334, -0.49999999999999245, 1.0 };

template <size_t N> inline double Horner(const double (&c)[N], double u)
{
    double acc = c[0];
    for (size_t i = 1; i < N; ++i)
        acc = acc * u + c[i];
    return acc;
}

// The same value from two interleaved chains in u^2 (the terms of even and of
// odd index from the end), which halves the latency of a long polynomial.
template <size_t N> inline double HornerSplit(const double (&c)[N], double u)
{
    const double v = u * u;
    // c[N-1] is the constant term; the chains take every other coefficient.
    double even = c[(N - 1) % 2], odd = c[1 - (N - 1) % 2];
    for (size_t i = 2 + (N - 1) % 2; i < N; i += 2)
        even = even * v + c[i];
    for (size_t i = 3 - (N - 1) % 2; i < N; i += 2)
        odd = odd * v + c[i];
    return even + u * odd;
}

inline double RoundToInteger(double x)
{
    return (x + kRoundMagic) - kRoundMagic;
}

inline double Atan2(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double mx = ax > ay ? ax : ay, mn = ax > ay ? ay : ax;
    // atan(mn/mx) on [0, 1]; above tan(pi/8) through atan(a) = pi/4 + atan((a-1)/(a+1)).
    // The two cases share one division: the compiler would otherwise do
    // both and choose after. Taking 1 times mx or mn leaves the sums exact.
    const bool upper = mn > 0.41421356237309503 * mx;
    const double take = upper ? 1.0 : 0.0;
    const double num = mn - take * mx;
    const double den = mx == 0.0 ? 1.0 : mx + take * mn;
    const double t = num / den;
    double a = t * HornerSplit(kAtanPoly, t * t) + (upper ? kPi / 4 : 0.0);
    a = ay > ax ? kPi / 2 - a : a;
    a = x < 0.0 ? kPi - a : a;
    return y < 0.0 ? -a : a;
}

inline void SinCos(double theta, double* sine, double* cosine)
{
    const double quarter = RoundToInteger(theta * (2.0 / kPi));
    const double r = theta - quarter * (kPi / 2) - quarter * 6.123233995736766e-17; // pi/2 in two parts
    const double r2 = r * r;
    const double s = r * Horner(kSinPoly, r2);
    const double c = Horner(kCosPoly, r2);
    // quarter is -2 .. 2 for phases within -pi..pi.
    const bool odd = std::fabs(quarter) == 1.0;
    const double sw = odd ? c : s, cw = odd ? s : c;
    *sine = (quarter < -0.5 || quarter > 1.5) ? -sw : sw;
    *cosine = (quarter > 0.5 || quarter < -1.5) ? -cw : cw;
}

// Hann shape of half length h at tap i, times sin(x)/x with x = i pi / c
// when c is above 0.
double WindowTap(int32_t i, int32_t h, double c)
{
    if (i == 0)
        return 1.0;
    const double hann = std::cos(i * kPi / (2.0 * h));
    double w = hann * hann;
    if (c > 0.0) {
        const double x = i * kPi / c;
        w *= std::sin(x) / x;
    }
    return w;
}

// Starts the statistics of a signal over a window of samples.
void StartStatistics(AudioObjectRunningStatistics& st, double mean, double variance, double window)
{
    st.mean = mean;
    st.variance = variance;
    st.meanSquare = variance + mean * mean;
    st.count = 2.0;
    st.window = window;
    const double full = std::max(window, 2.0);
    st.overFull = 1.0 / full;
    st.overFullLess = 1.0 / (full - 1.0);
}

// One sample into the mean and mean square (the count saturates at the
// window). Once it has (Full: the caller knows the count is at the window),
// the count no longer changes and the divisions are the stored reciprocals;
// the values are the same either way.
template <bool Full> inline void UpdateMeans(double x, AudioObjectRunningStatistics& st)
{
    const double n = Full ? std::max(st.window, 2.0) : std::max(std::min(st.count, st.window), 2.0);
    const double g = n - 1.0;
    const double overN = Full || st.count >= st.window ? st.overFull : 1.0 / n;
    // Both old values are weighed by the one factor g / n, so that each
    // running value waits on one product and one sum per sample.
    const double keep = g * overN;
    st.meanSquare = keep * st.meanSquare + x * x * overN;
    st.mean = keep * st.mean + x * overN;
    st.count = n + 1.0;
}

// The same update with the variance estimate, which is only read after the
// last sample of a run. The means are UpdateMeans' own, so that which samples
// have their variance taken never changes them.
template <bool Full> inline void UpdateStatistics(double x, AudioObjectRunningStatistics& st)
{
    const double n = Full ? std::max(st.window, 2.0) : std::max(std::min(st.count, st.window), 2.0);
    const double overG = Full || st.count >= st.window ? st.overFullLess : 1.0 / (n - 1.0);
    const double oldMean = st.mean, oldMeanSquare = st.meanSquare;
    UpdateMeans<Full>(x, st);
    const double newMean = st.mean;
    st.variance = x * x * overG + oldMeanSquare - (x * overG + oldMean) * 2.0 * newMean
        + newMean * newMean * n * overG;
}

inline bool IsFull(const AudioObjectRunningStatistics& st)
{
    return st.count >= st.window;
}

inline double WrapPhase(double p)
{
    return p - 2.0 * kPi * RoundToInteger(p * (0.5 / kPi));
}

// out[k] = x[k] w[k], or out[k] += x[k] w[k] when add is set. Copies for
// processors with 256- and 512-bit vectors are chosen at run time; the
// products and sums are the same.
QL_WIDE_CLONES void WindowInto(
    double* __restrict out, const double* __restrict x, const double* __restrict w, int64_t count, bool add)
{
    if (add) {
        for (int64_t k = 0; k < count; ++k)
            out[k] += x[k] * w[k];
    } else {
        for (int64_t k = 0; k < count; ++k)
            out[k] = x[k] * w[k];
    }
}

// The windowed input around the frame centre at time centre, transformed
// into work (n + 2 values).
void AnalyseAt(AudioObjectPitchTimeState* s, int64_t centre, double* __restrict work)
{
    const int32_t n = s->fftSize;
    const int32_t q = s->analysisLength;
    const int32_t h = (q - 1) / 2;
    const int64_t ringLength = 4 * static_cast<int64_t>(q);
    // Fold the q windowed samples around the centre into n points, the sample
    // at time t going to index t mod n, so that phases refer to absolute time.
    // The first n taps meet every point once and set it; a window shorter
    // than n leaves the rest at 0.
    if (q < n)
        std::fill(work, work + n, 0.0);
    int64_t iw = Mod(centre - h, n);
    int64_t ir = Mod(centre - h, ringLength);
    for (int32_t j = 0; j < q;) {
        // Stretches where neither index wraps nor the first n taps end.
        const int64_t first = j < n ? n - j : q - j;
        const int64_t run = std::min({ static_cast<int64_t>(q - j), n - iw, ringLength - ir, first });
        double* __restrict w = work + iw;
        const double* __restrict in = s->inputRing + ir;
        const double* __restrict win = s->analysisWindow + j;
        WindowInto(w, in, win, run, !(j < n && q >= n));
        j += static_cast<int32_t>(run);
        iw = (iw + run) % n;
        ir = (ir + run) % ringLength;
    }
    AudioObjectHfftForward(work, s->analysisPlan);
}

void AnalyseFrame(AudioObjectPitchTimeState* s)
{
    AnalyseAt(s, s->inputTime, s->fftWork);
    s->inputTime += s->hopIn;
}

// The inner bins 1..last in passes that vectorise: magnitude and phase; the
// phase advance since the last frame, which gives the bin's true frequency,
// and its accumulation over the output hop (the bin frequency itself comes
// from the time reference); the resynthesised values. Copies for processors
// with 256- and 512-bit vectors are chosen at run time; they do the same
// operations on each bin, so the results are the same.
QL_WIDE_CLONES void InnerBins(const double* __restrict a, int32_t n, int32_t sn, int32_t last, double stretch,
    double scale, double* __restrict mag, double* __restrict prev, double* __restrict acc,
    double* __restrict syn)
{
    for (int32_t k = 1; k <= last; ++k) {
        const double re = a[k], im = a[n - k];
        mag[k] = std::sqrt(re * re + im * im);
        const double p = Atan2(im, re);
        const double advance = mag[k] != 0.0 ? WrapPhase(p - prev[k]) : 0.0;
        prev[k] = mag[k] != 0.0 ? p : prev[k];
        acc[k] = WrapPhase(acc[k] + advance * stretch);
    }
    for (int32_t k = 1; k <= last; ++k) {
        double sine, cosine;
        SinCos(acc[k], &sine, &cosine);
        const double m = mag[k] * scale;
        syn[k] = m * cosine;
        syn[sn - k] = m * sine;
    }
}

// The synthesis spectrum in synthesisWork, transformed back and added into
// the output ring, windowed, around the output time centre.
void PlaceFrame(AudioObjectPitchTimeState* s, int64_t centre)
{
    const int32_t sn = s->synthesisFftSize;
    double* syn = s->synthesisWork;
    AudioObjectHfftInverse(syn, s->synthesisPlan);

    const int32_t g = s->synthesisSize;
    const double* frame = syn;
    if (g != sn) {
        const double step = static_cast<double>(sn) / g;
        for (int32_t i = 0; i < g; ++i) {
            const double pos = i * step;
            const int32_t i0 = static_cast<int32_t>(pos);
            const double frac = pos - i0;
            s->resampled[i] = syn[i0] * (1.0 - frac) + syn[(i0 + 1) % sn] * frac;
        }
        frame = s->resampled;
    }
    const int32_t len = s->synthesisLength;
    const int32_t h = (len - 1) / 2;
    const int64_t ringLength = 4 * static_cast<int64_t>(len);
    int64_t io = Mod(centre - h, ringLength);
    int64_t ig = Mod(centre - h, g);
    for (int32_t j = 0; j < len;) {
        const int64_t run
            = std::min({ static_cast<int64_t>(len - j), ringLength - io, static_cast<int64_t>(g) - ig });
        double* o = s->outputRing + io;
        const double* f = frame + ig;
        const double* win = s->synthesisWindow + j;
        WindowInto(o, f, win, run, true);
        j += static_cast<int32_t>(run);
        io = (io + run) % ringLength;
        ig = (ig + run) % g;
    }
}

// The synthesis spectrum of the frame in fftWork, its phases carried on from
// the frames before; with place set, the frame then goes into the output.
// Either way the output time moves on by a hop.
void SynthesiseFrame(AudioObjectPitchTimeState* s, bool place = true)
{
    const int32_t n = s->fftSize;
    const int32_t sn = s->synthesisFftSize;
    const int32_t bins = std::min(n / 2, sn / 2);
    const double* a = s->fftWork;
    double* syn = s->synthesisWork;
    // Every value is set below when the two sizes agree; otherwise the bins
    // above the smaller half are 0.
    if (bins != sn / 2)
        std::fill(syn, syn + sn, 0.0);
    const double stretch = static_cast<double>(s->hopOut) / s->hopIn;
    const double scale = s->pitch != 1.0 ? 1.0 / s->pitch : 1.0;
    // Bins 0 and n/2 have no imaginary part and no deviation: they stay real,
    // with the sign they had (a negative offset must not come out positive).
    double* mag = s->magnitudes;
    double* prev = s->previousPhases;
    double* acc = s->accumulatedPhases;
    for (int32_t k = 0; k <= bins; k += bins) {
        const double re = a[k];
        const double im = (k == 0 || k == n / 2) ? 0.0 : a[n - k];
        const double m = std::sqrt(re * re + im * im) * scale;
        if (k == 0 || k == sn / 2) {
            syn[k] = im == 0.0 && re < 0.0 ? -m : m;
        } else {
            const double p = Atan2(im, re);
            const double advance = m != 0.0 ? WrapPhase(p - prev[k]) : 0.0;
            prev[k] = m != 0.0 ? p : prev[k];
            acc[k] = WrapPhase(acc[k] + advance * stretch);
            double sine, cosine;
            SinCos(acc[k], &sine, &cosine);
            syn[k] = m * cosine;
            syn[sn - k] = m * sine;
        }
        if (bins == 0)
            break;
    }
    InnerBins(a, n, sn, bins - 1, stretch, scale, mag, prev, acc, syn);
    if (place)
        PlaceFrame(s, s->outputTime);
    s->outputTime += s->synthesisHop;
}

// The input continued before its first sample: a linear predictor (Burg's
// method, order up to kOnsetOrder) fitted to x[0..count) run backwards in
// time. ext[j] is the value at time -1 - j, kept within the fitted samples'
// peak. work holds 2 count + 2 (kOnsetOrder + 1) values.
void ExtendBackwards(const double* x, int64_t count, double* ext, int64_t length, double* work)
{
    double* f = work; // forward and backward errors, x reversed
    double* b = work + count;
    double* a = work + 2 * count; // a[0] = 1, the predictor a[1..order]
    double* previous = a + kOnsetOrder + 1;
    double peak = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        f[i] = b[i] = x[count - 1 - i];
        peak = std::max(peak, std::fabs(x[i]));
    }
    const int order = static_cast<int>(std::min<int64_t>(kOnsetOrder, count / 2));
    std::fill(a, a + kOnsetOrder + 1, 0.0);
    a[0] = 1.0;
    double energy = 0.0;
    for (int64_t i = 0; i < count; ++i)
        energy += f[i] * f[i];
    // A floor under the errors' power, as if the samples carried noise
    // 70 dB below them: the predictor of a pure tone otherwise fits rounding
    // errors and runs away.
    const double floor = energy * kOnsetFloor;
    double error = energy;
    int used = 0;
    for (int m = 0; m < order; ++m) {
        // Nothing left to predict: silence, or a signal the predictor
        // already follows to the floor.
        if (!(error > 2.0 * floor) || !(energy > 0.0))
            break;
        double num = 0.0, den = 0.0;
        for (int64_t i = m + 1; i < count; ++i) {
            num += f[i] * b[i - 1];
            den += f[i] * f[i] + b[i - 1] * b[i - 1];
        }
        den += 2.0 * floor;
        const double k = -2.0 * num / den;
        error *= 1.0 - k * k;
        std::copy(a, a + m + 2, previous);
        for (int j = 1; j <= m + 1; ++j)
            a[j] = previous[j] + k * previous[m + 1 - j];
        for (int64_t i = count - 1; i > m; --i) {
            const double fi = f[i];
            f[i] = fi + k * b[i - 1];
            b[i] = b[i - 1] + k * fi;
        }
        used = m + 1;
    }
    // Run on: the value after x reversed, x[-1 - j], from the used values before it.
    auto at = [&](int64_t t) { return t < count ? x[count - 1 - t] : ext[t - count]; };
    for (int64_t j = 0; j < length; ++j) {
        double v = 0.0;
        for (int i = 1; i <= used; ++i)
            v -= a[i] * at(count + j - i);
        ext[j] = std::clamp(v, -peak, peak);
    }
}

// The frames whose windows reach before the input's first sample, made again
// once frame onsetFrames is done: from the input continued backwards, not
// from silence, which would make the start a step that the changed hop
// squeezes into a burst (faster) or spreads into a dip (slower). Their
// phases are taken back from the frame just done along their own advances,
// so that the frames after join them as they joined the frames made from
// silence and keep the phases they had. The output before the input's first
// sample is left silent (Emit).
void MakeOnsetFrames(AudioObjectPitchTimeState* s)
{
    const int32_t n = s->fftSize;
    const int32_t h = (s->analysisLength - 1) / 2;
    const int32_t frames = s->onsetFrames;
    const int64_t ringLength = 4 * static_cast<int64_t>(s->analysisLength);
    const int64_t first = s->inputTime - static_cast<int64_t>(frames + 1) * s->hopIn;
    const int64_t count = std::min<int64_t>(s->inputCount, 2 * static_cast<int64_t>(h) + 1);
    const int64_t length = h - first;
    double* spectra = s->onsetWork;
    double* x = spectra + static_cast<int64_t>(frames) * (n + 2);
    double* ext = x + count;
    double* scratch = ext + length;
    for (int64_t t = 0; t < count; ++t)
        x[t] = s->inputRing[Mod(t, ringLength)];
    ExtendBackwards(x, count, ext, length, scratch);
    for (int64_t j = 0; j < length; ++j)
        s->inputRing[Mod(-1 - j, ringLength)] = ext[j];
    for (int32_t f = 0; f < frames; ++f)
        AnalyseAt(s, first + static_cast<int64_t>(f) * s->hopIn, spectra + static_cast<int64_t>(f) * (n + 2));

    const double stretch = static_cast<double>(s->hopOut) / s->hopIn;
    double* phase = scratch; // per bin, the phase given to the frame after
    double* later = scratch + n / 2 + 1; // and its analysis phase
    const double* a = s->fftWork;
    for (int32_t k = 1; k < n / 2; ++k) {
        phase[k] = s->accumulatedPhases[k];
        later[k] = Atan2(a[n - k], a[k]);
    }
    double* syn = s->synthesisWork;
    for (int32_t f = frames - 1; f >= 0; --f) {
        const double* e = spectra + static_cast<int64_t>(f) * (n + 2);
        // Bins 0 and n/2 stay real, as in SynthesiseFrame.
        syn[0] = e[0];
        syn[n / 2] = e[n / 2];
        for (int32_t k = 1; k < n / 2; ++k) {
            const double re = e[k], im = e[n - k];
            const double m = std::sqrt(re * re + im * im);
            if (m != 0.0) {
                const double p = Atan2(im, re);
                phase[k] = WrapPhase(phase[k] - WrapPhase(later[k] - p) * stretch);
                later[k] = p;
            }
            double sine, cosine;
            SinCos(phase[k], &sine, &cosine);
            syn[k] = m * cosine;
            syn[n - k] = m * sine;
        }
        PlaceFrame(s, s->outputTime - static_cast<int64_t>(frames + 1 - f) * s->synthesisHop);
    }
}

// The output's level correction for count samples, in place of their output
// variances: the factor sqrt(inVariance / variance), or 0 (no correction)
// where the variance is not above 0. A pass of its own so that the divisions
// and square roots run four or eight at a time with wide vectors; each value
// is correctly rounded either way.
QL_WIDE_CLONES void CorrectionFactors(double* values, double inVariance, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        const double v = values[i];
        const double ratio = v > 0.0 ? inVariance / v : 0.0;
        values[i] = std::sqrt(ratio);
    }
}

// Samples times their gains, clipped to -1..1 and scaled to 32 bits.
QL_WIDE_CLONES void ToSamples(
    int32_t* __restrict out, const double* __restrict y, const double* __restrict gain, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        const double v = std::clamp(y[i] * gain[i], -1.0, 1.0);
        out[i] = static_cast<int32_t>(v * 2147483647.0);
    }
}

// Input samples as doubles in -1..1.
QL_WIDE_CLONES void FromSamples(double* __restrict out, const int32_t* __restrict x, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        out[i] = x[i] / 2147483647.0;
}

// The input's statistics the output is compared with. While the output's
// statistics still fill their window, each output sample weighs much and the
// input read ahead of it (a window's length) would weigh as much: they are
// the input's as they stood when it had reached the samples now handed out,
// levelDelay frames back (or the first frame's). Once the window is full the
// newest input is as good, and is taken.
const AudioObjectRunningStatistics& InputLevelForOutput(const AudioObjectPitchTimeState* s)
{
    if (s->outputLevel.count >= s->outputLevel.window)
        return s->inputLevel;
    const int64_t frame = std::max<int64_t>(s->frameCount - 1 - s->levelDelay, 0);
    return s->inputLevelAt[frame % AudioObjectPitchTimeState::kLevelHistory];
}

// Hands out the samples no later frame adds to, as far as the output may run
// ahead of the input. Returns a write code.
int Emit(AudioObjectPitchTimeState* s, AudioObject* out, int32_t* buf, int64_t bufLength)
{
    const int64_t ringLength = 4 * static_cast<int64_t>(s->synthesisLength);
    const int64_t complete = s->outputTime - (s->synthesisLength - 1) / 2;
    const int64_t allowed = Round(s->time / s->pitch * static_cast<double>(s->inputCount));
    // The running values live in locals while the loops run: the stores into
    // the ring could otherwise alias them and force a round trip through
    // memory for every sample.
    const int64_t limit = std::min({ complete - s->outputNext, allowed - s->outputCount,
        s->endPosition - s->outputNext, bufLength, kReadChunk });
    if (limit <= 0)
        return 0;
    double y[kReadChunk], variance[kReadChunk], gain[kReadChunk];
    const double inVariance = InputLevelForOutput(s).variance;
    AudioObjectRunningStatistics level = s->outputLevel;
    double* ring = s->outputRing;
    int64_t at = Mod(s->outputNext, ringLength);
    // The samples before the input's first one (running time below 0) are
    // the first frames fading in: they are neither measured nor corrected
    // (their gain is 1). The output's statistics start
    // at time 0 from the input's as read so far, as if the output so far had
    // had the input's level, so the correction starts from no change and
    // follows what the output then measures; started from fixed guesses over
    // the faded-in samples, it boosted the first seconds well above the input.
    const int64_t leadIn = std::clamp<int64_t>(-s->outputNext, 0, limit);
    int64_t i = 0;
    for (; i < leadIn; ++i) {
        y[i] = s->onsetFrames > 0 ? 0.0 : ring[at];
        ring[at] = 0.0;
        if (++at == ringLength)
            at = 0;
        gain[i] = 1.0;
    }
    if (i < limit && s->outputNext + i == 0) {
        level.mean = s->inputLevel.mean;
        level.meanSquare = s->inputLevel.meanSquare;
        level.variance = s->inputLevel.variance;
        level.count = s->inputLevel.count;
    }
    // In runs of kLevelRun samples, three passes: the running statistics,
    // serial; the correction factors sqrt(inVariance / variance) (0, no
    // correction, where the variance is not above 0), vectorised; the gain,
    // serial. The gain's pass of one run and the statistics of the next
    // depend on nothing of each other, so the processor overlaps them.
    // The gain g becomes (g + d) / 2 wherever d is within 0.2..5. It is kept
    // as u = g 2^e, e the number of such steps so far, so that a step is one
    // addition, u + d 2^e, and g is read off as u 2^-e: scaling by a power of
    // two is exact, so every gain is the one (g + d) / 2 would give.
    double u = s->outputGain, scale = 1.0, unscale = 1.0;
    while (i < limit) {
        const int64_t from = i, to = std::min(limit, i + kLevelRun);
        auto measure = [&]<bool Full>() {
            for (; i < to; ++i) {
                y[i] = ring[at];
                ring[at] = 0.0;
                if (++at == ringLength)
                    at = 0;
                UpdateStatistics<Full>(y[i], level);
                variance[i] = level.variance;
                if (!Full && IsFull(level)) {
                    ++i;
                    break;
                }
            }
        };
        if (!IsFull(level))
            measure.template operator()<false>();
        measure.template operator()<true>();
        double* factor = variance + from;
        if (inVariance > 0.0)
            CorrectionFactors(factor, inVariance, i - from);
        else
            std::fill(factor, variance + i, 0.0);
        for (int64_t k = from; k < i; ++k) {
            const double d = variance[k];
            const bool corrected = d >= 0.2 && d <= 5.0;
            const double stepped = u + d * scale;
            u = corrected ? stepped : u;
            scale = corrected ? scale * 2.0 : scale;
            unscale = corrected ? unscale * 0.5 : unscale;
            gain[k] = corrected ? u * unscale : 1.0;
        }
        // Rescaled long before 2^e could overflow; exact as well.
        u *= unscale;
        scale = unscale = 1.0;
    }
    s->outputLevel = level;
    s->outputGain = u;
    ToSamples(buf, y, gain, limit);
    s->outputNext += limit;
    s->outputCount += limit;
    int64_t written = 0;
    return AudioObjectWrite(out, buf, limit, &written);
}

} // namespace

int AudioObjectPitchTimeBufInit(
    AudioObjectPitchTimeState* s, double rate, double time, double pitch, int fftSize, int windowType)
{
    if (!s || !(rate > 0.0) || fftSize <= 0 || windowType < 0 || windowType > 3)
        return QL_CALLER_ERROR;
    const int32_t n = fftSize + (fftSize & 1);
    if (n < 8 || n > kMaxFftSize || (n & (n - 1)) != 0)
        return QL_CALLER_ERROR;
    int32_t q = windowType == 0 ? 4 * n - 1
        : windowType == 1       ? 2 * n - 1
        : windowType == 2       ? n - 1
                                : n / 2 - 1;
    if ((q & 1) == 0)
        --q;
    const double r = pitch != 1.0 ? time * pitch : time;
    if (!(r > 0.0) || !(pitch > 0.0))
        return QL_CALLER_ERROR;
    const double hopInWanted = r > 1.0 ? (q + 1) / (8.0 * r) : (q + 1) / 8.0;
    const int64_t hopIn = Round(hopInWanted);
    const double hopOutWanted = hopIn * r;
    if (hopIn <= 0 || !(hopOutWanted < q))
        return QL_CALLER_ERROR;
    const int64_t hopOut = Round(hopOutWanted);
    const double gWanted = n / pitch + 0.5;
    if (hopOut <= 0 || !(gWanted < kMaxFftSize))
        return QL_CALLER_ERROR;
    int64_t g = static_cast<int64_t>(gWanted);
    g += g & 1;
    if (g < 2)
        return QL_CALLER_ERROR;
    int32_t sn = 2;
    while (sn < g)
        sn *= 2;

    s->rate = rate;
    s->fftSize = n;
    s->windowType = windowType;
    s->analysisLength = s->synthesisLength = q;
    s->hopIn = static_cast<int32_t>(hopIn);
    s->hopOut = static_cast<int32_t>(hopOut);
    s->time = static_cast<double>(hopOut) / hopIn;
    s->synthesisSize = static_cast<int32_t>(g);
    s->synthesisFftSize = sn;
    s->pitch = static_cast<double>(n) / g;
    s->synthesisHop = static_cast<int32_t>(hopOut / s->pitch);
    if (s->synthesisHop <= 0)
        return QL_CALLER_ERROR;

    s->analysisWindow = NewArray(q);
    s->synthesisWindow = NewArray(q);
    s->inputRing = NewArray(4 * static_cast<int64_t>(q));
    s->outputRing = NewArray(4 * static_cast<int64_t>(q));
    s->previousPhases = NewArray(n / 2 + 1);
    s->magnitudes = NewArray(n / 2 + 1);
    s->accumulatedPhases = NewArray(sn / 2 + 1);
    s->fftWork = NewArray(n + 2);
    s->synthesisWork = NewArray(sn + 2);
    s->resampled = g != sn ? NewArray(g) : nullptr;
    // One plan serves both transforms when their sizes agree (no change of
    // pitch): its tables and scratch are then read from cache by both.
    s->analysisPlan = AudioObjectHfftNew(n);
    s->synthesisPlan = sn == n ? s->analysisPlan : AudioObjectHfftNew(sn);
    if (!s->analysisWindow || !s->synthesisWindow || !s->inputRing || !s->outputRing || !s->previousPhases
        || !s->accumulatedPhases || !s->magnitudes || !s->fftWork || !s->synthesisWork
        || (g != sn && !s->resampled) || !s->analysisPlan || !s->synthesisPlan)
        return QL_OUT_OF_MEMORY;

    // Analysis window: Hann, times a sinc when it is longer than the FFT,
    // scaled so that its taps add up to 2.
    const int32_t h = (q - 1) / 2;
    double sum = 0.0;
    for (int32_t i = -h; i <= h; ++i)
        sum += s->analysisWindow[i + h] = WindowTap(i, h, n < q ? n : 0.0);
    const double factor = 2.0 / sum;
    for (int32_t i = 0; i < q; ++i)
        s->analysisWindow[i] *= factor;
    // Synthesis window: Hann times a sinc with zeros at the synthesis hop,
    // divided by the analysis scaling.
    for (int32_t i = -h; i <= h; ++i)
        s->synthesisWindow[i + h] = WindowTap(i, h, s->synthesisHop) / factor;

    // The output's statistics are started again from the input's when the
    // output reaches the input's first sample (Emit); the gain then starts
    // from no correction.
    StartStatistics(s->inputLevel, 0.02, 0.07, std::trunc(7.0 * rate));
    StartStatistics(s->outputLevel, 0.02, 0.05, std::trunc(7.0 * rate * s->time / s->pitch));
    s->outputGain = 1.0;

    s->inputTime = -hopIn * ((q / 2) / hopIn);
    s->outputTime = static_cast<int64_t>(s->inputTime * s->time / s->pitch);
    s->needed = (q / 2) % hopIn + 1;
    s->inputCount = s->outputCount = 0;
    s->outputNext = s->outputTime - h;
    s->endPosition = kNoEnd;
    // The newest input runs a window's half ahead of the frame centre, and the
    // output handed out a synthesis window's half behind it.
    const double lead = h * (1.0 + s->pitch / s->time);
    s->levelDelay = static_cast<int32_t>(
        std::min<double>(Round(lead / s->hopIn), AudioObjectPitchTimeState::kLevelHistory - 1));
    s->frameCount = 0;

    // A changed hop makes the start of the input, coming after silence, a
    // burst or a dip: the frames reaching before it are made again from the
    // input continued backwards (MakeOnsetFrames). Without a change of pitch
    // only, and where both rings hold those frames' span.
    s->onsetFrames = 0;
    s->onsetWork = nullptr;
    if (s->hopIn != s->hopOut && sn == n && g == sn) {
        const int64_t frames = (h - s->inputTime + s->hopIn - 1) / s->hopIn;
        const int64_t inputSpan = frames * s->hopIn + 2 * static_cast<int64_t>(h) + 1;
        const int64_t outputSpan = frames * s->synthesisHop + 2 * static_cast<int64_t>(h) + 1;
        if (inputSpan <= 4 * static_cast<int64_t>(q) && outputSpan <= 4 * static_cast<int64_t>(q)) {
            const int64_t count = 2 * static_cast<int64_t>(h) + 1;
            const int64_t length = h - s->inputTime;
            // The frames' spectra; the input's first samples and its
            // continuation; the predictor's work (or the phases per bin).
            const int64_t work = std::max<int64_t>(2 * count + 2 * (kOnsetOrder + 1), n + 2);
            s->onsetWork = NewArray(frames * (n + 2) + count + length + work);
            if (!s->onsetWork)
                return QL_OUT_OF_MEMORY;
            s->onsetFrames = static_cast<int32_t>(frames);
        }
    }
    return 0;
}

void AudioObjectPitchTimeBufDestroy(AudioObjectPitchTimeState* s)
{
    if (!s)
        return;
    if (s->synthesisPlan != s->analysisPlan)
        AudioObjectHfftFree(s->synthesisPlan);
    AudioObjectHfftFree(s->analysisPlan);
    for (double** a :
        { &s->analysisWindow, &s->synthesisWindow, &s->inputRing, &s->outputRing, &s->previousPhases,
            &s->accumulatedPhases, &s->fftWork, &s->synthesisWork, &s->magnitudes, &s->resampled,
            &s->onsetWork }) {
        AudioObjectDealloc(*a, __FILE__);
        *a = nullptr;
    }
    s->analysisPlan = s->synthesisPlan = nullptr;
}

int AudioObjectPitchTimeBuf(AudioObject* in, AudioObject* out, double pitch, double time, int fftSize,
    int windowType, AudioObjectPitchTimeState** state)
{
    if (!in || !out || !state || AudioObjectGetChannels(out) != 1)
        return QL_CALLER_ERROR;
    if (!*state) {
        auto* s = static_cast<AudioObjectPitchTimeState*>(
            AudioObjectAllocZeroed(1, sizeof(AudioObjectPitchTimeState), __FILE__, __LINE__));
        if (!s)
            return QL_OUT_OF_MEMORY;
        // A set-up that fails is undone whole, so the next call starts afresh.
        const int code
            = AudioObjectPitchTimeBufInit(s, AudioObjectGetRate(in), time, pitch, fftSize, windowType);
        if (code != 0) {
            AudioObjectPitchTimeBufDestroy(s);
            AudioObjectDealloc(s, __FILE__);
            return code;
        }
        *state = s;
    }
    AudioObjectPitchTimeState* s = *state;
    const int32_t q = s->analysisLength;
    const int64_t ringLength = 4 * static_cast<int64_t>(q);
    int32_t input[kReadChunk];
    int32_t output[kReadChunk];
    for (;;) {
        int64_t got = 0;
        const int code = AudioObjectRead(in, input, kReadChunk, &got);
        if (code != 0 && code != QL_END_OF_FILE)
            return code;
        if (got <= 0)
            return 0;
        double samples[kReadChunk];
        FromSamples(samples, input, got);
        int64_t at = Mod(s->inputCount, ringLength);
        for (int64_t i = 0; i < got;) {
            // The samples up to the end of this frame's quota, with the
            // statistics in a local for the same reason as in Emit. Only the
            // last sample's variance is ever read.
            const int64_t take = std::min(got - i, s->needed);
            AudioObjectRunningStatistics level = s->inputLevel;
            const int64_t end = i + take - 1;
            for (; i < end && !IsFull(level); ++i)
                UpdateMeans<false>(samples[i], level);
            for (; i < end; ++i)
                UpdateMeans<true>(samples[i], level);
            if (IsFull(level))
                UpdateStatistics<true>(samples[i++], level);
            else
                UpdateStatistics<false>(samples[i++], level);
            s->inputLevel = level;
            for (int64_t j = i - take; j < i;) {
                const int64_t run = std::min(i - j, ringLength - at);
                std::copy(samples + j, samples + j + run, s->inputRing + at);
                j += run;
                at = (at + run) % ringLength;
            }
            s->inputCount += take;
            s->needed -= take;
            if (s->needed > 0)
                continue;
            s->needed = s->hopIn;
            s->inputLevelAt[s->frameCount % AudioObjectPitchTimeState::kLevelHistory] = s->inputLevel;
            ++s->frameCount;
            AnalyseFrame(s);
            // The frames reaching before the input's first sample carry their
            // phases on as ever; their output is made once the input has gone
            // past them (MakeOnsetFrames), and nothing is handed out before.
            if (s->frameCount <= s->onsetFrames) {
                SynthesiseFrame(s, false);
                continue;
            }
            SynthesiseFrame(s);
            if (s->onsetFrames > 0 && s->frameCount == s->onsetFrames + 1)
                MakeOnsetFrames(s);
            // A frame completes at most one synthesis hop plus what the cap
            // held back; hand out in pieces of the buffer.
            for (;;) {
                const int64_t before = s->outputCount;
                if (const int wc = Emit(s, out, output, kReadChunk))
                    return wc;
                if (s->outputCount - before < kReadChunk)
                    break;
            }
        }
    }
}
