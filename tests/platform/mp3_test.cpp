// The MP3 platform layer: frame headers, the Xing/Info tag, the frame scan,
// the decoder interface over libmpg123 and the encoder over LAME.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "TestSupport.h"
#include "platform/mp3/Mp3Decoder.h"
#include "platform/mp3/Mp3Encoder.h"
#include "platform/mp3/Mp3Frames.h"

using testsupport::TempDir;

namespace {

// Gives interleaved samples. Each further channel is 110 Hz higher than the one before, so swapped
// or mixed channels would not go unnoticed as they would with identical ones.
std::vector<int16_t> Tone(int rate, int channels, double seconds, double hz = 440.0)
{
    size_t frames = size_t(rate * seconds);
    std::vector<int16_t> pcm(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[i * size_t(channels) + size_t(c)]
                = int16_t(12000 * std::sin(2 * M_PI * (hz + 110 * c) * double(i) / rate));
    return pcm;
}

// Encodes through the platform encoder; the tag frame, when asked for, is
// written over the first frame as the library's writer does.
std::vector<uint8_t> Encode(const std::vector<int16_t>& pcm, int rate, int channels, int bitRate, bool tag)
{
    Mp3Encoder* e = Mp3EncoderOpen(rate, channels);
    EXPECT_NE(e, nullptr);
    // Both settings have to be made before the first samples are encoded; after that the encoder
    // refuses changes.
    EXPECT_TRUE(Mp3EncoderSetBitRate(e, bitRate));
    EXPECT_TRUE(Mp3EncoderSetWriteTag(e, tag));
    std::vector<uint8_t> mp3;
    // Sized for the largest block fed below, and used again for the flush and for the tag frame.
    std::vector<uint8_t> out(Mp3EncoderOutputBound(4096));
    size_t frames = pcm.size() / size_t(channels);
    for (size_t at = 0; at < frames; at += 4096) {
        int n = int(std::min<size_t>(4096, frames - at));
        // Positions and counts are in frames while pcm holds single samples, hence the factor of
        // channels in the offset but not in n.
        int got = Mp3EncoderEncode(e, pcm.data() + at * size_t(channels), n, out.data(), int(out.size()));
        EXPECT_GE(got, 0);
        mp3.insert(mp3.end(), out.begin(), out.begin() + got);
    }
    // Fetches what the encoder still holds back; without it the end of the sound would be missing.
    // A second flush has nothing left to finish and is refused.
    int got = Mp3EncoderFlush(e, out.data(), int(out.size()));
    EXPECT_GE(got, 0);
    mp3.insert(mp3.end(), out.begin(), out.begin() + got);
    EXPECT_EQ(Mp3EncoderFlush(e, out.data(), int(out.size())), -1);
    int tagBytes = Mp3EncoderTagFrame(e, out.data(), int(out.size()));
    if (tag) {
        EXPECT_GT(tagBytes, 0);
        // The encoder put a frame for the tag at the very start of its output. It is overwritten
        // only now, since the totals are known after the flush.
        std::memcpy(mp3.data(), out.data(), size_t(tagBytes));
    } else {
        EXPECT_EQ(tagBytes, 0);
    }
    Mp3EncoderClose(e);
    return mp3;
}

// Runs the decoder over the file from where it stands, up to end, until it
// ends or `want` samples came; returns false on a failure status.
bool Pump(Mp3Dec* dec, FILE* f, int64_t end, std::vector<int16_t>* out, size_t want)
{
    uint8_t input[2048];
    uint8_t pcm[4608];
    // want is a lower limit: the last decode call is taken whole, so out may end up longer.
    while (!mp3decIsEof(dec) && out->size() < want) {
        int32_t left = 0;
        mp3decGetInputLeft(dec, &left);
        // New input is read only once the decoder has used up the old, so a whole buffer can be
        // offered each time.
        if (left == 0) {
            // Reading stops at end, so bytes after the audio data never reach the decoder.
            const int64_t room = end - ftello(f);
            size_t got = fread(input, 1, size_t(std::min<int64_t>(room, sizeof input)), f);
            int32_t used = 0;
            mp3decFill(dec, input, int32_t(got), &used);
            // A short read marks the end of the data. If the data is an exact multiple of 2048
            // bytes, the next read returns 0 and sets the mark then.
            if (got < sizeof input)
                mp3decSetInputEof(dec);
        }
        int32_t bytes = 0;
        Mp3DecStatus status = mp3decDecode(dec, pcm, sizeof pcm, &bytes);
        const int16_t* s = reinterpret_cast<const int16_t*>(pcm);
        // Samples are kept before the status is examined, so a call that fails still contributes
        // what it decoded.
        out->insert(out->end(), s, s + bytes / 2);
        if (Mp3DecFailed(status))
            return false;
    }
    return true;
}

// ok becomes true only if the scan found audio and the decoder reached its end; a file that cannot
// be opened leaves it false.
struct Decoded {
    Mp3DecInfoRecord info {};
    std::vector<int16_t> pcm;
    bool ok = false;
};

// Decodes a file through the decoder interface the way the library's reader does.
Decoded DecodeFile(const std::string& path)
{
    Decoded result;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return result;
    fseeko(f, 0, SEEK_END);
    int64_t size = ftello(f);
    Mp3DecInfo* info = nullptr;
    Mp3Dec* dec = nullptr;
    EXPECT_EQ(mp3decInfoOpen(&info), MP3DEC_OK);
    EXPECT_EQ(mp3decOpen(&dec, 0, 0, 0), MP3DEC_OK);
    if (mp3decInfoScan(info, f, 0, size)) {
        // Copied because the record belongs to info, which is closed before the result is
        // returned.
        result.info = *mp3decInfoGetInfo(info);
        EXPECT_EQ(mp3decConfigure(dec, &result.info), MP3DEC_OK);
        // The scan has moved the file position, and decoding has to begin at the first byte of
        // audio data.
        fseeko(f, result.info.dataStart, SEEK_SET);
        EXPECT_TRUE(Pump(dec, f, result.info.dataEnd, &result.pcm, SIZE_MAX));
        result.ok = mp3decIsEof(dec) != 0;
    }
    mp3decClose(dec);
    mp3decInfoClose(info);
    fclose(f);
    return result;
}

} // namespace

TEST(Mp3Frames, HeadersOfEachVersionAndTheRefusedOnes)
{
    // frameBytes follows from the other fields. For version 1 it is 144 * 128000 / 44100 = 417.9,
    // cut to 417, and 418 with the padding bit of the second row. Versions 2 and 25 use 72: 72 *
    // 48000 / 22050 gives 156.
    struct Case {
        uint8_t bytes[4];
        bool valid;
        int version, rate, channels, bitRate, frameBytes, samplesPerFrame;
    } cases[] = {
        { { 0xFF, 0xFB, 0x90, 0x44 }, true, 1, 44100, 2, 128000, 417, 1152 },
        { { 0xFF, 0xFB, 0x92, 0xC4 }, true, 1, 44100, 1, 128000, 418, 1152 },
        { { 0xFF, 0xFB, 0x34, 0x00 }, true, 1, 48000, 2, 48000, 144, 1152 },
        { { 0xFF, 0xF3, 0x60, 0xC4 }, true, 2, 22050, 1, 48000, 156, 576 },
        { { 0xFF, 0xE3, 0x88, 0xC4 }, true, 25, 8000, 1, 64000, 576, 576 },
        { { 0xFF, 0xFD, 0x90, 0x44 }, false, 0, 0, 0, 0, 0, 0 }, // Layer II
        { { 0xFF, 0xFB, 0x00, 0x44 }, false, 0, 0, 0, 0, 0, 0 }, // free format
        { { 0xFF, 0xFB, 0xF0, 0x44 }, false, 0, 0, 0, 0, 0, 0 }, // bit rate index 15
        { { 0xFF, 0xFB, 0x9C, 0x44 }, false, 0, 0, 0, 0, 0, 0 }, // reserved sample rate
        { { 0xFF, 0xEB, 0x90, 0x44 }, false, 0, 0, 0, 0, 0, 0 }, // reserved version
        { { 0xFF, 0xFB, 0x90, 0x46 }, false, 0, 0, 0, 0, 0, 0 }, // reserved emphasis
        { { 0x49, 0x44, 0x33, 0x04 }, false, 0, 0, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        Mp3FrameHeader h;
        SCOPED_TRACE(testing::Message() << std::hex << int(c.bytes[1]) << " " << int(c.bytes[2]));
        ASSERT_EQ(Mp3ParseFrameHeader(c.bytes, &h), c.valid);
        // The header's fields are compared only for accepted input; for refused input nothing is
        // assumed about them.
        if (!c.valid)
            continue;
        EXPECT_EQ(h.version, c.version);
        EXPECT_EQ(h.sampleRate, c.rate);
        EXPECT_EQ(h.channels, c.channels);
        EXPECT_EQ(h.bitRate, c.bitRate);
        EXPECT_EQ(h.frameBytes, c.frameBytes);
        EXPECT_EQ(h.samplesPerFrame, c.samplesPerFrame);
    }
}

TEST(Mp3Frames, OnlyAChainOfFramesCountsAsMpegAudio)
{
    std::vector<uint8_t> mp3 = Encode(Tone(22050, 1, 1.0), 22050, 1, 48000, false);
    EXPECT_EQ(Mp3FindFrameChain(mp3.data(), mp3.size(), 8192, MP3_CHAIN_FRAMES, false), 0);

    // Junk before the frames is skipped, up to the search limit.
    std::vector<uint8_t> junk(300, 0x20);
    // The frames now start at offset 300, which is the expected result. A search limit of 200 ends
    // before it and gives -1.
    junk.insert(junk.end(), mp3.begin(), mp3.end());
    EXPECT_EQ(Mp3FindFrameChain(junk.data(), junk.size(), 8192, MP3_CHAIN_FRAMES, false), 300);
    EXPECT_EQ(Mp3FindFrameChain(junk.data(), junk.size(), 200, MP3_CHAIN_FRAMES, false), -1);

    // One valid header alone, as a text or binary file may hold by chance.
    std::vector<uint8_t> lone(4000, 'a');
    const uint8_t header[4] = { 0xFF, 0xFB, 0x90, 0x44 };
    // The header is valid and announces 417 bytes, but at offset 517, where the next one should
    // be, there is only filler.
    std::memcpy(lone.data() + 100, header, 4);
    EXPECT_EQ(Mp3FindFrameChain(lone.data(), lone.size(), 8192, MP3_CHAIN_FRAMES, false), -1);
    // Two frames that end exactly at the end of a tiny file do count.
    Mp3FrameHeader h;
    ASSERT_TRUE(Mp3ParseFrameHeader(mp3.data(), &h));
    Mp3FrameHeader second;
    // The second frame is parsed for its own length, because padding can make it a byte longer
    // than the first.
    ASSERT_TRUE(Mp3ParseFrameHeader(mp3.data() + h.frameBytes, &second));
    std::vector<uint8_t> two(mp3.begin(), mp3.begin() + h.frameBytes + second.frameBytes);
    // With the last argument true, a chain shorter than MP3_CHAIN_FRAMES counts if it ends exactly
    // where the data ends. With false the same bytes are refused.
    EXPECT_EQ(Mp3FindFrameChain(two.data(), two.size(), 8192, MP3_CHAIN_FRAMES, true), 0);
    EXPECT_EQ(Mp3FindFrameChain(two.data(), two.size(), 8192, MP3_CHAIN_FRAMES, false), -1);
}

TEST(Mp3Frames, PatchedTagKeepsAValidChecksum)
{
    std::vector<uint8_t> mp3 = Encode(Tone(44100, 2, 1.0), 44100, 2, 64000, true);
    Mp3FrameHeader h;
    ASSERT_TRUE(Mp3ParseFrameHeader(mp3.data(), &h));
    Mp3InfoTag tag;
    ASSERT_TRUE(Mp3ParseInfoTag(mp3.data(), mp3.size(), h, &tag));
    ASSERT_TRUE(tag.hasFrames && tag.hasEncoderInfo);
    EXPECT_EQ(tag.delay, 576);
    // The byte count in the tag covers the whole output, the tag's own frame included.
    EXPECT_EQ(int64_t(tag.bytes), int64_t(mp3.size()));

    // Stands for ten more frames: at 64000 bit/s and 44100 Hz a frame averages 144 * 64000 / 44100
    // = 209 bytes, so ten make 2090. Only the tag is changed; the audio data stays as it was.
    ASSERT_TRUE(Mp3PatchInfoTag(mp3.data(), mp3.size(), h, tag.frames + 10, tag.bytes + 2090, 1000));
    Mp3InfoTag patched;
    ASSERT_TRUE(Mp3ParseInfoTag(mp3.data(), mp3.size(), h, &patched));
    EXPECT_TRUE(patched.hasEncoderInfo); // the checksum matched again
    EXPECT_EQ(patched.frames, tag.frames + 10);
    EXPECT_EQ(patched.bytes, tag.bytes + 2090);
    EXPECT_EQ(patched.delay, 576);
    EXPECT_EQ(patched.padding, 1000);

    // The checksum covers the frame up to it, as the encoder computed it.
    uint16_t crc = 0;
    // The checksum sits 34 bytes after the start of the tag's extension. The sum runs from the
    // first byte of the frame up to there and leaves out the checksum itself.
    const size_t crcAt = size_t(tag.extensionOffset) + 34;
    for (size_t i = 0; i < crcAt; ++i) {
        crc ^= mp3[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    // Stored with the high byte first.
    EXPECT_EQ(mp3[crcAt], crc >> 8);
    EXPECT_EQ(mp3[crcAt + 1], crc & 0xFF);
}

TEST(Mp3Encoder, RatesChannelsAndSettingsItRefuses)
{
    EXPECT_EQ(Mp3EncoderOpen(44100, 3), nullptr);
    EXPECT_EQ(Mp3EncoderOpen(44100, 0), nullptr);
    EXPECT_EQ(Mp3EncoderOpen(96000, 2), nullptr);
    EXPECT_EQ(Mp3EncoderOpen(7999, 1), nullptr);
    for (int rate : { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 }) {
        Mp3Encoder* e = Mp3EncoderOpen(rate, 1);
        EXPECT_NE(e, nullptr) << rate;
        Mp3EncoderClose(e);
    }
    Mp3Encoder* e = Mp3EncoderOpen(22050, 2);
    ASSERT_NE(e, nullptr);
    // A refused bit rate leaves the encoder usable, as the accepted one after it shows.
    EXPECT_FALSE(Mp3EncoderSetBitRate(e, 4000));
    EXPECT_TRUE(Mp3EncoderSetBitRate(e, 48000));
    std::vector<int16_t> pcm = Tone(22050, 2, 0.1);
    // Tone gives 0.1 s at 22050 Hz, which is 2205 frames, the count passed to each call below.
    std::vector<uint8_t> out(Mp3EncoderOutputBound(2205));
    // The refusal for lack of space must not spoil the encoder: the same samples are accepted by
    // the next call with the full buffer.
    EXPECT_EQ(Mp3EncoderEncode(e, pcm.data(), 2205, out.data(), 100), -1); // output too small
    EXPECT_GE(Mp3EncoderEncode(e, pcm.data(), 2205, out.data(), int(out.size())), 0);
    EXPECT_FALSE(Mp3EncoderSetBitRate(e, 64000)); // settings are fixed once encoding began
    EXPECT_GE(Mp3EncoderFlush(e, out.data(), int(out.size())), 0);
    // After a flush the stream is finished and takes no more samples.
    EXPECT_EQ(Mp3EncoderEncode(e, pcm.data(), 10, out.data(), int(out.size())), -1);
    Mp3EncoderClose(e);
}

// The scan predicts exactly what the decoder gives, with and without a tag,
// for our encoder's files and for the lame tool's.
TEST(Mp3Decoder, ScanLengthMatchesTheDecodedLength)
{
    TempDir dir;
    struct Case {
        int rate, channels, bitRate;
        bool tag;
    } cases[] = { { 8000, 1, 48000, true }, { 22050, 1, 48000, false }, { 22050, 2, 80000, true },
        { 44100, 2, 64000, true }, { 48000, 1, 64000, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << "/" << c.channels << " tag " << c.tag);
        std::vector<int16_t> pcm = Tone(c.rate, c.channels, 1.3);
        std::string path = dir.file("t.mp3");
        testsupport::WriteFileBytes(path, Encode(pcm, c.rate, c.channels, c.bitRate, c.tag));
        Decoded d = DecodeFile(path);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.info.sampleRate, c.rate);
        EXPECT_EQ(d.info.channels, c.channels);
        EXPECT_EQ(d.info.bitRate, c.bitRate);
        // The scan counts samples per channel, while the decoded data holds all channels
        // interleaved.
        EXPECT_EQ(int64_t(d.pcm.size()), d.info.samples * c.channels);
        if (c.tag) { // the encoder's delay and padding are trimmed: the exact length
            EXPECT_EQ(d.pcm.size(), pcm.size());
        }
    }
    // The tool is required: if it is absent the test fails and is not skipped.
    ASSERT_TRUE(testsupport::HaveTool("lame"));
    std::vector<int16_t> pcm = Tone(44100, 2, 2.0);
    std::vector<uint8_t> raw(pcm.size() * 2);
    // The samples are copied as they lie in memory, which matches the --little-endian option on a
    // little-endian machine.
    std::memcpy(raw.data(), pcm.data(), raw.size());
    testsupport::WriteFileBytes(dir.file("in.raw"), raw);
    ASSERT_EQ(testsupport::RunTool({ "lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed",
                  "--little-endian", "-m", "j", "-b", "128", dir.file("in.raw"), dir.file("lame.mp3") }),
        0);
    Decoded d = DecodeFile(dir.file("lame.mp3"));
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.info.gapless);
    EXPECT_EQ(d.pcm.size(), pcm.size());
}

TEST(Mp3Decoder, SeekIsSampleAccurate)
{
    TempDir dir;
    std::vector<int16_t> pcm = Tone(22050, 1, 3.0, 300.0);
    // A click train marks known samples.
    for (size_t i = 0; i < pcm.size(); i += 5000)
        pcm[i] = 30000;
    std::string path = dir.file("s.mp3");
    testsupport::WriteFileBytes(path, Encode(pcm, 22050, 1, 64000, true));
    // Decoded from the start without any seek, this is the reference for the samples after each
    // seek.
    Decoded whole = DecodeFile(path);
    ASSERT_TRUE(whole.ok);

    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    Mp3DecInfo* info = nullptr;
    Mp3Dec* dec = nullptr;
    ASSERT_EQ(mp3decInfoOpen(&info), MP3DEC_OK);
    ASSERT_EQ(mp3decOpen(&dec, 0, 0, 0), MP3DEC_OK);
    fseeko(f, 0, SEEK_END);
    // The position is at the end of the file here, so ftello gives its size.
    ASSERT_TRUE(mp3decInfoScan(info, f, 0, ftello(f)));
    // r points into info, which therefore has to stay open until the last seek is done.
    const Mp3DecInfoRecord* r = mp3decInfoGetInfo(info);
    ASSERT_EQ(mp3decConfigure(dec, r), MP3DEC_OK);
    // The decoder must have seen the stream's start before it can seek.
    std::vector<uint8_t> head(16384);
    fseeko(f, r->dataStart, SEEK_SET);
    size_t got = fread(head.data(), 1, head.size(), f);
    int32_t used = 0;
    ASSERT_EQ(mp3decFill(dec, head.data(), int32_t(got), &used), MP3DEC_OK);
    // The targets go forward, back and forward again, and none is a multiple of the 576 samples in
    // a frame, so landing on a frame boundary is not enough. The last one plus 2000 stays below
    // the 66150 samples of the tone.
    for (int64_t target : { int64_t(40000), int64_t(12345), int64_t(60001) }) {
        SCOPED_TRACE(target);
        int64_t offset = -1;
        ASSERT_EQ(mp3decSeekSample(dec, target, &offset), MP3DEC_OK);
        ASSERT_GE(offset, 0);
        // The seek does not touch the file. It gives the place to read on from, counted from the
        // start of the audio data, and the caller has to move there before feeding more.
        fseeko(f, r->dataStart + offset, SEEK_SET);
        std::vector<int16_t> out;
        ASSERT_TRUE(Pump(dec, f, r->dataEnd, &out, 2000));
        ASSERT_GE(out.size(), 2000u);
        // The file is mono, so sample numbers are also indexes into pcm. A difference of 2 is
        // tolerated because decoding that starts in the middle may round differently.
        for (size_t i = 0; i < 2000; ++i)
            ASSERT_NEAR(out[i], whole.pcm[size_t(target) + i], 2) << i;
    }
    mp3decClose(dec);
    mp3decInfoClose(info);
    fclose(f);
}

TEST(Mp3Decoder, NullHandlesAndTheVersion)
{
    EXPECT_EQ(mp3dec2GetVersion(), MP3DEC_VERSION);
    int32_t n = 0;
    EXPECT_EQ(mp3decFill(nullptr, nullptr, 0, &n), MP3DEC_NULL_HANDLE);
    EXPECT_EQ(mp3decDecode(nullptr, nullptr, 0, &n), MP3DEC_NULL_HANDLE);
    EXPECT_EQ(mp3decInfoGetInfo(nullptr), nullptr);
    EXPECT_TRUE(Mp3DecFailed(MP3DEC_NOT_MPEG));
    // Reaching the end is not a failure, so Pump can return true for a stream that was decoded
    // completely.
    EXPECT_FALSE(Mp3DecFailed(MP3DEC_END_OF_STREAM));
}
