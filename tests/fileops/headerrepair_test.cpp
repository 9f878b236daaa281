// Header repair, on files built byte by byte: the sizes a repair writes (WAV,
// extensible WAV, a chunk before the samples, a torn last frame, the writer's
// placeholder, a cut AIFF, sizes beyond 32 bits), the files it leaves as they
// are (complete ones, AU, MP3, files whose chunks cannot be walked), the
// read-only mark, and a write that fails half-way.
#include <gtest/gtest.h>

#include "fileops/repair/HeaderRepair.h"
#include "platform/files/SafeFiles.h"
#include "TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace testsupport;
using fileops::HeaderRepairResult;

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes follow i * 7 + 3 modulo 256, so they run 3, 10, 17 and repeat after 256. Neighbouring
// bytes differ, so a file whose samples were shifted, cut or overwritten fails the byte-for-byte
// comparisons.
Bytes Samples(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}

// RIFF/WAVE with a plain or extensible "fmt ", optional chunks before and after
// the samples, and the two size fields as given.
Bytes Wave(uint32_t riffSize, uint16_t channels, uint16_t bits, uint32_t dataSize, const Bytes& samples,
    bool extensible = false, const Bytes& before = {}, const Bytes& after = {})
{
    // Bits are rounded up to whole bytes before multiplying: 24-bit stereo gives 2 * ((24 + 7) /
    // 8) = 6 bytes a frame.
    const uint16_t align = static_cast<uint16_t>(channels * ((bits + 7) / 8));
    Bytes b;
    PutText(b, "RIFF");
    // Both size fields are written as given and never checked against the samples, which is how
    // the cases get headers that disagree with the file.
    PutLE32(b, riffSize);
    PutText(b, "WAVEfmt ");
    // The length of the fmt body decides where the data size lies: 12 + 8 + 16 + 4 = 40 for the
    // plain form, 12 + 8 + 40 + 4 = 64 for the extensible one. The offsets handed to Patched rest
    // on this.
    PutLE32(b, extensible ? 40 : 16);
    PutLE16(b, extensible ? 0xFFFE : 1);
    PutLE16(b, channels);
    PutLE32(b, 8000);
    PutLE32(b, 8000u * align);
    PutLE16(b, align);
    PutLE16(b, bits);
    if (extensible) {
        // The extension is 22 bytes long: 2 for the valid bits, 4 for the channel mask, 2 for the
        // format code and 14 for the rest of the sub-format.
        PutLE16(b, 22);
        PutLE16(b, bits);
        PutLE32(b, 4);
        PutLE16(b, 1);
        // The length is passed explicitly because the text holds zero bytes; without it the string
        // would end at the first one.
        PutText(b, std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14));
    }
    b.insert(b.end(), before.begin(), before.end());
    PutText(b, "data");
    PutLE32(b, dataSize);
    b.insert(b.end(), samples.begin(), samples.end());
    b.insert(b.end(), after.begin(), after.end());
    return b;
}

// The size field counts the body without its pad byte, as RIFF wants, while the chunk itself
// always takes an even number of bytes. A body of 17 bytes gives a size of 17 and a chunk of 8 +
// 17 + 1 = 26 bytes.
Bytes Chunk(const std::string& id, const std::string& body)
{
    Bytes b;
    PutText(b, id);
    PutLE32(b, static_cast<uint32_t>(body.size()));
    PutText(b, body);
    if (body.size() & 1)
        b.push_back(0);
    return b;
}

// FORM/AIFF with COMM (the frame count as given) and SSND of offset 0.
Bytes Aiff(uint32_t formSize, uint16_t channels, uint16_t bits, uint32_t frames, uint32_t ssndSize, const Bytes& samples)
{
    Bytes b;
    PutText(b, "FORM");
    PutBE32(b, formSize);
    PutText(b, "AIFFCOMM");
    // The COMM body is 2 + 4 + 2 + 10 = 18 bytes. That puts the frame count at offset 22, the SSND
    // size at 42 and the first sample at 54.
    PutBE32(b, 18);
    PutBE16(b, channels);
    PutBE32(b, frames);
    PutBE16(b, bits);
    PutText(b, std::string("\x40\x0B\xFA\x00\x00\x00\x00\x00\x00\x00", 10)); // 8000 Hz
    PutText(b, "SSND");
    // The SSND size includes the two 4-byte fields that follow it, so 1000 bytes of samples need
    // 1008 here.
    PutBE32(b, ssndSize);
    PutBE32(b, 0);
    PutBE32(b, 0);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// Works on its own copy and overwrites four bytes at each offset, low byte first for le and high
// byte first for be. The pair { 40, 4000 } writes A0 0F 00 00 at 40 to 43. Offsets are not
// checked, so four bytes must exist at each of them.
Bytes Patched(Bytes b, std::vector<std::pair<size_t, uint32_t>> le, std::vector<std::pair<size_t, uint32_t>> be = {})
{
    for (auto [at, v] : le)
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    for (auto [at, v] : be)
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
    return b;
}

// One row of the table: the file to write, the outcome the repair must report, and the bytes the
// file must hold afterwards.
struct Case {
    const char* name;
    Bytes file;
    HeaderRepairResult::Outcome outcome;
    Bytes expected; // empty: the file unchanged
    // The whole frames the repair must report, for complete files too; 0 in the rows that are not
    // repairable.
    uint64_t frames;
};

std::vector<Case> Cases()
{
    std::vector<Case> c;
    const Bytes million = Samples(1000000);
    // The RIFF size is the file length less 8: 1000044 - 8 = 1000036. At 2 bytes a frame the
    // samples make 500000 frames.
    c.push_back({ "zero size, 1000044 bytes", Wave(36, 1, 16, 0, million), HeaderRepairResult::Repaired,
        Patched(Wave(36, 1, 16, 0, million), { { 40, 1000000 }, { 4, 1000036 } }), 500000 });
    // At 4 bytes a frame, 4003 bytes hold 1000 whole frames and 3 bytes over. The sizes count 4000
    // bytes, but the 3 stay in the file, since the expected bytes are built from the same samples.
    const Bytes torn = Samples(4000 + 3);
    c.push_back({ "placeholder, torn last frame", Wave(0x7fffffdb + 36, 2, 16, 0x7fffffdb, torn),
        HeaderRepairResult::Repaired, Patched(Wave(0, 2, 16, 0, torn), { { 40, 4000 }, { 4, 4036 } }), 1000 });
    // A frame size that is no power of two: 604 bytes at 6 a frame are 100 frames, 600 bytes, with
    // 4 left over.
    const Bytes s24 = Samples(600 + 4);
    c.push_back({ "24-bit stereo, torn frame", Wave(36, 2, 24, 0, s24), HeaderRepairResult::Repaired,
        Patched(Wave(0, 2, 24, 0, s24), { { 40, 600 }, { 4, 636 } }), 100 });
    // Here the repair has to lower the sizes, from 10000 to the 5000 bytes that are there.
    const Bytes more = Samples(5000);
    c.push_back({ "promises more than there is", Wave(10036, 1, 16, 10000, more), HeaderRepairResult::Repaired,
        Patched(Wave(0, 1, 16, 0, more), { { 40, 5000 }, { 4, 5036 } }), 2500 });
    // The header is 68 bytes long, so the RIFF size is 60 plus the samples, and 800 bytes at 4 a
    // frame give 200 frames.
    const Bytes ext = Samples(800);
    c.push_back({ "extensible", Wave(0, 2, 16, 0, ext, true), HeaderRepairResult::Repaired,
        Patched(Wave(0, 2, 16, 0, ext, true), { { 64, 800 }, { 4, 60 + 800 } }), 200 });
    const Bytes list = Chunk("LIST", "INFOISFTTamberlyn"); // 17 bytes and a pad
    // The 26-byte chunk moves the data header to 36 + 26 = 62 and its size field to 66, so the
    // position has to be found by walking the chunks.
    const Bytes withList = Samples(300);
    c.push_back({ "LIST before data", Wave(0, 1, 16, 0, withList, false, list), HeaderRepairResult::Repaired,
        Patched(Wave(0, 1, 16, 0, withList, false, list), { { 36 + 26 + 4, 300 }, { 4, 36 + 26 + 300 } }),
        150 });
    // No pad byte is added after an odd count at the end of the file: the RIFF size becomes 36 +
    // 101 = 137 and the file keeps its length.
    const Bytes odd = Samples(101);
    c.push_back({ "8-bit, odd count at the end of file", Wave(36, 1, 8, 0, odd), HeaderRepairResult::Repaired,
        Patched(Wave(0, 1, 8, 0, odd), { { 40, 101 }, { 4, 137 } }), 101 });

    const Bytes full = Samples(2000);
    c.push_back({ "complete 16-bit", Wave(2036, 1, 16, 2000, full), HeaderRepairResult::Complete, {}, 1000 });
    c.push_back({ "complete 8-bit", Wave(2036, 1, 8, 2000, full), HeaderRepairResult::Complete, {}, 2000 });
    // This chunk is 8 + 12 = 20 bytes. A repair that took everything up to the end of the file for
    // samples would count it as sound; the frames must stay at 1000.
    const Bytes tail = Chunk("LIST", "INFOICMTnote");
    c.push_back({ "complete, a chunk after the samples", Wave(2036 + 20, 1, 16, 2000, full, false, {}, tail),
        HeaderRepairResult::Complete, {}, 1000 });

    // An AIFF needs three fields put right. Of 1001 bytes, 500 frames are whole, so the form size
    // is 4 + 26 + 16 + 1000 = 1046, the frame count 500 and the SSND size 1008.
    const Bytes aiffSamples = Samples(1000 + 1);
    c.push_back({ "cut AIFF", Aiff(0x7f000000, 1, 16, 0x3f800000, 0x7f000008, aiffSamples),
        HeaderRepairResult::Repaired,
        Patched(Aiff(0, 1, 16, 0, 0, aiffSamples), {}, { { 4, 4 + 26 + 16 + 1000 }, { 22, 500 }, { 42, 1008 } }),
        500 });
    const Bytes aiffFull = Samples(1200);
    c.push_back({ "complete AIFF", Aiff(4 + 26 + 16 + 1200, 2, 16, 300, 1208, aiffFull),
        HeaderRepairResult::Complete, {}, 300 });

    Bytes au;
    PutText(au, ".snd");
    PutBE32(au, 24);
    // In AU this value marks a data size that is not known, so even an open-ended length does not
    // make the file one to repair.
    PutBE32(au, 0xFFFFFFFF);
    PutBE32(au, 3);
    PutBE32(au, 8000);
    PutBE32(au, 1);
    au = Concat(au, Samples(500));
    c.push_back({ "AU", au, HeaderRepairResult::NotRepairable, {}, 0 });
    Bytes mp3 = { 'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB, 0x90, 0x64 };
    mp3 = Concat(mp3, Samples(413));
    c.push_back({ "MP3", mp3, HeaderRepairResult::NotRepairable, {}, 0 });
    Bytes broken = Wave(0, 1, 16, 0, Samples(100), false, Chunk("JUNK", std::string(40, 'x')));
    // This is the low byte of the chunk's size, raised from 40 to 255. The body starts at 44 and
    // would end at 299, in a file of 192 bytes, so the walk cannot reach the data chunk.
    broken[36 + 4] = 0xFF; // the JUNK chunk now runs past the end of the file
    c.push_back({ "a chunk before the samples runs past the end", broken, HeaderRepairResult::NotRepairable, {}, 0 });
    // Without a fmt chunk there is no frame size by which whole frames could be counted.
    Bytes noFmt;
    PutText(noFmt, "RIFF");
    PutLE32(noFmt, 0);
    PutText(noFmt, "WAVEdata");
    PutLE32(noFmt, 0);
    noFmt = Concat(noFmt, Samples(64));
    c.push_back({ "no fmt chunk", noFmt, HeaderRepairResult::NotRepairable, {}, 0 });
    return c;
}

class HeaderRepairTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(HeaderRepairTest, TableOfFiles)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Every row uses the same .wav name, AU, AIFF and MP3 included, so the expected outcomes
        // have to come from the content and not from the extension.
        const std::string path = dir.file("rec.wav");
        WriteFileBytes(path, c.file);
        const HeaderRepairResult result = fileops::RepairRecordingHeader(path);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.frames, c.frames);
        EXPECT_EQ(ReadFileBytes(path), c.expected.empty() ? c.file : c.expected);
        // A second repair finds nothing left to do.
        EXPECT_NE(fileops::RepairRecordingHeader(path).outcome, HeaderRepairResult::Repaired);
    }
    EXPECT_EQ(fileops::RepairRecordingHeader(dir.file("none.wav")).outcome, HeaderRepairResult::Missing);
}

// The repair has to write to a marked file and leave the mark in place afterwards; checking the
// bytes as well shows that the write really happened.
TEST_F(HeaderRepairTest, ReadOnlyMarkIsKept)
{
    const std::string path = dir.file("protected.wav");
    const Bytes samples = Samples(1000);
    WriteFileBytes(path, Wave(36, 1, 16, 0, samples));
    ASSERT_TRUE(platform::SetReadOnlyMark(path, true));
    EXPECT_EQ(fileops::RepairRecordingHeader(path).outcome, HeaderRepairResult::Repaired);
    EXPECT_EQ(ReadFileBytes(path), Patched(Wave(0, 1, 16, 0, samples), { { 40, 1000 }, { 4, 1036 } }));
    EXPECT_TRUE(platform::IsReadOnly(path));
}

TEST_F(HeaderRepairTest, SizesBeyondThirtyTwoBitsAreCapped)
{
    // A sparse file of more than 4 GiB after the header.
    const std::string path = dir.file("long.wav");
    WriteFileBytes(path, Wave(0, 1, 16, 0x7fffffdb, {}));
    const uint64_t length = 44 + 0x100000100ull;
    // Truncating to a greater length extends the file with zeros. The samples then take 4 GiB and
    // 256 bytes, more than a 32-bit size can state.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(length)), 0);
    const HeaderRepairResult result = fileops::RepairRecordingHeader(path);
    ASSERT_EQ(result.outcome, HeaderRepairResult::Repaired);
    // Reads just the 44 header bytes, since loading the whole file would take more than 4 GiB of
    // memory.
    const Bytes head = [&] {
        Bytes all(44);
        FILE* f = std::fopen(path.c_str(), "rb");
        EXPECT_EQ(std::fread(all.data(), 1, 44, f), 44u);
        std::fclose(f);
        return all;
    }();
    // Each byte is widened to 32 unsigned bits before the shift; as a plain int, a high byte of
    // 0xFF shifted by 24 would not fit.
    auto le = [&](size_t at) { return uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 | uint32_t(head[at + 2]) << 16 | uint32_t(head[at + 3]) << 24; };
    // The largest even count whose form size (36 more and a pad) still fits.
    EXPECT_EQ(le(40), 0xFFFFFFDAu);
    // The sum is 0xFFFFFFFE. One more frame of 2 bytes would wrap it to 0.
    EXPECT_EQ(le(4), 0xFFFFFFDAu + 36u);
    // Samples past the capped size are not cut off; the file keeps its full length.
    EXPECT_EQ(std::filesystem::file_size(path), length);
}

TEST_F(HeaderRepairTest, AFailedWriteChangesNothing)
{
    const std::string path = dir.file("fault.wav");
    const Bytes file = Wave(36, 1, 16, 0, Samples(1000));
    // Four is the width of one size field. At either position the file must read back as it was,
    // so a header with one new size beside an old one counts as a failure.
    for (int64_t after : { 0, 4 }) {
        SCOPED_TRACE(after);
        WriteFileBytes(path, file);
        // Set after the test file is written, so that it meets the repair's writes and not the
        // preparation.
        platform::SimulateWriteFault(platform::WriteFault { after, 28 });
        const HeaderRepairResult result = fileops::RepairRecordingHeader(path);
        // Cleared before the checks, because the next round writes the file afresh.
        platform::SimulateWriteFault(std::nullopt);
        EXPECT_EQ(result.outcome, HeaderRepairResult::Failed);
        EXPECT_EQ(result.error, 28);
        EXPECT_EQ(ReadFileBytes(path), file);
    }
}

} // namespace
