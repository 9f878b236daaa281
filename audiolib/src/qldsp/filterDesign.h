// Filter designs shared by the filter, DC and AGC blocks: the two-pole section
// and the one-pole smoothing coefficient.
#pragma once

#include <cmath>
#include <numbers>

namespace qldsp {

// The one-pole smoothing coefficient exp(-1 / (seconds * rate)), at most 1;
// 0 for a zero time span.
inline double SmoothingCoefficient(double seconds, double rate)
{
    const double span = seconds * rate;
    const double c = span != 0.0 ? std::exp(-1.0 / span) : 0.0;
    return c <= 1.0 ? c : 1.0;
}

struct TwoPole {
    float c1 = 0, c2 = 0, b0 = 0;
};

// f is the frequency as a fraction of the rate, q the ratio of centre
// frequency to bandwidth, g the pass-band gain; all in single precision.
// Types other than 0, 1 and 2 get no coefficients.
inline TwoPole DesignTwoPole(int type, float f, float q, float g)
{
    TwoPole d;
    if (type < 0 || type > 2)
        return d;
    const float theta = std::numbers::pi_v<float> * f;
    const float r = q != 0.0f ? std::exp(-theta / q) : 0.0f;  // q 0: the limit, r = 0
    d.c1 = 2.0f * r * std::cos(2.0f * theta);
    d.c2 = r * r;
    switch (type) {
    case 0:
        d.b0 = (1.0f - d.c1 + d.c2) * g;
        break;
    case 1:
        d.b0 = std::cos(theta) * g * std::sqrt(1.0f - d.c1 + d.c2);
        break;
    default:
        d.b0 = (1.0f + d.c1 + d.c2) * g / 4.0f;
        break;
    }
    return d;
}

} // namespace qldsp
