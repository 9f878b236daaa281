// RIFF files: the form head, walking over chunks with their pad bytes, the
// plain WAVE header against one written byte by byte, and its size fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/riff/Riff.h"
#include "WavFixture.h"

namespace {

namespace riff = platform::riff;
using testsupport::PutLE32;
using testsupport::PutText;

// An open stdio file over the bytes, read from the start.
FILE* Over(const testsupport::TempDir& dir, const std::vector<uint8_t>& bytes)
{
    // The name is fixed, so a second call with the same dir writes the same file again, and a test
    // can read its result back as riff.bin.
    const std::string path = dir.file("riff.bin");
    testsupport::WriteFileBytes(path, bytes);
    // Mode rb+ keeps the bytes just written and still lets WriteSize patch them. The caller closes
    // the handle.
    return std::fopen(path.c_str(), "rb+");
}

TEST(Riff, TheHeadTellsNoRiffFromAnotherForm)
{
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        riff::Head head;
    };
    // The s suffix keeps the zero bytes inside the size field; without it a string would end at
    // its first zero, after five bytes. A head cut before RIFF is complete is NotRiff, while one
    // cut later is OtherForm.
    const Case cases[] = {
        { ""s, riff::Head::NotRiff },
        { "RIF"s, riff::Head::NotRiff },
        { "RIFX\4\0\0\0WAVE"s, riff::Head::NotRiff },
        { "RIFF"s, riff::Head::OtherForm },
        { "RIFF\4\0\0\0WAV"s, riff::Head::OtherForm },
        { "RIFF\4\0\0\0AVI "s, riff::Head::OtherForm },
        { "RIFF\4\0\0\0WAVE"s, riff::Head::Form },
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        FILE* f = Over(dir, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(riff::ReadHead(f, "WAVE"), c.head) << c.bytes;
        std::fclose(f);
    }
}

// There is no form head here: FindChunk searches from where the file stands, so byte 0 is already
// a chunk header. The fmt header lies at 8 + 3 + 1 = 12, and the data header at 20 + 19 + 1 = 40.
TEST(Riff, ChunksOfOddSizeArePassedWithTheirPadByte)
{
    std::vector<uint8_t> b;
    PutText(b, "odd ");
    PutLE32(b, 3);
    PutText(b, "abc");
    b.push_back(0); // pad
    PutText(b, "fmt ");
    PutLE32(b, 19);
    for (int i = 0; i < 19; ++i)
        b.push_back(static_cast<uint8_t>(i));
    b.push_back(0); // pad
    PutText(b, "data");
    PutLE32(b, 2);
    PutText(b, "zz");
    testsupport::TempDir dir;
    FILE* f = Over(dir, b);
    uint32_t size = 0;
    ASSERT_TRUE(riff::FindChunk(f, "fmt ", &size));
    EXPECT_EQ(size, 19u);
    uint8_t body[riff::kFmtBytes];
    ASSERT_EQ(std::fread(body, 1, sizeof body, f), sizeof body);
    // Each body byte equals its index, so bytes 2 and 3, low byte first, give 0x0302.
    EXPECT_EQ(riff::ParseFmt(body).channels, 0x0302);
    // SkipRest takes the full size and the count already read. It must also pass the pad byte, or
    // the next search would start at byte 39 and misread the data header.
    ASSERT_TRUE(riff::SkipRest(f, size, riff::kFmtBytes));
    ASSERT_TRUE(riff::FindChunk(f, "data", &size));
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(std::fgetc(f), 'z');
    // Past the last chunk nothing more is found.
    std::rewind(f);
    EXPECT_FALSE(riff::FindChunk(f, "LIST", &size));
    std::fclose(f);
}

TEST(Riff, ThePlainWaveHeaderAndItsSizes)
{
    testsupport::TempDir dir;
    const std::string expected = dir.file("expected.wav");
    wavfixture::Write(expected, 22050, 2, 16, std::vector<uint8_t>(400, 7));
    const auto want = testsupport::ReadFileBytes(expected);

    riff::WaveFmt fmt;
    fmt.tag = 1;
    fmt.channels = 2;
    fmt.rate = 22050;
    fmt.bytesPerSecond = 22050 * 4;
    fmt.blockAlign = 4;
    fmt.bitsPerSample = 16;
    uint8_t h[riff::kWaveHeaderBytes];
    // Both sizes start as zero and are patched below, the way a writer does that learns the length
    // only at the end.
    riff::MakeWaveHeader(h, fmt, 0, 0);
    std::vector<uint8_t> file(h, h + sizeof h);
    file.resize(want.size(), 7);
    FILE* f = Over(dir, file);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk, 8 for the
    // data header and 400 of samples make 436.
    ASSERT_TRUE(riff::WriteSize(f, riff::kRiffSizeAt, 436));
    ASSERT_TRUE(riff::WriteSize(f, riff::kDataSizeAt, 400));
    // Closing flushes the stdio buffer, so the comparison sees the patched sizes.
    std::fclose(f);
    EXPECT_TRUE(testsupport::ReadFileBytes(dir.file("riff.bin")) == want);

    // And it reads back.
    f = std::fopen(dir.file("riff.bin").c_str(), "rb");
    ASSERT_EQ(riff::ReadHead(f, "WAVE"), riff::Head::Form);
    uint32_t size = 0;
    ASSERT_TRUE(riff::FindChunk(f, "fmt ", &size));
    uint8_t body[riff::kFmtBytes];
    ASSERT_EQ(std::fread(body, 1, sizeof body, f), sizeof body);
    const riff::WaveFmt back = riff::ParseFmt(body);
    EXPECT_EQ(back.rate, 22050u);
    EXPECT_EQ(back.bytesPerSecond, 88200u);
    EXPECT_EQ(back.blockAlign, 4);
    EXPECT_EQ(back.bitsPerSample, 16);
    std::fclose(f);
}

} // namespace
