// IRCAM files (the "sf" row, chosen by format code 8) and headerless raw
// files: sox's files read sample-exact, IRCAM files written here read by sox,
// and malformed IRCAM headers refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "audioFileTestUtil.h"

namespace {

using namespace audiofiletest;
using testsupport::PutLE32;
using testsupport::TempDir;

// Builds a 1024-byte header from four little-endian 32-bit words followed by zeros. Nothing is
// validated, so the malformed cases can pass bad values through it, and the write test uses it as
// the exact expected header.
std::vector<uint8_t> IrcamHeader(uint32_t magic, float rate, uint32_t channels, uint32_t packing)
{
    std::vector<uint8_t> h;
    uint32_t rateBits;
    // The rate is stored as its float bit pattern, so 8000 becomes 0x45fa0000. Converting the
    // value to an integer would lose that, and could not carry the NaN and infinity cases.
    std::memcpy(&rateBits, &rate, 4);
    for (uint32_t v : { magic, rateBits, channels, packing })
        PutLE32(h, v);
    h.resize(1024, 0);
    return h;
}

TEST(IrcamRead, SoxFilesReadSampleExact)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is not installed";
    TempDir dir;
    const auto samples = KnownSamples(3000, 16);
    const std::string raw = dir.file("in.raw");
    const std::string sf = dir.file("out.sf");
    // The true flag asks for big-endian bytes and has to agree with -B in the sox command, or
    // every sample would arrive byte-swapped.
    testsupport::WriteFileBytes(raw, RawBytes(samples, 16, true));
    Sox({ "-t", "raw", "-r", "16000", "-e", "signed", "-b", "16", "-c", "2", "-B", raw, "-t", "ircam", sf });
    AudioObjectFormat f {};
    EXPECT_EQ(ReadFile(sf, QL_FORMAT_SF, &f), samples);
    EXPECT_EQ(f.rate, 16000.0f);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.bytesPerSample, 2);
}

TEST(IrcamWrite, WrittenFilesReadBackHereAndInSox)
{
    TempDir dir;
    const auto samples = KnownSamples(1500, 16);
    const std::string sf = dir.file("lib.sf");
    WriteFile(sf, Format(24000.0f, 2, QL_STYLE_SIGNED, 1), QL_FORMAT_SF, samples);
    const auto bytes = testsupport::ReadFileBytes(sf);
    // 1024 header bytes plus 1500 mono samples of two bytes. The size is asserted first because
    // the next check takes an iterator 1024 bytes in.
    ASSERT_EQ(bytes.size(), 1024u + 3000u);
    // The whole header is compared, so the padding after the four words must be written as zeros
    // too.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 1024), IrcamHeader(107364, 24000.0f, 1, 2));
    AudioObjectFormat f {};
    EXPECT_EQ(ReadFile(sf, QL_FORMAT_SF, &f), samples);
    EXPECT_EQ(f.rate, 24000.0f);
    const std::string raw = dir.file("back.raw");
    // Reading back through the library alone would miss an error made the same way in writer and
    // reader; sox decodes the file independently.
    Sox({ "-t", "ircam", sf, "-t", "raw", "-e", "signed", "-b", "16", "-L", raw });
    EXPECT_EQ(FromRawBytes(testsupport::ReadFileBytes(raw), 16, false), samples);
}

TEST(IrcamRead, MalformedHeadersGiveTheirCodes)
{
    const std::vector<uint8_t> data(64, 0x22);
    // Adds 64 bytes of sample data behind a full header, so a refusal comes from the header field
    // under test and not from an empty file.
    auto with = [&](std::vector<uint8_t> h) {
        h.insert(h.end(), data.begin(), data.end());
        return h;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
    } cases[] = {
        { "short header",
            [] {
                // The first 16 bytes are valid and only the length is wrong: 900 bytes instead of
                // 1024.
                auto h = IrcamHeader(107364, 8000, 1, 2);
                h.resize(900);
                return h;
            }(),
            7 },
        { "other magic", with(IrcamHeader(0x0002a364, 8000, 1, 2)), 7 },
        { "float packing", with(IrcamHeader(107364, 8000, 1, 4)), 9 },
        { "zero channels", with(IrcamHeader(107364, 8000, 0, 2)), 7 },
        { "not-a-number rate", with(IrcamHeader(107364, std::nanf(""), 1, 2)), 7 },
        { "infinite rate", with(IrcamHeader(107364, INFINITY, 1, 2)), 7 },
        { "negative rate", with(IrcamHeader(107364, -8000, 1, 2)), 7 },
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("bad.sf");
        testsupport::WriteFileBytes(path, c.bytes);
        EXPECT_EQ(OpenCode(path, QL_FORMAT_SF), c.code) << c.name;
    }
}

// A raw read stream: no constructor makes one, so it is set up as the
// library sets up any stream, over the caller's format.
AudioObject* OpenRaw(const std::string& path, const AudioObjectFormat& format)
{
    // The kind, file and format must be in place before AudioObjectSetup runs, since it prepares
    // the stream from them. A raw file has no header to supply the format later.
    AudioObject* s = AudioObjectNewRecord();
    s->kind = QL_KIND_RAW_READ;
    s->file = std::fopen(path.c_str(), "rb");
    // The record gets its own copy, because callers may pass a temporary, as the raw read test
    // does.
    s->format = AudioObjectFormatCopy(&format);
    AudioObjectSetup(s);
    return s;
}

TEST(RawRead, SoxFilesReadSampleExactInTheCallersFormat)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is not installed";
    // The 8-bit row is unsigned and the others signed, so sox changes the representation of the
    // 8-bit samples while the expected values stay the same.
    struct {
        int bits;
        const char* encoding;
        int style;
    } cases[] = { { 8, "unsigned", QL_STYLE_UNSIGNED }, { 16, "signed", QL_STYLE_SIGNED },
        { 24, "signed", QL_STYLE_SIGNED } };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        // An odd count makes the 24-bit file 2997 bytes, which is not a multiple of two or four,
        // so a reader that works in wider units has to deal with a remainder.
        const auto samples = KnownSamples(999, c.bits);
        const std::string in = dir.file("in.raw");
        const std::string out = dir.file("out.raw");
        testsupport::WriteFileBytes(in, RawBytes(samples, c.bits, true));
        Sox({ "-t", "raw", "-r", "8000", "-e", "signed", "-b", std::to_string(c.bits), "-c", "1", "-B", in,
            "-t", "raw", "-e", c.encoding, "-L", out });
        // The format passed here is all the reader knows about the file. It must match the sox
        // output: bits / 8 gives 1, 2 or 3 bytes per sample, with the row's style and one channel.
        AudioObject* s = OpenRaw(out, Format(8000.0f, c.bits / 8, c.style, 1));
        ASSERT_EQ(AudioObjectGetError(s), 0);
        EXPECT_EQ(AudioObjectGetFormatCode(s), QL_FORMAT_RAW);
        EXPECT_EQ(ReadAll(s), samples);
        AudioObjectFree(s);
    }
}

} // namespace
