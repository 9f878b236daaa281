// AIFF and AIFC files: the header as written, the 80-bit rate, files written
// by sox read sample-exact, files written here read by sox, and malformed
// headers refused with their codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "audioFileTestUtil.h"
#include "audioTranslate/formatHandlers.h"

namespace {

using namespace audiofiletest;
using testsupport::Concat;
using testsupport::PutBE16;
using testsupport::PutBE32;
using testsupport::PutText;
using testsupport::TempDir;

// Appends the pad byte after the size has been written, so the size field states the body alone: a
// 3-byte body gives size 3 but 12 bytes in all. Form concatenates chunks as they are, so an odd
// chunk built with pad false shifts whatever follows it.
std::vector<uint8_t> Chunk(const std::string& id, const std::vector<uint8_t>& body, bool pad = true)
{
    std::vector<uint8_t> c;
    PutText(c, id);
    PutBE32(c, static_cast<uint32_t>(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    if (pad && (body.size() & 1))
        c.push_back(0);
    return c;
}

// Builds the 18-byte COMM body: 2 bytes of channels, 4 of frames, 2 of bits and 10 of rate. The
// reading tests leave the frame count at 0 and still expect every sample back, so they also
// require the reader to take the length from SSND. Values are not checked here, which lets the
// malformed cases pass 0 or -2 channels; -2 is stored as 0xFFFE.
std::vector<uint8_t> Comm(int channels, int bits, double rate, uint32_t frames = 0)
{
    std::vector<uint8_t> b;
    PutBE16(b, static_cast<uint16_t>(channels));
    PutBE32(b, frames);
    PutBE16(b, static_cast<uint16_t>(bits));
    uint8_t ext[10];
    AudioObjectExtendedToBytes(rate, ext);
    b.insert(b.end(), ext, ext + 10);
    return b;
}

// Puts the offset and block size, 8 bytes together, ahead of the samples, so the chunk size is the
// sample bytes plus 8. A nonzero offset inserts nothing by itself: the caller has to supply the
// skipped bytes at the front of samples.
std::vector<uint8_t> Ssnd(const std::vector<uint8_t>& samples, uint32_t offset = 0, uint32_t block = 0)
{
    std::vector<uint8_t> b;
    PutBE32(b, offset);
    PutBE32(b, block);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// The FORM size counts the 4-byte type and the chunks but not the 8 bytes of id and size in front,
// so it is the file length minus 8.
std::vector<uint8_t> Form(const std::string& type, const std::vector<std::vector<uint8_t>>& chunks)
{
    std::vector<uint8_t> body;
    PutText(body, type);
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> f;
    PutText(f, "FORM");
    PutBE32(f, static_cast<uint32_t>(body.size()));
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

TEST(AiffWrite, StereoSixteenBitHeaderAsWritten)
{
    TempDir dir;
    const std::string path = dir.file("a.aiff");
    // Format takes rate, bytes per sample, style and channels in that order. The sample count
    // covers both channels, so 2000 samples are 1000 frames.
    WriteFile(path, Format(44100.0f, 2, QL_STYLE_SIGNED, 2), QL_FORMAT_AIFF, KnownSamples(2000, 16));
    const auto bytes = testsupport::ReadFileBytes(path);
    // The header is 12 bytes of FORM, 8 + 18 of COMM and 8 + 8 of SSND, 54 in all; 2000 samples of
    // 2 bytes follow.
    ASSERT_EQ(bytes.size(), 54u + 4000u);
    EXPECT_EQ(std::memcmp(bytes.data(), "FORM", 4), 0);
    // 4054 bytes in the file less the 8 that the FORM size leaves out.
    EXPECT_EQ(BE32At(bytes, 4), 4046u);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "AIFFCOMM", 8), 0);
    EXPECT_EQ(BE32At(bytes, 16), 18u);
    EXPECT_EQ(bytes[20] * 256 + bytes[21], 2);
    EXPECT_EQ(BE32At(bytes, 22), 1000u);
    EXPECT_EQ(bytes[26] * 256 + bytes[27], 16);
    // The exponent is biased by 16383 and the mantissa keeps its leading 1. 44100 lies between
    // 2^15 and 2^16, so the exponent is 16383 + 15 = 0x400E and the mantissa starts with 44100
    // itself, 0xAC44.
    const uint8_t rate[10] = { 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(std::memcmp(bytes.data() + 28, rate, 10), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 38, "SSND", 4), 0);
    // 4000 sample bytes plus the offset and block size fields, both checked as 0 below.
    EXPECT_EQ(BE32At(bytes, 42), 4008u);
    EXPECT_EQ(BE32At(bytes, 46), 0u);
    EXPECT_EQ(BE32At(bytes, 50), 0u);
}

// Looks at a file while its writer is still open: the header holds a provisional length far larger
// than the data, and a reader must stop at the end of the file instead of trusting it.
TEST(AiffWrite, UnfinishedFileCarriesThePlaceholderAndReadsToItsEnd)
{
    TempDir dir;
    const std::string path = dir.file("open.aiff");
    AudioObjectFormat f = Format(8000.0f, 2, QL_STYLE_SIGNED, 2);
    AudioObject* s = AudioObjectCreateFile(&f, path.c_str(), QL_FORMAT_AIFF);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    const auto samples = KnownSamples(600, 16);
    ASSERT_EQ(s->handler->writeSamples(s, samples.data(), 600), 0);
    // The samples may still sit in the stdio buffer; without the flush, reading the path
    // separately could miss them.
    std::fflush(s->file);
    const auto bytes = testsupport::ReadFileBytes(path);
    // The placeholder stands for 0x7f000000 sample bytes, and a stereo 16-bit frame takes 4 bytes,
    // so the frame field holds a quarter of it.
    EXPECT_EQ(BE32At(bytes, 22), 0x7f000000u / 4);
    EXPECT_EQ(ReadFile(path), samples);
    s->opened = false; // leave it unfinished
    AudioObjectFree(s);
}

TEST(AiffUpdate, AnUnfinishedFileIsContinuedAfterItsLastSampleOnDisk)
{
    TempDir dir;
    const std::string path = dir.file("interrupted.aiff");
    AudioObjectFormat f = Format(8000.0f, 2, QL_STYLE_SIGNED, 2);
    AudioObject* s = AudioObjectCreateFile(&f, path.c_str(), QL_FORMAT_AIFF);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    const auto first = KnownSamples(600, 16);
    ASSERT_EQ(s->handler->writeSamples(s, first.data(), 600), 0);
    // Clearing opened before the free keeps the placeholder sizes in the header, which is the
    // state the update below has to cope with.
    s->opened = false; // the writer stopped before finishing the header
    AudioObjectFree(s);

    AudioObject* u = AudioObjectOpenUpdate(path.c_str());
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(AudioObjectGetError(u), 0);
    // The count has to come from the data on disk: 1200 sample bytes at 4 bytes per frame are 300
    // frames, whereas the header still states the placeholder.
    EXPECT_EQ(AudioObjectGetFrames(u), 300);
    // The seek counts frames while the write below counts samples over both channels, so 200
    // samples add 100 frames.
    ASSERT_EQ(AudioObjectSeekFrame(u, AudioObjectGetFrames(u)), 0);
    const auto more = KnownSamples(200, 16);
    int64_t written = 0;
    ASSERT_EQ(AudioObjectWrite(u, more.data(), 200, &written), 0);
    AudioObjectFree(u);

    // One header and 600 + 200 samples of 2 bytes: the new data must follow the old directly, with
    // no gap and no second header.
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 54u + 800u * 2u);
    auto expected = first;
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(ReadFile(path), expected);
}

// The 80-bit format has a wider exponent and mantissa than double, so a conversion there and back
// must be exact, hence EXPECT_EQ without a tolerance. The list covers fractions, a negative value,
// a very large one and 4.9e-324, the smallest positive double, which is subnormal as a double.
TEST(AiffExtended, RatesRoundTripAndLimitsHold)
{
    for (double rate :
        { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 0.5, -44100.0, 1e300, 4.9e-324 }) {
        uint8_t b[10];
        AudioObjectExtendedToBytes(rate, b);
        EXPECT_EQ(AudioObjectExtendedFromBytes(b), rate) << rate;
    }
    uint8_t b[10];
    AudioObjectExtendedToBytes(0.0, b);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 10), std::vector<uint8_t>(10, 0));
    // NaN is written with the same bytes as positive infinity, so it reads back as infinity and
    // not as NaN.
    for (double v : { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() }) {
        AudioObjectExtendedToBytes(v, b);
        EXPECT_EQ(b[0], 0x7f);
        EXPECT_EQ(b[1], 0xff);
        EXPECT_EQ(std::vector<uint8_t>(b + 2, b + 10), std::vector<uint8_t>(8, 0));
        EXPECT_TRUE(std::isinf(AudioObjectExtendedFromBytes(b)));
    }
    AudioObjectExtendedToBytes(-std::numeric_limits<double>::infinity(), b);
    EXPECT_EQ(AudioObjectExtendedFromBytes(b), -std::numeric_limits<double>::infinity());
}

TEST(AiffWrite, SamplesBeyondWhatTheSizeFieldsStateAreRefused)
{
    TempDir dir;
    // The FORM size holds 46 more bytes than the samples.
    const int64_t most = (0xffffffffLL - 46) / 2;
    // With 16-bit mono, most is 2147483624 samples, and 2 * 2147483624 + 46 gives 0xfffffffe. One
    // more sample would need 0x100000000, which no longer fits the 32-bit FORM size.
    const auto bytes = WriteUpToTheSizeLimit(dir.file("big.aiff"), QL_FORMAT_AIFF, most);
    EXPECT_EQ(BE32At(bytes, 4), 0xfffffffeu);
    // One channel makes frames and samples the same number.
    EXPECT_EQ(BE32At(bytes, 22), static_cast<uint32_t>(most));
}

TEST(AiffRead, SoxFilesReadSampleExact)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is not installed";
    TempDir dir;
    for (const std::string type : { "aiff", "aifc" }) {
        for (int bits : { 8, 16, 24 }) {
            SCOPED_TRACE(type + " " + std::to_string(bits));
            // Mono 8-bit with an odd count leaves an odd-sized SSND chunk.
            const int channels = bits == 8 ? 1 : 2;
            const auto samples = KnownSamples(bits == 8 ? 1001 : 2002, bits);
            const std::string raw = dir.file("in.raw");
            const std::string out = dir.file("out." + type);
            // The raw input is written big-endian, matching the -B given to sox; the two must
            // change together.
            testsupport::WriteFileBytes(raw, RawBytes(samples, bits, true));
            Sox({ "-t", "raw", "-r", "22050", "-e", "signed", "-b", std::to_string(bits), "-c",
                std::to_string(channels), "-B", raw, "-t", type, out });
            AudioObjectFormat f {};
            EXPECT_EQ(ReadFile(out, QL_FORMAT_DETECT, &f), samples);
            EXPECT_EQ(f.rate, 22050.0f);
            EXPECT_EQ(f.channels, channels);
            EXPECT_EQ(f.bytesPerSample, bits / 8);
            // The samples read the same from either type, so the file is opened once more to check
            // that detection tells AIFC from AIFF.
            FILE* file = std::fopen(out.c_str(), "rb");
            AudioObject* s = AudioObjectOpenStream(out.c_str(), file, QL_FORMAT_DETECT);
            EXPECT_EQ(AudioObjectGetFormatCode(s), type == "aifc" ? QL_FORMAT_AIFC : QL_FORMAT_AIFF);
            AudioObjectFree(s);
        }
    }
}

TEST(AiffWrite, SoxReadsLibraryFilesToTheSameSamples)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is not installed";
    TempDir dir;
    for (int bits : { 8, 16, 24 }) {
        SCOPED_TRACE(bits);
        const auto samples = KnownSamples(3001 * 2, bits);
        const std::string path = dir.file("lib.aiff");
        const std::string raw = dir.file("back.raw");
        // A one-byte stream of unspecified style is stored as signed 8-bit.
        const int style = bits == 8 ? QL_STYLE_UNSPECIFIED : QL_STYLE_SIGNED;
        WriteFile(path, Format(32000.0f, bits / 8, style, 2), QL_FORMAT_AIFF, samples);
        // No rate or channel count is given for the raw output, so sox takes both from the header
        // under test.
        Sox({ path, "-t", "raw", "-e", "signed", "-b", std::to_string(bits), "-B", raw });
        EXPECT_EQ(FromRawBytes(testsupport::ReadFileBytes(raw), bits, true), samples);
        std::string info;
        testsupport::RunTool({ "sox", "--i", "-r", path }, &info);
        EXPECT_EQ(std::stoi(info), 32000);
    }
}

TEST(AiffWrite, EightBitSamplesAreStoredSignedAndG711Widened)
{
    TempDir dir;
    const std::string path = dir.file("u8.aiff");
    // Samples are 32-bit with the significant bits at the top, so each stored byte is the top
    // byte: INT32_MIN gives 0x80 and -0x01000000 gives 0xff.
    const std::vector<int32_t> samples = { INT32_MIN, 0, 0x7f000000, -0x01000000 };
    WriteFile(path, Format(8000.0f, 1, QL_STYLE_UNSPECIFIED, 1), QL_FORMAT_AIFF, samples);
    auto bytes = testsupport::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 58u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.end()),
        (std::vector<uint8_t> { 0x80, 0x00, 0x7f, 0xff }));

    // A mu-law or A-law stream (as read from such a file) is written as
    // 16-bit: quiet samples would not survive 8 bits.
    for (int style : { QL_STYLE_ULAW, QL_STYLE_ALAW }) {
        WriteFile(path, Format(8000.0f, 1, style, 1), QL_FORMAT_AIFF, { 0x12340000, -0x00010000 });
        bytes = testsupport::ReadFileBytes(path);
        ASSERT_EQ(bytes.size(), 58u);
        // Two 16-bit samples take as many bytes as the four 8-bit ones above, so the file size
        // cannot tell the widths apart; the low byte of the COMM bits field can.
        EXPECT_EQ(bytes[27], 16) << style;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.end()),
            (std::vector<uint8_t> { 0x12, 0x34, 0xff, 0xff }))
            << style;
    }
}

TEST(AiffRead, MalformedHeadersGiveTheirCodes)
{
    const auto pcm = RawBytes(KnownSamples(8, 16), 16, true);
    const auto comm = Chunk("COMM", Comm(1, 16, 8000));
    // Extends the 18-byte COMM body with a four-character compression type and a counted name. The
    // count 14 is the length of "not compressed", and the final zero makes count and text 16
    // bytes, an even number.
    auto aifcComm = [](const std::string& compression) {
        auto body = Comm(1, 16, 8000);
        PutText(body, compression);
        body.push_back(14);
        PutText(body, "not compressed");
        body.push_back(0);
        return Chunk("COMM", body);
    };
    std::vector<uint8_t> truncated = Form("AIFF", { comm, Chunk("SSND", Ssnd(pcm)) });
    // 12 bytes of FORM header and 8 of COMM header leave 10 of the 18 COMM body bytes, so the file
    // ends two bytes into the rate.
    truncated.resize(30);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // The code depends on the cause. An SSND offset of 100000 passes the end of the file and
        // gives 6; an offset of 20 passes only the 16 sample bytes, with a NAME chunk after them,
        // and gives 7.
        int code;
    } cases[] = {
        { "not FORM",
            [&] {
                auto b = Form("AIFF", { comm, Chunk("SSND", Ssnd(pcm)) });
                b[0] = 'X';
                return b;
            }(),
            7 },
        { "other form type", Form("WAVE", { comm, Chunk("SSND", Ssnd(pcm)) }), 7 },
        { "no chunk at all", Form("AIFF", {}), 7 },
        { "no SSND", Form("AIFF", { comm }), 10 },
        { "SSND without COMM", Form("AIFF", { Chunk("SSND", Ssnd(pcm)) }), 4 },
        { "AIFC COMM of 22 bytes",
            Form("AIFC",
                { Chunk("COMM",
                      [] {
                          // The body stops after the compression type, 22 bytes without a name.
                          // "NONE" rather than "sowt" keeps the compression type from being the
                          // reason for the refusal, which would give 9.
                          auto c = Comm(1, 16, 8000);
                          PutText(c, "NONE");
                          return c;
                      }()),
                    Chunk("SSND", Ssnd(pcm)) }),
            7 },
        { "AIFC compressed", Form("AIFC", { aifcComm("sowt"), Chunk("SSND", Ssnd(pcm)) }), 9 },
        { "12-bit samples", Form("AIFF", { Chunk("COMM", Comm(1, 12, 8000)), Chunk("SSND", Ssnd(pcm)) }), 9 },
        { "32-bit samples", Form("AIFF", { Chunk("COMM", Comm(1, 32, 8000)), Chunk("SSND", Ssnd(pcm)) }), 9 },
        { "block size", Form("AIFF", { comm, Chunk("SSND", Ssnd(pcm, 0, 4096)) }), 6 },
        { "offset past the end", Form("AIFF", { comm, Chunk("SSND", Ssnd(pcm, 100000)) }), 6 },
        { "zero channels", Form("AIFF", { Chunk("COMM", Comm(0, 16, 8000)), Chunk("SSND", Ssnd(pcm)) }), 7 },
        { "negative channels", Form("AIFF", { Chunk("COMM", Comm(-2, 16, 8000)), Chunk("SSND", Ssnd(pcm)) }),
            7 },
        { "zero rate", Form("AIFF", { Chunk("COMM", Comm(1, 16, 0)), Chunk("SSND", Ssnd(pcm)) }), 7 },
        { "negative rate", Form("AIFF", { Chunk("COMM", Comm(1, 16, -8000)), Chunk("SSND", Ssnd(pcm)) }), 7 },
        { "infinite rate",
            Form("AIFF",
                { Chunk("COMM", Comm(1, 16, std::numeric_limits<double>::infinity())),
                    Chunk("SSND", Ssnd(pcm)) }),
            7 },
        { "rate beyond float", Form("AIFF", { Chunk("COMM", Comm(1, 16, 1e300)), Chunk("SSND", Ssnd(pcm)) }),
            7 },
        { "COMM cut short",
            Form("AIFF", { Chunk("COMM", std::vector<uint8_t>(12, 0)), Chunk("SSND", Ssnd(pcm)) }), 7 },
        { "truncated inside COMM", truncated, 7 },
        { "SSND smaller than its fields", Form("AIFF", { comm, Chunk("SSND", { 0, 0, 0, 0 }) }), 7 },
        { "offset beyond the chunk",
            Form("AIFF", { comm, Chunk("SSND", Ssnd(pcm, 20)), Chunk("NAME", std::vector<uint8_t>(40, 0)) }),
            7 },
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("bad.aiff");
        testsupport::WriteFileBytes(path, c.bytes);
        EXPECT_EQ(OpenCode(path, QL_FORMAT_AIFF), c.code) << c.name;
    }
}

// Unusual but readable layouts. Each case wraps the same nine 8-bit mono samples, so one expected
// vector serves all of them, and a misplaced chunk boundary shows up as wrong or extra samples.
TEST(AiffRead, PadBytesLoneMarkersAndHugeSizesAreRead)
{
    const auto samples = KnownSamples(9, 8);
    const auto pcm = RawBytes(samples, 8, true);
    std::vector<uint8_t> marker;
    PutBE16(marker, 1); // one marker: id, position, name "ab" and its pad
    PutBE16(marker, 1);
    PutBE32(marker, 0);
    marker.push_back(2);
    PutText(marker, "ab");
    marker.push_back(0);
    const auto name = Chunk("NAME", { 'x', 'y', 'z' }); // odd size: one pad byte follows
    // An unfinished writer's SSND size runs past the end of the file.
    auto open = Chunk("SSND", Ssnd(pcm), false);
    // Byte 4 is the top byte of the size, after the four id bytes, so 17 becomes 0x7f000011. The
    // chunk was built without its pad byte because the samples run to the end of the file here,
    // and a pad would be read as a tenth sample.
    open[4] = 0x7f;
    TempDir dir;
    struct Case {
        const char* name;
        // The ALCH bytes are spelled out because Chunk cannot produce them: four zero bytes stand
        // between the id and the 3, and the three bytes after it have no pad. In the offset case,
        // three filler bytes of 7 precede the samples and must be skipped.
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "odd chunk before COMM",
            Form("AIFF", { name, Chunk("COMM", Comm(1, 8, 11025)), Chunk("SSND", Ssnd(pcm)) }) },
        { "markers without instrument",
            Form("AIFF",
                { Chunk("COMM", Comm(1, 8, 11025)), Chunk("MARK", marker), Chunk("SSND", Ssnd(pcm)) }) },
        { "instrument without markers",
            Form("AIFF",
                { Chunk("INST", std::vector<uint8_t>(20, 0)), Chunk("COMM", Comm(1, 8, 11025)),
                    Chunk("SSND", Ssnd(pcm)) }) },
        { "odd SSND then a chunk",
            Form("AIFF", { Chunk("COMM", Comm(1, 8, 11025)), Chunk("SSND", Ssnd(pcm)), name }) },
        { "SSND before COMM", Form("AIFF", { Chunk("SSND", Ssnd(pcm)), Chunk("COMM", Comm(1, 8, 11025)) }) },
        { "ALCH chunk",
            Form("AIFF",
                { { 'A', 'L', 'C', 'H', 0, 0, 0, 0, 0, 0, 0, 3, 1, 2, 3 }, Chunk("COMM", Comm(1, 8, 11025)),
                    Chunk("SSND", Ssnd(pcm)) }) },
        { "SSND size past the end", Form("AIFF", { Chunk("COMM", Comm(1, 8, 11025)), open }) },
        { "SSND offset before the samples",
            Form("AIFF",
                { Chunk("COMM", Comm(1, 8, 11025)), Chunk("SSND", Ssnd(Concat({ 7, 7, 7 }, pcm), 3)), name }) },
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("ok.aiff");
        testsupport::WriteFileBytes(path, c.bytes);
        EXPECT_EQ(ReadFile(path), samples) << c.name;
    }
}

// Opening for update succeeds; the refusal comes only with the first write. The final comparison
// also covers the free, which must not rewrite the header of a file it could not extend.
TEST(AiffUpdate, AFileOfAnotherLayoutIsLeftAsItWas)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is not installed";
    TempDir dir;
    const std::string path = dir.file("sox.aiff");
    Sox({ "-n", "-r", "8000", "-c", "1", "-b", "16", path, "synth", "0.05", "sine", "440" });
    const auto before = testsupport::ReadFileBytes(path);
    AudioObject* s = AudioObjectOpenUpdate(path.c_str());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    const auto more = KnownSamples(100, 16);
    EXPECT_EQ(s->handler->writeSamples(s, more.data(), 100), QL_UNSUPPORTED_FORMAT);
    AudioObjectFree(s);
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
}

} // namespace
