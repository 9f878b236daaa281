// Format descriptors, the sample codings of every size and style, and G.711
// checked against an independent decoder.
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "audioTranslate/sndxioInternal.h"

namespace {

// AudioObjectFormatSet returns 0 even for values it won't keep: each such field is stored as -1
// and the others keep what was passed. The row { 5, 4, 4 } ends with bytes and style at -1 but
// channels at 4, so the return code alone doesn't tell a caller that everything was accepted.
TEST(FormatDescriptor, SetKeepsOnlyValuesCallersMayChoose)
{
    struct {
        int bytes, style, channels;
        int wantBytes, wantStyle, wantChannels;
    } cases[] = {
        { 2, 2, 2, 2, 2, 2 },
        { 1, 1, 1, 1, -1, 1 },
        { 3, 3, 3, 3, -1, -1 },
        { 5, 4, 4, -1, -1, 4 },
        { 4, 2, 0, 4, 2, -1 },
        { 0, -1, 1, -1, -1, 1 },
    };
    // One descriptor serves all the rows without a reset, so a refused field has to be overwritten
    // with -1. In the third row a channel count merely left alone would still read 1 from the row
    // before and fail.
    AudioObjectFormat f {};
    for (const auto& c : cases) {
        ASSERT_EQ(AudioObjectFormatSet(&f, 8000.0f, c.bytes, c.style, c.channels), 0);
        EXPECT_EQ(f.bytesPerSample, c.wantBytes) << c.bytes;
        EXPECT_EQ(f.style, c.wantStyle) << c.style;
        EXPECT_EQ(f.channels, c.wantChannels) << c.channels;
    }
    EXPECT_EQ(AudioObjectFormatSet(nullptr, 8000.0f, 2, 2, 1), QL_CALLER_ERROR);

    AudioObjectFormat* copy = AudioObjectFormatCopy(&f);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(AudioObjectFormatEqual(copy, &f));
    // Changing the copy's rate must not reach f. If both shared storage they would still compare
    // equal here.
    copy->rate = 8001.0f;
    EXPECT_FALSE(AudioObjectFormatEqual(copy, &f));
    AudioObjectFormatFree(copy);
    EXPECT_EQ(AudioObjectFormatCopy(nullptr), nullptr);
}

// Internal samples are 32-bit signed values with the stored sample in the top bits. Unsigned
// codings are re-centred first: swapped U16 bytes 80 01 read as 0x8001, less 0x8000 leaves 1,
// giving 0x00010000. Without swap the low byte comes first, with swap the high byte does.
TEST(SampleCoding, StoredFormsAndInternalValues)
{
    struct {
        PcmCoding coding;
        bool swap;
        std::vector<uint8_t> stored;
        int32_t internal;
    } cases[] = {
        { PcmCoding::S16, false, { 0x00, 0x80 }, INT32_MIN },
        { PcmCoding::S16, false, { 0xff, 0x7f }, 0x7fff0000 },
        { PcmCoding::S16, true, { 0x12, 0x34 }, 0x12340000 },
        { PcmCoding::U16, false, { 0x00, 0x00 }, INT32_MIN },
        { PcmCoding::U16, true, { 0x80, 0x01 }, 0x00010000 },
        { PcmCoding::S24, false, { 0x56, 0x34, 0x12 }, 0x12345600 },
        { PcmCoding::S24, true, { 0x12, 0x34, 0x56 }, 0x12345600 },
        { PcmCoding::S24, false, { 0x00, 0x00, 0x80 }, INT32_MIN },
        { PcmCoding::U8, false, { 0x00 }, INT32_MIN },
        { PcmCoding::U8, false, { 0xff }, 0x7f000000 },
        { PcmCoding::S8, false, { 0x80 }, INT32_MIN },
        { PcmCoding::S32, true, { 0x01, 0x02, 0x03, 0x04 }, 0x01020304 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.coding));
        EXPECT_EQ(AudioObjectDecodeSample(c.coding, c.swap, c.stored.data()), c.internal);
        // Four bytes hold the widest coding. Only the first stored.size() of them are compared,
        // since narrower codings don't fill the rest.
        uint8_t back[4] = {};
        AudioObjectEncodeSample(c.coding, c.swap, c.internal, back);
        EXPECT_EQ(std::vector<uint8_t>(back, back + c.stored.size()), c.stored);
    }
}

// The block coders step through memory in vector-wide pieces with a scalar
// tail: every stored sample must still land where the single-sample coders
// put it, whatever its size, order and the count left over.
TEST(SampleCoding, BlocksMatchSingleSamplesForEveryCoding)
{
    // 67 is 64 + 3, so block steps of 4, 8, 16, 32 or 64 samples all leave a tail of three for the
    // scalar code. A multiple of the step would leave that tail untested.
    constexpr int64_t kCount = 67;
    std::vector<uint8_t> stored(4 * kCount);
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<uint8_t>(i * 37 + 11);
    for (PcmCoding coding : { PcmCoding::U8, PcmCoding::S8, PcmCoding::Ulaw, PcmCoding::Alaw, PcmCoding::U16,
             PcmCoding::S16, PcmCoding::S24, PcmCoding::S32 }) {
        for (bool swap : { false, true }) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(coding) << (swap ? " swapped" : ""));
            const int bps = AudioObjectCodingBytes(coding);
            // The extra element is a guard. It must still hold 0x5a5a5a5a after the block decode,
            // which shows that no more than kCount values were written.
            std::vector<int32_t> values(kCount + 1, 0x5a5a5a5a);
            AudioObjectDecodeSamples(coding, swap, stored.data(), values.data(), kCount);
            for (int64_t i = 0; i < kCount; ++i)
                ASSERT_EQ(values[i], AudioObjectDecodeSample(coding, swap, stored.data() + i * bps)) << i;
            EXPECT_EQ(values[kCount], 0x5a5a5a5a);
            // Both buffers start with the same fill and have room for one more sample. Comparing
            // them whole therefore also catches a block encoder that writes past sample 67.
            std::vector<uint8_t> blocks(bps * (kCount + 1), 0xa5), singles(bps * (kCount + 1), 0xa5);
            // The result is compared with the single-sample encoder and not with the stored bytes,
            // because G.711 codes need not survive the round trip: mu-law 0xfe comes back as 0xfd.
            AudioObjectEncodeSamples(coding, swap, values.data(), blocks.data(), kCount);
            for (int64_t i = 0; i < kCount; ++i)
                AudioObjectEncodeSample(coding, swap, values[i], singles.data() + i * bps);
            EXPECT_EQ(blocks, singles);
        }
    }
}

// The G.711 coders are handed top16 plus 8, which rounds the smallest steps up.
TEST(SampleCoding, G711StoredForms)
{
    // Mu-law 0xfe decodes to 8; adding 8 makes 16, which is the next step, 0xfd. The steps are far
    // wider at the loud end, so A-law 0x2a at -32256 becomes -32248 and still codes as 0x2a.
    struct {
        PcmCoding coding;
        uint8_t stored;
        int32_t internal;
        uint8_t writtenBack;
    } cases[] = {
        { PcmCoding::Ulaw, 0x80, 32124 << 16, 0x80 },
        { PcmCoding::Ulaw, 0xfe, 8 << 16, 0xfd },
        { PcmCoding::Ulaw, 0x7f, 0, 0xfe },
        { PcmCoding::Alaw, 0xd5, 8 << 16, 0xd4 },
        { PcmCoding::Alaw, 0x2a, -32256 << 16, 0x2a },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        EXPECT_EQ(AudioObjectDecodeSample(c.coding, false, &c.stored), c.internal);
        uint8_t back = 0;
        AudioObjectEncodeSample(c.coding, false, c.internal, &back);
        EXPECT_EQ(back, c.writtenBack);
    }
}

// Files and memory accept different sets. Three-byte samples have a file coding but no memory one,
// four-byte samples the reverse, and two bytes with style -1 mean S16 in memory but nothing in a
// file.
TEST(SampleCoding, WhichCombinationsHaveCoders)
{
    EXPECT_EQ(AudioObjectFileCoding(1, -1), PcmCoding::U8);
    EXPECT_EQ(AudioObjectFileCoding(2, QL_STYLE_ULAW), PcmCoding::None);
    EXPECT_EQ(AudioObjectFileCoding(2, -1), PcmCoding::None);
    EXPECT_EQ(AudioObjectFileCoding(3, QL_STYLE_UNSIGNED), PcmCoding::S24);
    EXPECT_EQ(AudioObjectFileCoding(4, QL_STYLE_SIGNED), PcmCoding::None);
    EXPECT_EQ(AudioObjectMemCoding(2, -1), PcmCoding::S16);
    EXPECT_EQ(AudioObjectMemCoding(3, QL_STYLE_SIGNED), PcmCoding::None);
    EXPECT_EQ(AudioObjectMemCoding(4, QL_STYLE_UNSIGNED), PcmCoding::None);
    EXPECT_EQ(AudioObjectMemCoding(4, -1), PcmCoding::S32);
}

// 0x7fffffff gives 32767 + 8 = 32775, which would wrap to -32761 in 16 bits and code as a loud
// negative sample. The encoders must take the wider value and clamp it to the largest positive
// code, 0x80 for mu-law and 0xaa for A-law.
TEST(G711, LargestPositiveInputsKeepTheirSign)
{
    // The encoders are handed top16 plus 8, which can pass 32767.
    EXPECT_EQ(AudioObjectLinearToUlaw((0x7fffffff >> 16) + 8), 0x80);
    EXPECT_EQ(AudioObjectLinearToAlaw((0x7fffffff >> 16) + 8), 0xaa);
    uint8_t code = 0;
    AudioObjectEncodeSample(PcmCoding::Ulaw, false, 0x7fffffff, &code);
    EXPECT_EQ(code, 0x80);
    // The negative end can't overflow: -32768 + 8 is -32760, which still gives the largest
    // negative code.
    AudioObjectEncodeSample(PcmCoding::Ulaw, false, INT32_MIN, &code);
    EXPECT_EQ(code, 0x00);
}

// Every code decodes as an independent decoder (sox) decodes it, and coding
// the decoded value gives the code back.
TEST(G711, AllCodesMatchAnIndependentDecoder)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is installed by scripts/install-deps";
    testsupport::TempDir dir;
    std::vector<uint8_t> codes(256);
    for (int i = 0; i < 256; ++i)
        codes[i] = static_cast<uint8_t>(i);
    for (const char* type : { "ul", "al" }) {
        SCOPED_TRACE(type);
        const bool ulaw = std::strcmp(type, "ul") == 0;
        const std::string in = dir.file(std::string("codes.") + type);
        const std::string out = dir.file("codes.s16");
        testsupport::WriteFileBytes(in, codes);
        // The code files have no header, so sox needs the type, rate and channel count spelled
        // out. The -L output order is what the byte assembly below relies on.
        ASSERT_EQ(
            testsupport::RunTool({ "sox", "-t", type, "-r", "8000", "-c", "1", in, "-t", "s16", "-L", out }),
            0);
        const auto pcm = testsupport::ReadFileBytes(out);
        // 256 codes at two bytes each. A short file must stop the test here, before the loop
        // indexes up to byte 511.
        ASSERT_EQ(pcm.size(), 512u);
        for (int i = 0; i < 256; ++i) {
            // The low byte comes first and the cast restores the sign: bytes 84 82 make 0x8284, or
            // 33412, which becomes -32124.
            const auto expect = static_cast<int16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8);
            const uint8_t c = static_cast<uint8_t>(i);
            const int16_t linear = ulaw ? AudioObjectUlawToLinear(c) : AudioObjectAlawToLinear(c);
            EXPECT_EQ(linear, expect) << i;
            // mu-law has two codes for zero; the positive one comes back.
            const uint8_t back = ulaw ? AudioObjectLinearToUlaw(linear) : AudioObjectLinearToAlaw(linear);
            // The encoders are called directly here, without the added 8, so small codes such as
            // mu-law 0xfe return unchanged. Only 0x7f differs, coming back as 0xff.
            EXPECT_EQ(back, ulaw && i == 0x7f ? 0xff : i) << i;
        }
    }
}

} // namespace
