// The real FFT against a direct DFT, its halfcomplex layout and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "hfft/hfft.h"
#include "hfftReference.h"

namespace {

// Direct DFT in long double, written out in the halfcomplex layout.
std::vector<long double> DirectHalfcomplex(const std::vector<double>& x)
{
    const size_t n = x.size();
    std::vector<long double> out(n, 0.0L);
    for (size_t k = 0; k <= n / 2; ++k) {
        long double re = 0, im = 0;
        for (size_t t = 0; t < n; ++t) {
            const long double a = -2.0L * std::numbers::pi_v<long double> * ((k * t) % n) / n;
            re += x[t] * std::cos(a);
            im += x[t] * std::sin(a);
        }
        out[k] = re;
        if (k != 0 && k != n / 2)
            out[n - k] = im;
    }
    return out;
}

} // namespace

TEST(Hfft, MatchesDirectDftAtScalerSizes)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int n : { 2, 4, 8, 16, 64, 512, 1024, 2048 }) {
        std::vector<double> x(n);
        for (auto& v : x)
            v = u(rng);
        const auto want = DirectHalfcomplex(x);
        AudioObjectHfft* plan = AudioObjectHfftNew(n);
        ASSERT_NE(plan, nullptr);
        std::vector<double> data = x;
        AudioObjectHfftForward(data.data(), plan);
        long double errNorm = 0, refNorm = 0;
        for (int i = 0; i < n; ++i) {
            errNorm += (data[i] - want[i]) * (data[i] - want[i]);
            refNorm += want[i] * want[i];
        }
        EXPECT_LT(std::sqrt(errNorm / refNorm), 1e-9L) << "n=" << n;
        // Every single bin too, relative to the spectrum's scale.
        const long double scale = std::sqrt(refNorm / n);
        for (int i = 0; i < n; ++i)
            ASSERT_LT(std::fabs(data[i] - want[i]) / scale, 1e-9L) << "n=" << n << " i=" << i;
        AudioObjectHfftInverse(data.data(), plan);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(data[i], x[i], 1e-12) << "n=" << n << " i=" << i;
        AudioObjectHfftFree(plan);
    }
}

TEST(Hfft, ImpulseAndSineLayout)
{
    const int n = 1024;
    AudioObjectHfft* plan = AudioObjectHfftNew(n);
    ASSERT_NE(plan, nullptr);
    std::vector<double> d(n, 0.0);
    d[0] = 1.0;
    AudioObjectHfftForward(d.data(), plan);
    for (int k = 0; k <= n / 2; ++k)
        EXPECT_DOUBLE_EQ(d[k], 1.0) << k;
    for (int k = 1; k < n / 2; ++k)
        EXPECT_NEAR(d[n - k], 0.0, 1e-15) << k;
    AudioObjectHfftInverse(d.data(), plan);
    EXPECT_NEAR(d[0], 1.0, 1e-15);
    for (int i = 1; i < n; ++i)
        ASSERT_NEAR(d[i], 0.0, 1e-15) << i;

    // sin(2 pi 5 t / n) has only bin 5, imaginary part -n/2 (forward sign exp(-i)).
    for (int t = 0; t < n; ++t)
        d[t] = std::sin(2.0 * std::numbers::pi * 5 * t / n);
    AudioObjectHfftForward(d.data(), plan);
    EXPECT_NEAR(d[n - 5], -n / 2.0, 1e-9);
    EXPECT_NEAR(d[5], 0.0, 1e-9);
    AudioObjectHfftFree(plan);
}

TEST(Hfft, RefusesSizesThatAreNotPowersOfTwo)
{
    for (int n : { 0, 1, 3, 6, 1000, -8 })
        EXPECT_EQ(AudioObjectHfftNew(n), nullptr) << n;
}

// Every result of the transform is pinned by the hashes of what the program
// writes, so a faster transform must give the same bits as the reference one,
// forward and inverse, at every size, on spectra of any shape: random values
// over a wide range of magnitudes, signed zeros among them.
TEST(Hfft, SameBitsAsTheReferenceAtEverySize)
{
    std::mt19937_64 rng(43);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int n = 2; n <= 65536; n *= 2) {
        AudioObjectHfft* plan = AudioObjectHfftNew(n);
        hfft_reference::Plan* reference = hfft_reference::New(n);
        ASSERT_NE(plan, nullptr);
        ASSERT_NE(reference, nullptr);
        for (int round = 0; round < 3; ++round) {
            std::vector<double> x(n);
            for (auto& v : x)
                v = round == 2 ? std::ldexp(u(rng), exponent(rng)) : u(rng);
            if (round == 1)
                x[n / 2] = -0.0;
            for (bool inverse : { false, true }) {
                std::vector<double> ours = x, want = x;
                if (inverse) {
                    AudioObjectHfftInverse(ours.data(), plan);
                    hfft_reference::Inverse(want.data(), reference);
                } else {
                    AudioObjectHfftForward(ours.data(), plan);
                    hfft_reference::Forward(want.data(), reference);
                }
                ASSERT_EQ(std::memcmp(ours.data(), want.data(), sizeof(double) * n), 0)
                    << "n=" << n << " round " << round << (inverse ? " inverse" : " forward");
            }
        }
        AudioObjectHfftFree(plan);
        hfft_reference::Free(reference);
    }
}
