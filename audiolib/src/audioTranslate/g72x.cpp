// G.721 and G.723 ADPCM decoding: the adaptive quantizer, the pole-zero
// predictor and their adaptation in the fixed-point arithmetic of ITU-T
// G.721/G.723 (merged in G.726), with 16-bit linear output.
#include "audioTranslate/g72x.h"

#include <algorithm>

namespace {

// Per-rate tables, indexed by the whole code (sign included):
// dqln: log2 of the quantized difference relative to the scale factor, in
//       units of 1/128 (-2048 stands for minus infinity);
// w:    scale factor multiplier W(I), in units of 1/512;
// f:    transition speed F(I), in units of 1/512.
struct RateTables {
    int bits;
    int leakShift; // zero predictor leak: 2^-8, or 2^-9 at 40 kbit/s
    const int16_t* dqln;
    const int32_t* w;
    const int16_t* f;
};

constexpr int16_t kDqln32[16]
    = { -2048, 4, 135, 213, 273, 323, 373, 425, 425, 373, 323, 273, 213, 135, 4, -2048 };
constexpr int32_t kW32[16]
    = { -384, 576, 1312, 2048, 3584, 6336, 11360, 35904, 35904, 11360, 6336, 3584, 2048, 1312, 576, -384 };
constexpr int16_t kF32[16]
    = { 0, 0, 0, 0x200, 0x200, 0x200, 0x600, 0xE00, 0xE00, 0x600, 0x200, 0x200, 0x200, 0, 0, 0 };

constexpr int16_t kDqln24[8] = { -2048, 135, 273, 373, 373, 273, 135, -2048 };
constexpr int32_t kW24[8] = { -128, 960, 4384, 18624, 18624, 4384, 960, -128 };
constexpr int16_t kF24[8] = { 0, 0x200, 0x400, 0xE00, 0xE00, 0x400, 0x200, 0 };

constexpr int16_t kDqln40[32] = { -2048, -66, 28, 104, 169, 224, 274, 318, 358, 395, 429, 459, 488, 514, 539,
    566, 566, 539, 514, 488, 459, 429, 395, 358, 318, 274, 224, 169, 104, 28, -66, -2048 };
constexpr int32_t kW40[32]
    = { 448, 448, 768, 1248, 1280, 1312, 1856, 3200, 4512, 5728, 7008, 8960, 11456, 14080, 16928, 22272,
          22272, 16928, 14080, 11456, 8960, 7008, 5728, 4512, 3200, 1856, 1312, 1280, 1248, 768, 448, 448 };
constexpr int16_t kF40[32]
    = { 0, 0, 0, 0, 0, 0x200, 0x200, 0x200, 0x200, 0x200, 0x400, 0x600, 0x800, 0xA00, 0xC00, 0xC00, 0xC00,
          0xC00, 0xA00, 0x800, 0x600, 0x400, 0x200, 0x200, 0x200, 0x200, 0x200, 0, 0, 0, 0, 0 };

constexpr RateTables kRate32 = { 4, 8, kDqln32, kW32, kF32 };
constexpr RateTables kRate24 = { 3, 8, kDqln24, kW24, kF24 };
constexpr RateTables kRate40 = { 5, 9, kDqln40, kW40, kF40 };

// Number of significant bits of a non-negative value below 2^15.
int bitLength(int v)
{
    int n = 0;
    while (v > 0 && n < 15) {
        v >>= 1;
        ++n;
    }
    return n;
}

// Two's complement value of the low 16 bits.
int wrap16(int v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}

// Floating form of a sign-magnitude value: sign at bit 10, 4-bit exponent,
// 6-bit mantissa (a zero magnitude has mantissa 32).
int16_t toFloat(bool negative, int magnitude)
{
    int exponent = bitLength(magnitude);
    int mantissa = magnitude == 0 ? 32 : (magnitude << 6) >> exponent;
    return static_cast<int16_t>((negative ? 0x400 : 0) + (exponent << 6) + mantissa);
}

// Product of a predictor coefficient (16-bit two's complement, scaled 2^-14)
// with a signal in floating form, as a 16-bit two's complement value.
int floatMultiply(int coefficient, int16_t value)
{
    int an = coefficient >> 2; // 14-bit
    bool anNegative = an < 0;
    int anMag = anNegative ? (-an) & 8191 : an;
    // A zero magnitude is taken as mantissa 32 with exponent 1, the form of
    // the smallest magnitude, as the reference arithmetic has it.
    int anExp = anMag == 0 ? 1 : bitLength(anMag);
    int anMant = anMag == 0 ? 32 : (anMag << 6) >> anExp;

    bool srNegative = (value & 0x400) != 0;
    int srExp = (value >> 6) & 15;
    int srMant = value & 63;

    int wExp = anExp + srExp;
    int wMant = (srMant * anMant + 48) >> 4;
    int wMag = wExp >= 19 ? (wMant << (wExp - 19)) & 32767 : wMant >> (19 - wExp);
    return anNegative != srNegative ? -wMag : wMag;
}

int decode(int code, const RateTables& t, AudioObjectG72xState& s)
{
    code &= (1 << t.bits) - 1;
    const bool dqNegative = (code >> (t.bits - 1)) & 1;

    // Signal estimate from the zero and pole sections (16-bit sums).
    int sezi = 0;
    for (int i = 0; i < 6; ++i)
        sezi += floatMultiply(s.b[i], s.dq[i]);
    sezi = wrap16(sezi);
    int sei = wrap16(sezi + floatMultiply(s.a[1], s.sr[1]) + floatMultiply(s.a[0], s.sr[0]));
    const int sez = sezi >> 1;
    const int se = sei >> 1;

    // Scale factor: mix of the unlocked and locked factors by the speed control.
    int y;
    {
        const int locked = s.yl >> 6;
        const int al = s.ap >= 256 ? 64 : s.ap >> 2;
        const int dif = s.yu - locked;
        const int product = dif >= 0 ? (dif * al) >> 6 : -((-dif * al) >> 6);
        y = locked + product;
    }

    // Inverse quantizer: log domain to a sign-magnitude difference.
    int dqMag = 0;
    {
        const int dql = t.dqln[code] + (y >> 2);
        if (dql >= 0) {
            const int exponent = (dql >> 7) & 15;
            const int mantissa = 128 + (dql & 127);
            dqMag = (mantissa << 7) >> (14 - exponent);
        }
    }
    const int dq = dqNegative ? -dqMag : dqMag;

    // Reconstructed signal and partial signal estimate, both 16-bit. At
    // 40 kbit/s the sum can pass 16 bits: the predictor keeps its wrapped
    // value, the output sample is taken from the true sum.
    const int reconstructed = se + dq;
    const int sr = wrap16(reconstructed);
    const int dqsez = wrap16(dq + sez);
    const int pk0 = dqsez < 0 ? 1 : 0;

    // Tone transition: a large difference while a tone was detected.
    bool transition = false;
    {
        const int ylInt = s.yl >> 15;
        const int ylFrac = (s.yl >> 10) & 31;
        const int thr1 = (32 + ylFrac) << ylInt;
        const int thr2 = ylInt > 9 ? 31 << 10 : thr1;
        const int dqThr = (thr2 + (thr2 >> 1)) >> 1;
        transition = s.td != 0 && dqMag > dqThr;
    }

    // Scale factor adaptation.
    int yu = y + ((t.w[code] - y) >> 5);
    yu = std::clamp(yu, 544, 5120);
    s.yu = static_cast<int16_t>(yu);
    s.yl = s.yl + yu + ((-s.yl) >> 6);

    // Predictor adaptation.
    int a2p = s.a[1];
    if (transition) {
        s.a[0] = s.a[1] = 0;
        for (auto& bi : s.b)
            bi = 0;
    } else {
        const bool signChange1 = (pk0 ^ s.pk[0]) != 0;
        const bool signChange2 = (pk0 ^ s.pk[1]) != 0;
        a2p = s.a[1] - (s.a[1] >> 7);
        if (dqsez != 0) {
            // f(a1): 4 a1 limited to +-2, with the rounding of the 17-bit sum.
            const int fa1 = signChange1 ? s.a[0] : -s.a[0];
            if (fa1 < -8191)
                a2p -= 0x100;
            else if (fa1 > 8191)
                a2p += 0xFF;
            else
                a2p += fa1 >> 5;
            a2p += signChange2 ? -0x80 : 0x80;
            a2p = std::clamp(a2p, -12288, 12288);
        }
        s.a[1] = static_cast<int16_t>(a2p);

        int a1p = s.a[0] - (s.a[0] >> 8);
        if (dqsez != 0)
            a1p += signChange1 ? -192 : 192;
        const int a1Limit = 15360 - a2p;
        s.a[0] = static_cast<int16_t>(std::clamp(a1p, -a1Limit, a1Limit));

        for (int i = 0; i < 6; ++i) {
            int bp = s.b[i] - (s.b[i] >> t.leakShift);
            if (dqMag != 0) {
                const bool pastNegative = (s.dq[i] & 0x400) != 0;
                bp += dqNegative != pastNegative ? -128 : 128;
            }
            s.b[i] = static_cast<int16_t>(wrap16(bp));
        }
    }

    // Delay lines.
    for (int i = 5; i > 0; --i)
        s.dq[i] = s.dq[i - 1];
    s.dq[0] = toFloat(dqNegative, dqMag);
    s.sr[1] = s.sr[0];
    s.sr[0] = toFloat(sr < 0, sr < 0 ? (-sr) & 32767 : sr);
    s.pk[1] = s.pk[0];
    s.pk[0] = static_cast<int16_t>(pk0);

    // Tone detection and adaptation speed control.
    s.td = (!transition && a2p < -11776) ? 1 : 0;
    const int fi = t.f[code];
    s.dms = static_cast<int16_t>(s.dms + ((fi - s.dms) >> 5));
    s.dml = static_cast<int16_t>(s.dml + (((fi << 2) - s.dml) >> 7));
    if (transition) {
        s.ap = 256;
    } else {
        const int dif = (s.dms << 2) - s.dml;
        const bool fast = y < 1536 || s.td != 0 || (dif < 0 ? -dif : dif) >= (s.dml >> 3);
        s.ap = static_cast<int16_t>(s.ap + (((fast ? 0x200 : 0) - s.ap) >> 4));
    }

    // 14-bit reconstructed signal to 16-bit linear; an overloaded signal
    // beyond that range is held at full scale of its own sign.
    return std::clamp(reconstructed * 4, -32768, 32767);
}

} // namespace

void AudioObjectG72xInitState(AudioObjectG72xState* state)
{
    *state = AudioObjectG72xState {};
    state->yl = 34816;
    state->yu = 544;
    for (auto& v : state->dq)
        v = 32;
    for (auto& v : state->sr)
        v = 32;
}

int AudioObjectG721Decode(int code, AudioObjectG72xCoding, AudioObjectG72xState* state)
{
    return decode(code, kRate32, *state);
}

int AudioObjectG723Decode24(int code, AudioObjectG72xCoding, AudioObjectG72xState* state)
{
    return decode(code, kRate24, *state);
}

int AudioObjectG723Decode40(int code, AudioObjectG72xCoding, AudioObjectG72xState* state)
{
    return decode(code, kRate40, *state);
}
