// AU files: both byte orders, files written by sox read sample-exact, files
// written here read by sox, ADPCM lengths and seeking, the mu-law fallback,
// and malformed headers refused with their codes.
#include <gtest/gtest.h>

#include <cstring>

#include "audioFileTestUtil.h"
#include "audioTranslate/formatHandlers.h"

namespace {

using namespace audiofiletest;
using testsupport::Concat;
using testsupport::PutBE32;
using testsupport::PutLE32;
using testsupport::TempDir;

// A 24-byte header (plus annotation bytes) in the order the magic gives.
std::vector<uint8_t> AuHeader(const char magic[4], bool bigEndian, uint32_t headerBytes, uint32_t encoding,
    uint32_t rate, uint32_t channels, size_t annotation = 0)
{
    // The magic is copied as four raw bytes, not as a C string, because two of the spellings
    // contain a zero byte that a string copy would stop at.
    std::vector<uint8_t> h(magic, magic + 4);
    // Four magic bytes and these five words make the 24-byte header. The second word, the data
    // size, is written as all ones, so a reader has to work out the length from the file itself.
    for (uint32_t v : { headerBytes, 0xffffffffu, encoding, rate, channels }) {
        if (bigEndian)
            PutBE32(h, v);
        else
            PutLE32(h, v);
    }
    // The annotation does not change headerBytes. A caller that wants a well-formed file passes
    // both, as in 32 with 8, and the malformed cases can state a size the file doesn't have.
    h.resize(h.size() + annotation, 'x');
    return h;
}

// The same 50 samples are stored under each magic in the byte order that goes with it, so all four
// files must decode to one and the same list.
TEST(AuRead, EveryMagicReadsTheSameSamples)
{
    const auto samples = KnownSamples(50, 16);
    struct {
        const char* magic;
        bool bigEndian;
    } orders[] = { { ".snd", true }, { ".sd\0", true }, { "dns.", false }, { "\0ds.", false } };
    TempDir dir;
    for (const auto& o : orders) {
        const std::string path = dir.file("o.au");
        // Header size 32 covers the 24 fixed bytes and 8 annotation bytes. If the reader started
        // at 24 instead, the annotation would come out as four extra samples.
        testsupport::WriteFileBytes(
            path, Concat(AuHeader(o.magic, o.bigEndian, 32, 3, 8000, 1, 8), RawBytes(samples, 16, o.bigEndian)));
        AudioObjectFormat f {};
        EXPECT_EQ(ReadFile(path, QL_FORMAT_AU, &f), samples) << o.magic;
        EXPECT_EQ(f.bytesPerSample, 2);
        EXPECT_EQ(f.style, QL_STYLE_SIGNED);
        EXPECT_EQ(f.channels, 1);
        EXPECT_EQ(f.rate, 8000.0f);
    }
}

// A missing sox fails this test rather than skipping it.
TEST(AuRead, SoxFilesReadSampleExact)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is not installed";
    TempDir dir;
    const std::string raw = dir.file("in.raw");
    const std::string au = dir.file("out.au");
    for (const char* order : { "-B", "-L" }) {
        for (int bits : { 8, 16, 24 }) {
            SCOPED_TRACE(std::string(order) + " " + std::to_string(bits));
            const auto samples = KnownSamples(2000, bits);
            // The raw input is little-endian in every round; only the order given after the input
            // file name changes, and that one applies to the AU file sox writes.
            testsupport::WriteFileBytes(raw, RawBytes(samples, bits, false));
            Sox({ "-t", "raw", "-r", "11025", "-e", "signed", "-b", std::to_string(bits), "-c", "2", "-L",
                raw, order, "-t", "au", au });
            AudioObjectFormat f {};
            EXPECT_EQ(ReadFile(au, QL_FORMAT_DETECT, &f), samples);
            EXPECT_EQ(f.rate, 11025.0f);
            EXPECT_EQ(f.channels, 2);
        }
        struct Law {
            const char* name;
            const char* soxType;
            const char* soxEncoding;
            int16_t (*decode)(uint8_t);
            int style;
        } laws[] = {
            { "mu-law", "ul", "mu-law", AudioObjectUlawToLinear, QL_STYLE_ULAW },
            { "A-law", "al", "a-law", AudioObjectAlawToLinear, QL_STYLE_ALAW },
        };
        for (const Law& law : laws) {
            SCOPED_TRACE(std::string(order) + " " + law.name);
            std::vector<uint8_t> codes(1024);
            std::vector<int32_t> expected;
            for (size_t i = 0; i < codes.size(); ++i) {
                // 37 is odd, so i * 37 modulo 256 goes through all 256 codes before repeating, and
                // 1024 bytes cover each code four times.
                codes[i] = static_cast<uint8_t>(i * 37);
                // The decoder gives a 16-bit value, and multiplying by 65536 moves it to the top
                // half of the internal sample. A product is used because the value can be
                // negative.
                expected.push_back(law.decode(codes[i]) * 65536);
            }
            testsupport::WriteFileBytes(raw, codes);
            Sox({ "-t", law.soxType, "-r", "8000", "-c", "1", raw, order, "-e", law.soxEncoding, "-t", "au",
                au });
            AudioObjectFormat f {};
            EXPECT_EQ(ReadFile(au, QL_FORMAT_DETECT, &f), expected);
            EXPECT_EQ(f.style, law.style);
        }
    }
}

// The header is checked field by field before sox reads the file, so a wrong field shows up by
// itself and not just as a failed conversion.
TEST(AuWrite, SoxReadsLibraryFilesToTheSameSamples)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is not installed";
    TempDir dir;
    for (int bits : { 8, 16, 24 }) {
        SCOPED_TRACE(bits);
        const auto samples = KnownSamples(1000 * 2, bits);
        const std::string path = dir.file("lib.au");
        const std::string raw = dir.file("back.raw");
        WriteFile(path, Format(44100.0f, bits / 8, QL_STYLE_SIGNED, 2), QL_FORMAT_AU, samples);
        const auto bytes = testsupport::ReadFileBytes(path);
        // For 24 bits this is 24 + 2000 * 3 = 6024 bytes: no annotation and no padding.
        ASSERT_EQ(bytes.size(), 24u + samples.size() * (bits / 8));
        EXPECT_EQ(std::memcmp(bytes.data(), ".snd", 4), 0);
        EXPECT_EQ(BE32At(bytes, 4), 24u);
        EXPECT_EQ(BE32At(bytes, 8), 1000u * 2 * (bits / 8));
        // The linear encodings run in order of width: 2 for 8 bits, 3 for 16 and 4 for 24.
        EXPECT_EQ(BE32At(bytes, 12), static_cast<uint32_t>(1 + bits / 8));
        EXPECT_EQ(BE32At(bytes, 16), 44100u);
        EXPECT_EQ(BE32At(bytes, 20), 2u);
        Sox({ path, "-t", "raw", "-e", "signed", "-b", std::to_string(bits), "-L", raw });
        EXPECT_EQ(FromRawBytes(testsupport::ReadFileBytes(raw), bits, false), samples);
        EXPECT_EQ(ReadFile(path), samples);
    }
}

// One-byte samples whose style isn't stated as signed are turned into mu-law when the file is
// created. The rate must stay 22050 and not be forced to another value.
TEST(AuWrite, AnUnsignedStreamBecomesMuLawAtItsOwnRate)
{
    TempDir dir;
    const std::string path = dir.file("u8.au");
    // Silence, half scale both ways, both extremes and one quiet value, so that both signs and
    // loud and quiet codes are covered.
    const std::vector<int32_t> samples = { 0, 0x40000000, -0x40000000, 0x7fffffff, INT32_MIN, 0x00100000 };
    AudioObjectFormat f = Format(22050.0f, 1, QL_STYLE_UNSPECIFIED, 1);
    AudioObject* s = AudioObjectCreateFile(&f, path.c_str(), QL_FORMAT_AU);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    EXPECT_EQ(AudioObjectGetFormat(s)->style, QL_STYLE_ULAW);
    EXPECT_FALSE(AudioObjectAuIsAdpcm(s));
    EXPECT_EQ(AudioObjectGetRate(s), 22050.0f);
    ASSERT_EQ(s->handler->writeSamples(s, samples.data(), 6), 0);
    // The stream is freed before the bytes are read back, so the checks below see the finished
    // file with its final size field.
    AudioObjectFree(s);

    const auto bytes = testsupport::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 30u);
    EXPECT_EQ(BE32At(bytes, 8), 6u);
    EXPECT_EQ(BE32At(bytes, 12), 1u);
    EXPECT_EQ(BE32At(bytes, 16), 22050u);
    // The expected values repeat the rounding used for writing: the top 16 bits plus 8, then
    // encoded and decoded again. For 0x00100000 that is 16 + 8 = 24 going into the encoder.
    std::vector<int32_t> expected;
    for (int32_t v : samples)
        expected.push_back(AudioObjectUlawToLinear(AudioObjectLinearToUlaw((v >> 16) + 8)) * 65536);
    EXPECT_EQ(ReadFile(path), expected);
    std::string info;
    ASSERT_EQ(testsupport::RunTool({ "sox", "--i", "-r", path }, &info), 0) << "sox failed";
    EXPECT_EQ(std::stoi(info), 22050);
}

// The limit is counted in samples: 0xfffffffe / 2 = 2147483647 samples of two bytes. Moving the
// stream's position there avoids writing gigabytes.
TEST(AuWrite, SamplesBeyondWhatTheSizeFieldStatesAreRefused)
{
    TempDir dir;
    // 0xffffffff stands for an unknown size.
    const auto bytes = WriteUpToTheSizeLimit(dir.file("big.au"), QL_FORMAT_AU, 0xfffffffeLL / 2);
    // The last accepted sample brings the size to exactly 0xfffffffe, the highest value that
    // cannot be mistaken for the unknown size.
    EXPECT_EQ(BE32At(bytes, 8), 0xfffffffeu);
}

TEST(AuRead, AdpcmLengthsFollowTheCodeSize)
{
    // Samples are the data bits divided by the code size, rounded down. Encoding 23 has 4-bit
    // codes (1000 * 8 / 4 = 2000), 25 has 3-bit and 26 has 5-bit ones. For 301 bytes, 2408 / 3
    // gives 802 whole codes and the two bits left over give no sample.
    struct {
        uint32_t encoding;
        size_t bytes;
        int64_t samples;
    } cases[] = { { 23, 1000, 2000 }, { 25, 300, 800 }, { 26, 500, 800 }, { 25, 301, 802 } };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("g.au");
        testsupport::WriteFileBytes(
            path, Concat(AuHeader(".snd", true, 24, c.encoding, 8000, 1), std::vector<uint8_t>(c.bytes, 0x5a)));
        FILE* file = std::fopen(path.c_str(), "rb");
        AudioObject* s = AudioObjectOpenStream(path.c_str(), file, QL_FORMAT_DETECT);
        ASSERT_EQ(AudioObjectGetError(s), 0);
        EXPECT_EQ(AudioObjectGetSamples(s), c.samples) << c.encoding;
        // This is the width of the decoded samples, not of the stored codes.
        EXPECT_EQ(AudioObjectGetBytesPerSample(s), 2);
        EXPECT_TRUE(AudioObjectAuIsAdpcm(s));
        // The length reported on opening and the number of samples really decoded are checked
        // separately, since a reader could get one right and the other wrong.
        EXPECT_EQ(static_cast<int64_t>(ReadAll(s).size()), c.samples) << c.encoding;
        AudioObjectFree(s);
    }
}

// An ADPCM sample depends on the codes before it, so a seek must also restore the decoder's state.
// Samples read in one pass serve as the reference for what each seek should give.
TEST(AuRead, SeekingAnAdpcmStreamDecodesFromTheRightPlace)
{
    TempDir dir;
    const std::string path = dir.file("g721.au");
    // At two 4-bit codes a byte, 400 bytes give the 800 samples expected below.
    std::vector<uint8_t> codes(400);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<uint8_t>((i * 73) ^ (i >> 3));
    testsupport::WriteFileBytes(path, Concat(AuHeader(".snd", true, 24, 23, 8000, 1), codes));
    FILE* file = std::fopen(path.c_str(), "rb");
    AudioObject* s = AudioObjectOpenStream(path.c_str(), file, QL_FORMAT_DETECT);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    // This read leaves the stream at its end, so the first seek, to 500, already goes backwards.
    const auto all = ReadAll(s);
    ASSERT_EQ(all.size(), 800u);
    // Back to earlier places, on to later ones, and to the place where the
    // last read stopped.
    for (int64_t frame : { 500, 0, 799, 123, 600, 601, 611 }) {
        // After ten frames from 600 the stream stands at 610, so 601 is a short step back into
        // what was just read. Ten frames from there end at 611, which makes the last seek one to
        // the current place.
        ASSERT_EQ(AudioObjectSeekFrame(s, frame), 0);
        int32_t buf[10];
        int64_t got = 0;
        ASSERT_EQ(AudioObjectRead(s, buf, 10, &got), 0);
        // From frame 799 a single sample is left, and that short read must still return 0.
        const int64_t expect = std::min<int64_t>(10, 800 - frame);
        ASSERT_EQ(got, expect) << frame;
        EXPECT_EQ(std::vector<int32_t>(buf, buf + got),
            std::vector<int32_t>(all.begin() + frame, all.begin() + frame + got))
            << frame;
    }
    AudioObjectFree(s);
}

// Apart from the cut-off header, each case spoils one field and has 64 data bytes behind it, so
// the refusal can't come from a lack of samples.
TEST(AuRead, MalformedHeadersGiveTheirCodes)
{
    const std::vector<uint8_t> data(64, 0x11);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
    } cases[] = {
        { "unknown magic", Concat(AuHeader("snd.", true, 24, 3, 8000, 1), data), 7 },
        { "short header", std::vector<uint8_t> { '.', 's', 'n', 'd', 0, 0, 0, 24, 0, 0 }, 7 },
        { "header size below 24", Concat(AuHeader(".snd", true, 16, 3, 8000, 1), data), 7 },
        { "encoding 0", Concat(AuHeader(".snd", true, 24, 0, 8000, 1), data), 7 },
        { "float encoding", Concat(AuHeader(".snd", true, 24, 6, 8000, 1), data), 7 },
        { "annotation past the end", Concat(AuHeader(".snd", true, 0x7fffffff, 3, 8000, 1), data), 7 },
        { "huge header size", Concat(AuHeader("dns.", false, 0xffffffff, 3, 8000, 1), data), 7 },
        { "zero channels", Concat(AuHeader(".snd", true, 24, 3, 8000, 0), data), 7 },
        { "channels all ones", Concat(AuHeader(".snd", true, 24, 3, 8000, 0xffffffff), data), 7 },
        { "zero rate", Concat(AuHeader(".snd", true, 24, 3, 0, 1), data), 7 },
        { "rate beyond reason", Concat(AuHeader(".snd", true, 24, 23, 0xffffffff, 1), data), 7 },
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("bad.au");
        testsupport::WriteFileBytes(path, c.bytes);
        // The AU handler is named outright, so a bad magic is refused by the handler itself and
        // not by format detection.
        EXPECT_EQ(OpenCode(path, QL_FORMAT_AU), c.code) << c.name;
    }
}

// The writer's own files are big-endian with a 24-byte header. Appending to any of these would mix
// codings or lose what the header holds.
TEST(AuUpdate, FilesThisHandlerCannotRewriteAreLeftAsTheyWere)
{
    TempDir dir;
    const auto pcm = RawBytes(KnownSamples(40, 16), 16, false);
    const std::vector<uint8_t> files[] = {
        Concat(AuHeader("dns.", false, 24, 3, 8000, 1), pcm), // little-endian samples
        Concat(AuHeader(".snd", true, 24, 23, 8000, 1), pcm), // ADPCM codes
        Concat(AuHeader(".snd", true, 40, 3, 8000, 1, 16), pcm), // an annotation
        Concat(AuHeader(".snd", true, 24, 27, 8000, 1), pcm), // A-law, which the writer would call mu-law
    };
    for (const auto& before : files) {
        const std::string path = dir.file("keep.au");
        testsupport::WriteFileBytes(path, before);
        AudioObject* s = AudioObjectOpenUpdate(path.c_str());
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(AudioObjectGetError(s), 0);
        const auto more = KnownSamples(10, 16);
        // Opening for update succeeds; the refusal comes with the first write.
        EXPECT_EQ(s->handler->writeSamples(s, more.data(), 10), QL_UNSUPPORTED_FORMAT);
        AudioObjectFree(s);
        // The comparison comes after the free, so a header rewritten on closing would be caught
        // too, including a change to the unknown size.
        EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    }
}

} // namespace
