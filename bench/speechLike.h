// A speech-like test signal for the processing benchmarks: a voice with a
// wandering pitch and formant-shaped harmonics, syllable envelopes and pauses,
// over a little noise; stereo with a quieter, differently noisy right channel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

inline std::vector<int32_t> SpeechLike(int64_t frames, double rate)
{
    std::vector<int32_t> v(2 * frames);
    constexpr int kHarmonics = 24;
    double harmonicGain[kHarmonics + 1];
    double phase = 0.0;
    uint32_t noise = 2463534242u;
    for (int64_t i = 0; i < frames; ++i) {
        const double t = i / rate;
        const double f0 = 140.0 + 40.0 * std::sin(2 * std::numbers::pi * 0.7 * t)
            + 15.0 * std::sin(2 * std::numbers::pi * 5.3 * t);
        phase += 2 * std::numbers::pi * f0 / rate;
        if (phase > 2 * std::numbers::pi)
            phase -= 2 * std::numbers::pi;
        if (i % 512 == 0) {
            // Formants near 500, 1500 and 2500 Hz, moving slowly.
            const double shift = 1.0 + 0.2 * std::sin(2 * std::numbers::pi * 1.3 * t);
            for (int k = 1; k <= kHarmonics; ++k) {
                const double f = k * f0;
                double g = 0.0;
                for (double formant : { 500.0, 1500.0, 2500.0 })
                    g += 1.0 / (1.0 + std::pow((f - formant * shift) / 150.0, 2));
                harmonicGain[k] = g / k;
            }
        }
        // sin(k phase) by the Chebyshev recursion.
        const double c = 2.0 * std::cos(phase);
        double s0 = 0.0, s1 = std::sin(phase), voice = 0.0;
        for (int k = 1; k <= kHarmonics; ++k) {
            voice += harmonicGain[k] * s1;
            const double s2 = c * s1 - s0;
            s0 = s1;
            s1 = s2;
        }
        const double syllable = std::pow(std::sin(std::numbers::pi * 4.0 * t), 2);
        const double pause = std::fmod(t, 3.0) > 2.4 ? 0.0 : 1.0;
        const double level = 0.25 * voice * syllable * pause;
        for (int ch = 0; ch < 2; ++ch) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const double n = (static_cast<int32_t>(noise) / 2147483648.0) * 0.003;
            const double s = std::clamp((ch == 0 ? level : 0.7 * level) + n, -1.0, 1.0);
            v[2 * i + ch] = static_cast<int32_t>(s * 2147483647.0);
        }
    }
    return v;
}
