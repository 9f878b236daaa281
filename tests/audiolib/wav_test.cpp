// WAV files: the 44 header bytes as written and finished, round trips in every
// size and style checked against an independent reader and writer (sox),
// chunks before the data, unfinished files, and damaged or hostile headers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "TestSupport.h"
#include "audioTranslate/sndxioInternal.h"

namespace {

using testsupport::PutLE16;
using testsupport::PutLE32;
using testsupport::PutText;
using testsupport::TempDir;

// The bytes and style are what a test asks for. The tag and bits are what the header must then
// state, and the two sides need not agree: three-byte samples are announced as 32 bits.
struct Coding {
    const char* name;
    int bytes;
    int style; // as asked for when writing
    uint16_t tag;
    uint16_t bits;
};

// Several tests pick the plain 16-bit row as kCodings[2], so a new row belongs after it. Tags 1, 7
// and 6 are the WAV codes for PCM, mu-law and A-law.
const Coding kCodings[] = {
    { "u8", 1, QL_STYLE_UNSPECIFIED, 1, 8 },
    { "s8 asked", 1, QL_STYLE_SIGNED, 1, 8 }, // WAV stores 8-bit samples unsigned
    { "s16", 2, QL_STYLE_SIGNED, 1, 16 },
    { "u16 asked", 2, QL_STYLE_UNSIGNED, 1, 16 }, // and 16-bit ones signed
    { "s24", 3, QL_STYLE_UNSPECIFIED, 1, 32 },
    { "ulaw", 1, QL_STYLE_ULAW, 7, 8 },
    { "alaw", 1, QL_STYLE_ALAW, 6, 8 },
};

// The header of the layout table, written out byte by byte.
std::vector<uint8_t> ExpectedHeader(const Coding& c, int channels, float rate, uint32_t dataBytes)
{
    // The container size follows the bits the header states, not the bytes stored. For the
    // three-byte row it is (32 + 7) / 8 = 4, so a stereo header gives a block align of 8 although
    // each frame takes 6 bytes on disk.
    const uint32_t container = (c.bits + 7) / 8;
    std::vector<uint8_t> h;
    PutText(h, "RIFF");
    // The RIFF size leaves out its own field and the id before it: 44 - 8 = 36 header bytes plus
    // the data.
    PutLE32(h, dataBytes + 36);
    PutText(h, "WAVEfmt ");
    PutLE32(h, 16);
    PutLE16(h, c.tag);
    PutLE16(h, channels);
    PutLE32(h, static_cast<uint32_t>(rate));
    // The byte rate is worked out from the unrounded rate and truncated at the end. For 22050.9 in
    // 16-bit mono it is 44101, while the rate field holds 22050, and twice that would be 44100.
    PutLE32(h, static_cast<uint32_t>(channels * static_cast<double>(rate) * container));
    PutLE16(h, channels * container);
    PutLE16(h, c.bits);
    PutText(h, "data");
    PutLE32(h, dataBytes);
    return h;
}

// A file shorter than n gives back just its own bytes, so a comparison fails on length instead of
// matching against padding.
std::vector<uint8_t> Head(const std::string& path, size_t n = 44)
{
    auto bytes = testsupport::ReadFileBytes(path);
    bytes.resize(std::min(n, bytes.size()));
    return bytes;
}

AudioObject* Create(const std::string& path, const Coding& c, int channels, float rate)
{
    const AudioObjectFormat f { rate, static_cast<int16_t>(c.bytes), c.style, channels };
    return AudioObjectCreateFile(&f, path.c_str(), QL_FORMAT_WAV);
}

// Goes straight to the format handler's writer and returns its code, without passing through
// AudioObjectPcmWrite.
int Write(AudioObject* s, const std::vector<int32_t>& samples)
{
    return s->handler->writeSamples(s, samples.data(), static_cast<int64_t>(samples.size()));
}

// Reads in blocks until a read fails or yields nothing. The code is the open's failure or the
// result of the last read, so success means that the end was reached cleanly. The format is filled
// in just when the open succeeded.
std::vector<int32_t> ReadAll(
    const std::string& path, int* code = nullptr, AudioObjectFormat* format = nullptr)
{
    AudioObject* s = AudioObjectOpenFile(path.c_str());
    std::vector<int32_t> out;
    int rc = AudioObjectGetError(s);
    if (rc == QL_SUCCESS) {
        int32_t block[1000];
        int64_t got = 0;
        while ((rc = AudioObjectRead(s, block, 1000, &got)) == QL_SUCCESS && got > 0)
            out.insert(out.end(), block, block + got);
        // The format is copied here because the pointer belongs to the stream, which is freed
        // before the function returns.
        if (format)
            *format = *AudioObjectGetFormat(s);
    }
    if (code)
        *code = rc;
    AudioObjectFree(s);
    return out;
}

// Samples as an independent reader decodes them: sox to raw 32-bit.
std::vector<int32_t> SoxRead(const std::vector<std::string>& input, const std::string& rawOut)
{
    // Arguments come before the output options, so a caller can pass either a plain path or a raw
    // file along with the options that describe it. EXPECT is used because ASSERT cannot return
    // from a function that yields a value.
    std::vector<std::string> args = { "sox" };
    args.insert(args.end(), input.begin(), input.end());
    args.insert(args.end(), { "-t", "s32", "-L", rawOut });
    EXPECT_EQ(testsupport::RunTool(args), 0);
    const auto bytes = testsupport::ReadFileBytes(rawOut);
    std::vector<int32_t> v(bytes.size() / 4);
    // Sox is told to write little-endian words, and they are copied in unchanged, so this holds on
    // a little-endian host.
    std::memcpy(v.data(), bytes.data(), v.size() * 4);
    return v;
}

std::vector<int32_t> TestSignal(size_t n)
{
    // The fixed seed makes each run use the same samples, so a failure can be repeated. The first
    // three are then replaced by the extremes and zero, where conversions tend to go wrong; n must
    // be at least 3.
    std::mt19937 rng(7);
    std::vector<int32_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<int32_t>(rng());
    v[0] = INT32_MIN;
    v[1] = INT32_MAX;
    v[2] = 0;
    return v;
}

TEST(WavWrite, HeaderBytesWhileWritingAndWhenFinished)
{
    TempDir dir;
    for (const auto& c : kCodings) {
        for (int channels : { 1, 2 }) {
            SCOPED_TRACE(testing::Message() << c.name << " x" << channels);
            const std::string path = dir.file("h.wav");
            // The fraction in the rate is deliberate: it shows how the rate and byte rate fields
            // are truncated, which a whole number would hide.
            AudioObject* s = Create(path, c, channels, 22050.9f);
            ASSERT_EQ(AudioObjectGetError(s), 0);
            std::fflush(s->file);
            // Until it is finished, the header holds the placeholder 0x7fffffdb as data size.
            // Adding 36 gives a RIFF size of 0x7fffffff, the largest signed 32-bit value.
            EXPECT_EQ(Head(path), ExpectedHeader(c, channels, 22050.9f, 0x7fffffdb));
            EXPECT_EQ(s->dataOffset, 44u);

            ASSERT_EQ(Write(s, TestSignal(6 * channels)), 0);
            ASSERT_EQ(AudioObjectFinish(s), 0);
            // Six samples for each channel: 24-bit stereo gives 6 * 2 * 3 = 36 data bytes. The
            // size counts the three bytes stored, not the four that the bits field suggests.
            const auto finished = ExpectedHeader(c, channels, 22050.9f, 6 * channels * c.bytes);
            EXPECT_EQ(Head(path), finished);
            // Finishing again, and freeing, rewrite the same header.
            ASSERT_EQ(AudioObjectFinish(s), 0);
            AudioObjectFree(s);
            EXPECT_EQ(Head(path), finished);
            EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 44u + 6 * channels * c.bytes);
        }
    }
}

TEST(WavWrite, ReadsBackExactlyAndAsAnIndependentReaderSees)
{
    // Without sox the test fails instead of being skipped, so a missing tool cannot pass for a
    // good result.
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is installed by scripts/install-deps";
    TempDir dir;
    const auto signal = TestSignal(2000);
    for (const auto& c : kCodings) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".wav");
        AudioObject* s = Create(path, c, 2, 16000.0f);
        ASSERT_EQ(Write(s, signal), 0);
        // The coding comes from the stream's own format, not from the table row, because WAV may
        // store another style than the one asked for: signed 8-bit becomes unsigned. It has to be
        // read before the stream is freed.
        const PcmCoding coding = AudioObjectFileCoding(s->format->bytesPerSample, s->format->style);
        AudioObjectFree(s);

        // Exactly what the stored coding holds of each sample.
        std::vector<int32_t> expect(signal.size());
        // Narrow codings lose low bits, so the signal itself cannot be the expectation. Each
        // sample is passed through the coder and back to find what should survive. Sox then checks
        // the same values from outside the library.
        for (size_t i = 0; i < signal.size(); ++i) {
            uint8_t stored[4];
            AudioObjectEncodeSample(coding, false, signal[i], stored);
            expect[i] = AudioObjectDecodeSample(coding, false, stored);
        }
        int code = -1;
        AudioObjectFormat format {};
        EXPECT_EQ(ReadAll(path, &code, &format), expect);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(format.channels, 2);
        EXPECT_EQ(format.rate, 16000.0f);
        EXPECT_EQ(format.bytesPerSample, c.bytes);

        if (c.bytes == 3) {
            // The 24-bit header says 32 bits, so the samples go to sox as raw 24-bit words.
            const auto bytes = testsupport::ReadFileBytes(path);
            const std::string raw = dir.file("data.s24");
            // Skips the 44 header bytes. A reader that believed the 32 bits in the header would
            // take four bytes for each sample and drift out of step with the data.
            testsupport::WriteFileBytes(raw, std::vector<uint8_t>(bytes.begin() + 44, bytes.end()));
            EXPECT_EQ(
                SoxRead({ "-t", "s24", "-L", "-r", "16000", "-c", "2", raw }, dir.file("out.s32")), expect);
        } else {
            EXPECT_EQ(SoxRead({ path }, dir.file("out.s32")), expect);
        }
    }
}

// Files written by sox, read sample-exact: plain ones, and ones with a LIST
// chunk or an odd-sized chunk and its pad byte before the data.
TEST(WavRead, FilesOfAnIndependentWriter)
{
    ASSERT_TRUE(testsupport::HaveTool("sox")) << "sox is installed by scripts/install-deps";
    TempDir dir;
    // The 24-bit row asks sox for "wavpcm" because its usual WAV output at that depth has the
    // extensible tag, which this reader refuses.
    struct {
        const char* name;
        std::vector<std::string> options;
        int bytes;
        int style;
    } cases[] = {
        { "u8", { "-b", "8" }, 1, QL_STYLE_UNSIGNED },
        { "s16", { "-b", "16" }, 2, QL_STYLE_SIGNED },
        { "s24", { "-b", "24", "-t", "wavpcm" }, 3, QL_STYLE_SIGNED },
        { "ulaw", { "-e", "u-law" }, 1, QL_STYLE_ULAW },
        { "alaw", { "-e", "a-law" }, 1, QL_STYLE_ALAW },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".wav");
        std::vector<std::string> args = { "sox", "-n", "-r", "11025", "-c", "2" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        // A different sine in each channel means that swapped or merged channels would show up in
        // the comparison.
        args.insert(args.end(), { path, "synth", "0.05", "sine", "440", "sine", "1234", "gain", "-1" });
        ASSERT_EQ(testsupport::RunTool(args), 0);
        const auto expect = SoxRead({ path }, dir.file("out.s32"));
        // 0.05 s at 11025 Hz is 551.25, cut to 551 frames, or 1102 samples. Checking the count
        // keeps an empty output from matching an empty read.
        ASSERT_EQ(expect.size(), 1102u); // 551 stereo frames

        AudioObjectFormat format {};
        int code = -1;
        EXPECT_EQ(ReadAll(path, &code, &format), expect);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(format.bytesPerSample, c.bytes);
        EXPECT_EQ(format.style, c.style);
        EXPECT_EQ(format.rate, 11025.0f);

        // The same file with a chunk spliced in before "data".
        const auto bytes = testsupport::ReadFileBytes(path);
        const auto dataAt = std::search(bytes.begin(), bytes.end(), std::begin("data"), std::end("data") - 1);
        ASSERT_NE(dataAt, bytes.end());
        // The first body has zero bytes inside it, so its length of 16 is given outright;
        // otherwise the string would end at the first of them.
        for (const std::string& body : { std::string("INFOICMT\4\0\0\0abcd", 16), std::string("xyz") }) {
            std::vector<uint8_t> spliced(bytes.begin(), dataAt);
            PutText(spliced, body.size() == 16 ? "LIST" : "odd ");
            // The chunk states its true size, 3 for the odd one, without counting the pad byte. A
            // reader has to step over 4 bytes there, or it looks for the next chunk one byte too
            // early.
            PutLE32(spliced, static_cast<uint32_t>(body.size()));
            spliced.insert(spliced.end(), body.begin(), body.end());
            if (body.size() % 2)
                spliced.push_back(0);
            // The RIFF size is left as sox wrote it, without the added bytes, so the samples have
            // to be found through the sizes of the chunks themselves.
            spliced.insert(spliced.end(), dataAt, bytes.end());
            const std::string splicedPath = dir.file("spliced.wav");
            testsupport::WriteFileBytes(splicedPath, spliced);
            EXPECT_EQ(SoxRead({ splicedPath }, dir.file("spliced.s32")), expect);
            EXPECT_EQ(ReadAll(splicedPath, &code), expect) << body.size();
            EXPECT_EQ(code, 0);
        }
    }
}

// A header built from fields, for the damaged and unusual cases.
std::vector<uint8_t> Header(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
    uint32_t fmtSize = 16, uint32_t dataBytes = 8)
{
    // The byte rate and block align assume two-byte samples whatever the bits say. The 24-bit rows
    // that use this unchanged therefore also show that the reader takes the sample size from the
    // bits field.
    std::vector<uint8_t> h;
    PutText(h, "RIFF");
    PutLE32(h, 36 + dataBytes);
    PutText(h, "WAVEfmt ");
    PutLE32(h, fmtSize);
    PutLE16(h, tag);
    PutLE16(h, channels);
    PutLE32(h, rate);
    PutLE32(h, rate * channels * 2);
    PutLE16(h, channels * 2);
    PutLE16(h, bits);
    // A size of 18 adds two zero bytes. A size of 14 adds none but still writes all 16 bytes of
    // fields, so that header understates its own chunk.
    for (uint32_t i = 16; i < fmtSize; ++i)
        h.push_back(0);
    PutText(h, "data");
    PutLE32(h, dataBytes);
    return h;
}

TEST(WavRead, HeaderFieldsAndTheirCodes)
{
    TempDir dir;
    // Read as a 24-bit little-endian word, the first three bytes are 0x123456. Shifted to the top
    // of the 32-bit range this gives 0x12345600, the value checked below.
    const std::vector<uint8_t> samples = { 0x56, 0x34, 0x12, 0xaa, 0xbb, 0xcc };
    struct {
        const char* name;
        std::vector<uint8_t> header;
        int code;
        int bytes;
    } cases[] = {
        { "standard 24-bit", Header(1, 1, 8000, 24, 16, 6), 0, 3 },
        { "24 bits as this library writes", Header(1, 1, 8000, 32, 16, 6), 0, 3 },
        { "20 bits", Header(1, 1, 8000, 20, 16, 6), 0, 3 },
        { "12 bits", Header(1, 1, 8000, 12, 16, 6), 0, 2 },
        { "no bits", Header(1, 1, 8000, 0), QL_FILE_IO_ERROR, 0 },
        { "40 bits", Header(1, 1, 8000, 40), QL_FILE_IO_ERROR, 0 },
        { "short fmt", Header(1, 1, 8000, 16, 14), QL_FILE_IO_ERROR, 0 },
        { "float", Header(3, 1, 8000, 32), QL_UNSUPPORTED_FORMAT, 0 },
        { "extensible", Header(0xfffe, 1, 8000, 16), QL_UNSUPPORTED_FORMAT, 0 },
        { "no channels", Header(1, 0, 8000, 16), QL_MALFORMED_INPUT, 0 },
        { "too many channels", Header(1, 60000, 8000, 16), QL_MALFORMED_INPUT, 0 },
        { "no rate", Header(1, 1, 0, 16), QL_MALFORMED_INPUT, 0 },
        { "absurd rate", Header(1, 1, 0xffffffffu, 16), QL_MALFORMED_INPUT, 0 },
    };
    // Bits are rounded up to whole bytes, so 12 bits read as 2 bytes and 20 bits as 3. The
    // exception is 32, which reads as 3 bytes to match what this library writes for its own 24-bit
    // files.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = c.header;
        bytes.insert(bytes.end(), samples.begin(), samples.end());
        const std::string path = dir.file("case.wav");
        testsupport::WriteFileBytes(path, bytes);
        AudioObject* s = AudioObjectOpenFile(path.c_str());
        EXPECT_EQ(AudioObjectGetError(s), c.code);
        if (c.code == 0) {
            EXPECT_EQ(AudioObjectGetBytesPerSample(s), c.bytes);
            int32_t first = 0;
            EXPECT_EQ(AudioObjectReadOne(s, &first), 0);
            if (c.bytes == 3) {
                EXPECT_EQ(first, 0x12345600);
            }
        }
        AudioObjectFree(s);
    }
}

TEST(WavRead, DetectionOfWhatIsNotWav)
{
    TempDir dir;
    // A valid header that each case copies and damages in one place. The type sits at offset 8,
    // the "fmt " id at 12 with its size at 16, and the "data" id at 36.
    const auto wav = Header(1, 1, 8000, 16);
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
    } cases[] = {
        { "RIFF of another type",
            [&] {
                auto b = wav;
                std::memcpy(b.data() + 8, "AVI ", 4);
                return b;
            }(),
            QL_UNSUPPORTED_FORMAT },
        { "no fmt chunk",
            [&] {
                auto b = wav;
                // With its id changed, the format chunk is merely an unknown chunk. The file is
                // still recognised as WAV, so the result is a file error and not an unsupported
                // format.
                std::memcpy(b.data() + 12, "fmx ", 4);
                return b;
            }(),
            QL_FILE_IO_ERROR },
        { "no data chunk",
            [&] {
                auto b = wav;
                std::memcpy(b.data() + 36, "dada", 4);
                return b;
            }(),
            QL_FILE_IO_ERROR },
        { "chunk size past the end",
            [&] {
                auto b = wav;
                // The four bytes make the size 0xffffffff. It must neither wrap round to a small
                // step nor be taken as an amount to read.
                b[16] = 0xff;
                b[17] = 0xff;
                b[18] = 0xff;
                b[19] = 0xff;
                return b;
            }(),
            QL_FILE_IO_ERROR },
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("case.wav");
        testsupport::WriteFileBytes(path, c.bytes);
        AudioObject* s = AudioObjectOpenFile(path.c_str());
        EXPECT_EQ(AudioObjectGetError(s), c.code) << c.name;
        AudioObjectFree(s);
    }
}

TEST(WavRead, UnfinishedFileReadsToItsPhysicalEnd)
{
    TempDir dir;
    const std::string path = dir.file("unfinished.wav");
    AudioObject* w = Create(path, kCodings[2], 1, 8000.0f);
    const std::vector<int32_t> samples = { 1 << 16, 2 << 16, 3 << 16 };
    ASSERT_EQ(Write(w, samples), 0);
    std::fflush(w->file);
    // As if the recorder stopped here: the header still holds the placeholder.
    int code = -1;
    EXPECT_EQ(ReadAll(path, &code), samples);
    EXPECT_EQ(code, 0);
    AudioObject* r = AudioObjectOpenFile(path.c_str());
    // The reported count follows the placeholder, 2147483611 / 2 = 1073741805 samples, although
    // three are on disk. On a file that is still unfinished it cannot be used to size a buffer.
    EXPECT_EQ(AudioObjectGetSamples(r), 0x7fffffdb / 2);
    AudioObjectFree(r);
    // Freeing a stream marked as not opened skips the finishing step, so the header keeps its
    // placeholder.
    w->opened = false; // leave it unfinished
    AudioObjectFree(w);
    // Offset 40 is the low byte of the data size. A finished header would have 6 here, for three
    // 16-bit samples.
    EXPECT_EQ(Head(path)[40], 0xdb);
}

TEST(WavWrite, UpdateContinuesAFileAndFinishesItsSizes)
{
    TempDir dir;
    const std::string path = dir.file("take.wav");
    AudioObject* w = Create(path, kCodings[2], 2, 8000.0f);
    ASSERT_EQ(Write(w, { 1 << 16, 2 << 16, 3 << 16, 4 << 16 }), 0);
    AudioObjectFree(w);

    AudioObject* u = AudioObjectOpenUpdate(path.c_str());
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(AudioObjectGetError(u), 0);
    EXPECT_EQ(AudioObjectGetKind(u), QL_KIND_FILE_WRITE);
    // The file holds four samples in two frames, so this moves to frame 2, the position just after
    // the last one, before more is written.
    ASSERT_EQ(AudioObjectSeekFrame(u, AudioObjectGetFrames(u)), 0);
    ASSERT_EQ(Write(u, { 5 << 16, 6 << 16 }), 0);
    AudioObjectFree(u);

    // Six 16-bit samples make 12 data bytes. The header must cover the old samples and the new
    // ones together, not just those written by the second stream.
    EXPECT_EQ(Head(path), ExpectedHeader(kCodings[2], 2, 8000.0f, 12));
    EXPECT_EQ(ReadAll(path), (std::vector<int32_t> { 1 << 16, 2 << 16, 3 << 16, 4 << 16, 5 << 16, 6 << 16 }));
}

// Continuing a file of another writer keeps its header as it was but for the
// two sizes; continuing a file whose writing stopped goes on after its last
// sample on disk, not where its placeholder size points.
TEST(WavWrite, UpdateKeepsTheFilesOwnHeaderAndContinuesAtItsEnd)
{
    TempDir dir;
    // Twelve bytes divide evenly either way: six 16-bit samples or four 24-bit ones, in both cases
    // whole stereo frames.
    const std::vector<uint8_t> stored = { 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06, 0x00 };
    const std::vector<int32_t> more = { 7 << 16, 8 << 16, 9 << 16, 10 << 16, 11 << 16, 12 << 16 };

    // A longer "fmt " and a LIST chunk before the data.
    std::vector<uint8_t> listed = Header(1, 2, 8000, 16, 18, 12);
    // Removes the id and size of the data chunk so that the LIST chunk can go before it, then the
    // data chunk is added again. The data now starts at byte 62.
    listed.resize(listed.size() - 8);
    PutText(listed, "LIST");
    PutLE32(listed, 8);
    PutText(listed, "INFOabcd");
    PutText(listed, "data");
    PutLE32(listed, 12);
    // The standard 24-bit header: 3 bytes a sample and block align 6.
    std::vector<uint8_t> standard24 = Header(1, 2, 8000, 24, 16, 12);
    // Offset 32 is the low byte of the block align. The builder put 2 * 2 = 4 there, while
    // three-byte stereo needs 6.
    standard24[32] = 6;
    // Unfinished: the placeholder size, and half a sample at the end.
    std::vector<uint8_t> unfinished = Header(1, 2, 8000, 16, 16, 0x7fffffdb);

    struct {
        const char* name;
        std::vector<uint8_t> header;
        int bytes;
        std::vector<uint8_t> tail; // bytes on disk after the whole samples
    } cases[] = {
        { "LIST chunk", listed, 2, {} },
        { "standard 24-bit", standard24, 3, {} },
        { "unfinished", unfinished, 2, { 0x77 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = c.header;
        file.insert(file.end(), stored.begin(), stored.end());
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        const std::string path = dir.file("continued.wav");
        testsupport::WriteFileBytes(path, file);
        const int64_t storedSamples = static_cast<int64_t>(stored.size()) / c.bytes;

        AudioObject* u = AudioObjectOpenUpdate(path.c_str());
        ASSERT_NE(u, nullptr);
        ASSERT_EQ(AudioObjectGetError(u), 0);
        // For the unfinished file this must be the 6 samples on disk. Going by the placeholder, as
        // a plain read open does, would send the seek below far past the end.
        EXPECT_EQ(AudioObjectGetSamples(u), storedSamples);
        ASSERT_EQ(AudioObjectSeekFrame(u, AudioObjectGetFrames(u)), 0);
        ASSERT_EQ(Write(u, more), 0);
        AudioObjectFree(u);

        const uint32_t dataBytes = static_cast<uint32_t>(stored.size() + more.size() * c.bytes);
        std::vector<uint8_t> expectHead(c.header.begin(), c.header.begin() + 4);
        // The size covers the whole file but its first 8 bytes. With the LIST chunk that is 62 - 8
        // + 24 = 78; for the 24-bit file it is 44 - 8 + 30 = 66.
        PutLE32(expectHead, static_cast<uint32_t>(c.header.size() - 8 + dataBytes));
        // Everything between the two sizes is copied from the original header, so a rewrite in the
        // library's own layout, such as 32 bits for 24-bit data, would be noticed.
        expectHead.insert(expectHead.end(), c.header.begin() + 8, c.header.end() - 4);
        PutLE32(expectHead, dataBytes);
        const auto bytes = testsupport::ReadFileBytes(path);
        // The exact length shows that the stray half sample was overwritten. Writing after it
        // would leave the file one byte longer and shift the new samples.
        EXPECT_EQ(bytes.size(), c.header.size() + dataBytes);
        EXPECT_EQ(Head(path, c.header.size()), expectHead);

        int code = -1;
        AudioObjectFormat format {};
        const auto samples = ReadAll(path, &code, &format);
        EXPECT_EQ(code, 0);
        ASSERT_EQ(samples.size(), static_cast<size_t>(storedSamples) + more.size());
        // Checked for 16-bit data alone: as 24-bit words the same stored bytes group differently,
        // and the first sample becomes 01 00 02.
        if (c.bytes == 2) {
            EXPECT_EQ(samples[0], 1 << 16);
        }
        EXPECT_EQ(std::vector<int32_t>(samples.end() - 6, samples.end()), more);
        EXPECT_EQ(SoxRead({ path }, dir.file("out.s32")), samples);
    }
}

TEST(WavWrite, DataBeyondWhatTheHeaderCanStateIsRefused)
{
    TempDir dir;
    const std::string path = dir.file("big.wav");
    AudioObject* w = Create(path, kCodings[2], 1, 8000.0f);
    // Pretend the file already holds all that a 32-bit size can state.
    w->totalSamples = w->position = (0xffffffffLL - 36) / 2;
    // The pretended count is 2147483629 samples, or 4294967258 bytes, and with the 36 header bytes
    // that is one short of the 32-bit limit. Even a single further sample would not fit. The
    // refused write must also leave the count alone.
    EXPECT_EQ(Write(w, { 1, 2 }), QL_FILE_IO_ERROR);
    EXPECT_EQ(AudioObjectGetSamples(w), (0xffffffffLL - 36) / 2);
    // Prevents the free from finishing the file with the pretended count. The 44 bytes found
    // afterwards show that none of the refused samples reached the disk.
    w->opened = false;
    AudioObjectFree(w);
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 44u);

    // A format the header cannot hold is refused when the file is made.
    AudioObjectFormat noChannels { 8000.0f, 2, QL_STYLE_SIGNED, -1 };
    AudioObject* s = AudioObjectCreateFile(&noChannels, path.c_str(), QL_FORMAT_WAV);
    EXPECT_EQ(AudioObjectGetError(s), QL_CALLER_ERROR);
    AudioObjectFree(s);
}

TEST(WavWrite, AHeaderThatCannotBeFinishedIsReported)
{
    TempDir dir;
    AudioObject* w = Create(dir.file("full.wav"), kCodings[2], 1, 8000.0f);
    ASSERT_EQ(AudioObjectGetError(w), 0);
    std::fclose(w->file);
    w->file = std::fopen("/dev/full", "w"); // every flush fails: the disk is full
    ASSERT_NE(w->file, nullptr);
    // The few bytes fit in the stdio buffer, so the write itself succeeds. The full disk shows up
    // when the buffer is flushed, which makes the result of the finish call the one to check.
    EXPECT_EQ(Write(w, { 1, 2, 3 }), 0);
    EXPECT_EQ(AudioObjectFinish(w), QL_FILE_IO_ERROR);
    // The code is also kept in the stream, for callers that do not look at the return value.
    EXPECT_EQ(AudioObjectGetError(w), QL_FILE_IO_ERROR);
    AudioObjectFree(w);
}

// Every prefix of a header and random damage to it end with a code, never a crash.
TEST(WavRead, TruncatedAndDamagedHeadersNeverCrash)
{
    TempDir dir;
    auto good = Header(1, 2, 44100, 16, 18, 8);
    good.insert(good.end(), 8, 0x11);
    const std::string path = dir.file("damaged.wav");
    // With a format chunk of 18 bytes the header is 46 bytes long, so each length tried here cuts
    // it off before the data begins, and the open has to fail.
    for (size_t n = 1; n < 46; ++n) {
        testsupport::WriteFileBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + n));
        AudioObject* s = AudioObjectOpenFile(path.c_str());
        EXPECT_NE(AudioObjectGetError(s), 0) << n;
        AudioObjectFree(s);
    }
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        auto bytes = good;
        // A hit may land in the samples, repeat an earlier place or write the value already there.
        // Some rounds therefore leave a readable file, and both outcomes are allowed.
        for (int k = 0; k < 3; ++k)
            bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        testsupport::WriteFileBytes(path, bytes);
        AudioObject* s = AudioObjectOpenFile(path.c_str());
        const int code = AudioObjectGetError(s);
        ASSERT_TRUE(code >= 0 && code < QL_ERROR_COUNT);
        if (code == 0) {
            int32_t block[64];
            int64_t got = 0;
            // The results of these calls are ignored, since damaged fields may rightly make them
            // fail. What must hold is that the read does not report more than the 64 samples the
            // block can take.
            AudioObjectRead(s, block, 64, &got);
            AudioObjectSeekFrame(s, 1);
            AudioObjectGetPositionFrame(s);
            ASSERT_LE(got, 64);
        }
        AudioObjectFree(s);
    }
}

} // namespace
