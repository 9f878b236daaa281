// The G.721 and G.723 ADPCM decoders: the first samples of a code stream
// worked by hand from the fixed-point arithmetic of ITU-T G.726, and whole
// code streams against sox's independent decoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "audioFileTestUtil.h"
#include "audioTranslate/g72x.h"

namespace {

using namespace audiofiletest;
using testsupport::TempDir;

using Decoder = int (*)(int, AudioObjectG72xCoding, AudioObjectG72xState*);

struct Rate {
    int bits;
    Decoder decode;
    uint32_t auEncoding;
};
const Rate kRates[] = { { 3, AudioObjectG723Decode24, 25 }, { 4, AudioObjectG721Decode, 23 },
    { 5, AudioObjectG723Decode40, 26 } };

std::vector<int> Decode(const Rate& rate, const std::vector<int>& codes)
{
    AudioObjectG72xState state;
    AudioObjectG72xInitState(&state);
    std::vector<int> out;
    for (int c : codes)
        out.push_back(rate.decode(c, QL_G72X_LINEAR16, &state));
    return out;
}

// Codes packed least significant bits first, as AU files and the g726le
// raw format carry them.
std::vector<uint8_t> Pack(const std::vector<int>& codes, int bits)
{
    std::vector<uint8_t> out;
    uint32_t buffer = 0;
    int count = 0;
    for (int c : codes) {
        buffer |= static_cast<uint32_t>(c) << count;
        count += bits;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }
    return out;
}

std::vector<int> Unpack(const std::vector<uint8_t>& bytes, int bits)
{
    std::vector<int> codes;
    uint32_t buffer = 0;
    int count = 0;
    for (uint8_t b : bytes) {
        buffer |= static_cast<uint32_t>(b) << count;
        count += 8;
        while (count >= bits) {
            codes.push_back(static_cast<int>(buffer & ((1u << bits) - 1)));
            buffer >>= bits;
            count -= bits;
        }
    }
    return codes;
}

TEST(G72xDecode, FirstSamplesFollowTheFixedPointArithmetic)
{
    // 24 kbit/s, code 3 (the largest positive step) four times. From the
    // reset state (YL 34816, YU 544, AP 0, all coefficients 0):
    //  k=0: Y = 544, DQL = 373 + 136 = 509 -> DQ = (253 << 7) >> 11 = 15, SE = 0, SR = 15 -> 60
    //  k=1: YL 35381, YU 1109, AP 32: Y = 552 + (557 * 8 >> 6) = 621, DQL 528 -> DQ 18 -> 72
    //  k=2: YL 36011, YU 1183, AP 62: Y = 562 + (621 * 15 >> 6) = 707, DQL 549 -> DQ 20 -> 80
    //  k=3: YL 36714, YU 1266, AP 90: Y = 573 + (693 * 22 >> 6) = 811, DQL 575 -> DQ 23,
    //       and A1 = 575, A2 = 364, B = 383 give SE = (0 + 1 + 0) >> 1 = 0 -> SR 23 -> 92
    EXPECT_EQ(Decode(kRates[0], { 3, 3, 3, 3 }), (std::vector<int> { 60, 72, 80, 92 }));
    // The mirror codes give the mirror samples.
    EXPECT_EQ(Decode(kRates[0], { 4, 4, 4, 4 }), (std::vector<int> { -60, -72, -80, -92 }));
}

TEST(G72xDecode, AnOverloadBeyondSixteenBitsKeepsItsSign)
{
    // At 40 kbit/s the largest difference (23296, from the largest scale
    // factor) added to an estimate of 14784 of the same sign (A1 = -+15000 on
    // a last signal of -16383) goes beyond 16 bits: the sample is full scale
    // of that sign, although the 16-bit sum the predictor keeps has wrapped.
    struct {
        int16_t a1;
        int code;
        int sample;
    } cases[] = { { 15000, 16, -32768 }, { -15000, 15, 32767 } };
    for (const auto& c : cases) {
        AudioObjectG72xState state;
        AudioObjectG72xInitState(&state);
        state.yu = 5120;
        state.yl = 5120 << 6;
        state.ap = 256;
        state.a[0] = c.a1;
        state.sr[0] = 0x400 + (14 << 6) + 63;
        EXPECT_EQ(AudioObjectG723Decode40(c.code, QL_G72X_LINEAR16, &state), c.sample) << c.code;
    }
}

TEST(G72xDecode, ResetStateDecodesAStreamAgainTheSameWay)
{
    for (const Rate& rate : kRates) {
        std::vector<int> codes(500);
        std::mt19937 gen(rate.bits);
        for (int& c : codes)
            c = static_cast<int>(gen() & ((1u << rate.bits) - 1));
        const auto first = Decode(rate, codes);
        // Bits above the code size are ignored.
        for (int& c : codes)
            c |= 0x40;
        EXPECT_EQ(Decode(rate, codes), first) << rate.bits;
    }
}

// sox carries its own decoder for ADPCM AU files, written from the public
// reference code. Ours must give the same samples, but where the
// reconstructed signal goes beyond 14-bit full scale: there sox keeps only the
// low 16 bits of the output (a full-scale positive sample comes out as a large
// negative one) while ours holds full scale.
// Counts the samples beyond full scale into *overload.
void ExpectAgreesWithSox(const Rate& rate, const std::vector<int>& codes, TempDir& dir, size_t* overload)
{
    const std::string au = dir.file("codes.au");
    std::vector<uint8_t> file;
    for (uint32_t v : { 0x2e736e64u, 24u, 0xffffffffu, rate.auEncoding, 8000u, 1u })
        testsupport::PutBE32(file, v);
    const auto packed = Pack(codes, rate.bits);
    file.insert(file.end(), packed.begin(), packed.end());
    testsupport::WriteFileBytes(au, file);
    const std::string raw = dir.file("sox.raw");
    Sox({ au, "-t", "raw", "-e", "signed", "-b", "16", "-L", raw });
    const auto theirs = FromRawBytes(testsupport::ReadFileBytes(raw), 16, false);
    const auto ours = Decode(rate, Unpack(packed, rate.bits));
    ASSERT_EQ(theirs.size(), ours.size());

    *overload = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const int sox = theirs[i] >> 16;
        if (sox == ours[i])
            continue;
        ASSERT_TRUE(ours[i] == 32767 || ours[i] == -32768)
            << "sample " << i << " sox " << sox << " ours " << ours[i];
        ++*overload;
    }
}

TEST(G72xDecode, AgreesWithSoxOnEncodedSound)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is not installed";
    ASSERT_TRUE(testsupport::HaveTool("ffmpeg")) << "ffmpeg is not installed";
    TempDir dir;
    const std::string wav = dir.file("sound.wav");
    Sox({ "-n", "-r", "8000", "-c", "1", "-b", "16", wav, "synth", "4", "sine", "200:3400", "gain", "-9" });
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.bits);
        // ffmpeg's G.726 encoder gives the code stream of a real sound.
        const std::string g726 = dir.file("sound.g726");
        ASSERT_EQ(testsupport::RunTool({ "ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "g726le",
                      "-code_size", std::to_string(rate.bits), "-f", "g726le", g726 }),
            0);
        const auto codes = Unpack(testsupport::ReadFileBytes(g726), rate.bits);
        ASSERT_GT(codes.size(), 30000u);
        size_t overload = 0;
        ExpectAgreesWithSox(rate, codes, dir, &overload);
        EXPECT_LT(overload, codes.size() / 100);
    }
}

TEST(G72xDecode, AgreesWithSoxOnArbitraryCodes)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is not installed";
    TempDir dir;
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.bits);
        std::mt19937 gen(11 * rate.bits);
        std::vector<int> codes(16000);
        for (int& c : codes)
            c = static_cast<int>(gen() & ((1u << rate.bits) - 1));
        // Arbitrary codes drive the signal beyond full scale again and again.
        size_t overload = 0;
        ExpectAgreesWithSox(rate, codes, dir, &overload);
        EXPECT_GT(overload, 0u);
    }
}

} // namespace
