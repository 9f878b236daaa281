// The stream handle: constructors and their failure codes, reading, seeking,
// positions, following a growing file, and the kind checks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "TestSupport.h"
#include "audioTranslate/sndxioInternal.h"

namespace {

using testsupport::TempDir;

// Rate, bytes per sample, style and channels, in that order: signed two-byte mono, at 8000 Hz
// unless the test asks for another rate.
AudioObjectFormat Mono16(float rate = 8000.0f)
{
    AudioObjectFormat f {};
    AudioObjectFormatSet(&f, rate, 2, QL_STYLE_SIGNED, 1);
    return f;
}

// Writes a finished 16-bit mono WAV of the given samples (internal values).
void WriteWav(const std::string& path, const std::vector<int32_t>& samples, int channels = 1)
{
    // The length handed to the writer counts samples, not frames, so with two channels a vector of
    // 20 makes 10 frames. A failed ASSERT here leaves just this helper. The calling test goes on
    // and would then trip over the missing or short file.
    AudioObjectFormat f {};
    AudioObjectFormatSet(&f, 8000.0f, 2, QL_STYLE_SIGNED, channels);
    AudioObject* s = AudioObjectCreateFile(&f, path.c_str(), QL_FORMAT_WAV);
    ASSERT_EQ(AudioObjectGetError(s), 0);
    ASSERT_EQ(AudioObjectPcmWrite(s, samples.data(), static_cast<int64_t>(samples.size())), 0);
    // Freeing the writer is what puts the real sizes into the header. Tests that reopen the file
    // rely on this having happened first.
    AudioObjectFree(s);
}

// Sample values fill the 32-bit range from the top, so a 16-bit value sits in the upper half:
// entry 8 is 8 << 16. The low 16 bits are zero, which lets 16-bit storage return each value
// unchanged.
std::vector<int32_t> Ramp(int n, int step = 1)
{
    std::vector<int32_t> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = (i * step) << 16;
    return v;
}

// A failed open or create mostly still returns a stream, which carries the code and has to be
// freed. Two calls here return null instead: an update of a missing file, and a create without a
// format.
TEST(StreamConstructors, FailuresLeaveTheirCodeInTheStream)
{
    TempDir dir;
    const std::string garbage = dir.file("garbage.bin");
    testsupport::WriteFileBytes(garbage, std::vector<uint8_t>(300, 0x41));
    const std::string empty = dir.file("empty.wav");
    testsupport::WriteFileBytes(empty, {});

    struct {
        std::string path;
        int code;
    } opens[] = { { dir.file("missing.wav"), QL_FILE_IO_ERROR }, { garbage, QL_UNSUPPORTED_FORMAT },
        { empty, QL_FILE_IO_ERROR } };
    for (const auto& o : opens) {
        AudioObject* s = AudioObjectOpenFile(o.path.c_str());
        ASSERT_NE(s, nullptr) << o.path;
        EXPECT_EQ(AudioObjectGetError(s), o.code) << o.path;
        // The pointer alone does not tell success from failure. A stream whose open failed exists,
        // but its opened flag stays false.
        EXPECT_FALSE(s->opened);
        AudioObjectFree(s);
    }
    EXPECT_EQ(AudioObjectOpenUpdate(dir.file("missing.wav").c_str()), nullptr);

    const AudioObjectFormat f = Mono16();
    // The cast on 3 matters: a braced list in a range-for needs one element type, and a plain 3
    // would be an int.
    for (int16_t code : { QL_FORMAT_AIFC, QL_FORMAT_SD2, QL_FORMAT_RA, int16_t(3) }) {
        AudioObject* s = AudioObjectCreateFile(&f, dir.file("x.snd").c_str(), code);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(AudioObjectGetError(s), QL_UNSUPPORTED_FORMAT) << code;
        AudioObjectFree(s);
    }
    EXPECT_EQ(AudioObjectCreateFile(nullptr, dir.file("x.wav").c_str(), QL_FORMAT_WAV), nullptr);
    AudioObject* s = AudioObjectCreateFile(&f, dir.file("no/such/folder.wav").c_str(), QL_FORMAT_WAV);
    EXPECT_EQ(AudioObjectGetError(s), QL_FILE_IO_ERROR);
    AudioObjectFree(s);
}

// The second write is shorter than the first on purpose. If old contents survived a create, the
// reopened file could still report 100 samples instead of 10.
TEST(StreamConstructors, CreateReplacesAFileButNotAReadOnlyOne)
{
    TempDir dir;
    const std::string path = dir.file("take.wav");
    WriteWav(path, Ramp(100));
    WriteWav(path, Ramp(10));
    AudioObject* s = AudioObjectOpenFile(path.c_str());
    EXPECT_EQ(AudioObjectGetSamples(s), 10);
    AudioObjectFree(s);

    // A finished recording marked read-only is never replaced.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const AudioObjectFormat f = Mono16();
    s = AudioObjectCreateFile(&f, path.c_str(), QL_FORMAT_WAV);
    EXPECT_EQ(AudioObjectGetError(s), QL_FILE_IO_ERROR);
    AudioObjectFree(s);
    // 44 header bytes plus 10 samples of 2 bytes. A refused create must fail before it truncates
    // the file, or this size would drop.
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), 44u + 20u);
}

TEST(StreamConstructors, AFormatCodeGivenWithTheFileSkipsDetection)
{
    TempDir dir;
    const std::string path = dir.file("given.wav");
    WriteWav(path, Ramp(4));
    struct {
        AudioObjectFormatCode code;
        int error;
    } cases[] = {{QL_FORMAT_WAV, 0}, {QL_FORMAT_SD2, QL_UNSUPPORTED_FORMAT}, {QL_FORMAT_RAW, QL_INTERNAL_ERROR}};
    for (const auto& c : cases) {
        // The name passed in is just a label. The data comes from the open FILE, and the stream
        // reports "given" although the path on disk is different, even when the open fails.
        AudioObject* s = AudioObjectOpenStream("given", std::fopen(path.c_str(), "rb"), c.code);
        EXPECT_EQ(AudioObjectGetError(s), c.error) << c.code;
        EXPECT_STREQ(AudioObjectGetFileName(s), "given");
        AudioObjectFree(s);
    }
    // A null FILE is what fopen returns for a file it cannot open, so callers can pass its result
    // straight on and find the failure in the stream's code.
    AudioObject* s = AudioObjectOpenStream("none", nullptr, QL_FORMAT_DETECT);
    EXPECT_EQ(AudioObjectGetError(s), QL_FILE_IO_ERROR);
    AudioObjectFree(s);
}

TEST(StreamRead, SeekToLastFrameAndBeyond)
{
    TempDir dir;
    const std::string path = dir.file("stereo.wav");
    WriteWav(path, Ramp(20), 2);
    AudioObject* s = AudioObjectOpenFile(path.c_str());
    ASSERT_EQ(AudioObjectGetError(s), 0);
    EXPECT_EQ(AudioObjectGetFrames(s), 10);
    EXPECT_FLOAT_EQ(AudioObjectGetDuration(s), 10.0f / 8000.0f);

    // Frame 4 of a stereo ramp starts at sample 4 * 2 = 8, hence the expected 8 << 16. Reading two
    // samples then advances the position by one frame, to 5.
    ASSERT_EQ(AudioObjectSeekFrame(s, 4), 0);
    EXPECT_EQ(AudioObjectGetPositionFrame(s), 4);
    int32_t pair[2];
    int64_t got = 0;
    ASSERT_EQ(AudioObjectRead(s, pair, 2, &got), 0);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(pair[0], 8 << 16);
    EXPECT_EQ(AudioObjectGetPositionFrame(s), 5);

    // The frame count itself is a valid target: it is the position just after the last frame. A
    // read there succeeds with zero samples, which is how the end of a file looks. Frame 11 is one
    // too far and is refused.
    ASSERT_EQ(AudioObjectSeekFrame(s, 10), 0);
    EXPECT_EQ(AudioObjectRead(s, pair, 2, &got), 0);
    EXPECT_EQ(got, 0);
    // Frame 3 gives the refused seeks a known position to leave alone. Both 11 and -1 must keep it
    // at 3.
    ASSERT_EQ(AudioObjectSeekFrame(s, 3), 0);
    for (int64_t frame : { int64_t(11), int64_t(-1) }) {
        EXPECT_EQ(AudioObjectSeekFrame(s, frame), QL_FAILURE) << frame;
        EXPECT_EQ(AudioObjectGetPositionFrame(s), 3);
    }
    // The next good read does not hand back the refused seek's code.
    EXPECT_EQ(AudioObjectGetError(s), QL_FAILURE);
    ASSERT_EQ(AudioObjectRead(s, pair, 2, &got), 0);
    EXPECT_EQ(AudioObjectGetError(s), 0);
    // Frame 3 holds samples 6 and 7, so this also proves that the refused seeks did not move the
    // place where data is read.
    EXPECT_EQ(pair[1], 7 << 16);

    ASSERT_EQ(AudioObjectSeekSeconds(s, 0.001), 0); // 8 frames
    EXPECT_FLOAT_EQ(AudioObjectGetPosition(s), 0.001f);
    AudioObjectFree(s);
}

// ADPCM AU files store fewer bytes than their 16-bit samples take: positions
// count the samples read, not the bytes the decoder has consumed.
TEST(StreamRead, PositionOfADecodedStreamCountsItsSamples)
{
    TempDir dir;
    struct {
        uint32_t encoding;
        int channels;
    } cases[] = { { 23, 1 }, { 25, 2 }, { 26, 1 } };
    // The header is the magic plus five big-endian words, 4 + 20 = 24 bytes, matching the data
    // offset in its first word. The next words are the data size of 300, the encoding, the rate
    // and the channels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        std::vector<uint8_t> bytes;
        testsupport::PutText(bytes, ".snd");
        for (uint32_t v : { 24u, 300u, c.encoding, 8000u, uint32_t(c.channels) })
            testsupport::PutBE32(bytes, v);
        // The payload is an arbitrary byte pattern. Nothing below looks at the decoded values,
        // just at how many samples come out and where the position ends up.
        for (int i = 0; i < 300; ++i)
            bytes.push_back(static_cast<uint8_t>(i * 37));
        const std::string path = dir.file("adpcm.au");
        testsupport::WriteFileBytes(path, bytes);

        AudioObject* s = AudioObjectOpenFile(path.c_str());
        ASSERT_EQ(AudioObjectGetError(s), 0);
        std::vector<int32_t> out(40);
        int64_t got = 0;
        ASSERT_EQ(AudioObjectRead(s, out.data(), 40, &got), 0);
        ASSERT_EQ(got, 40);
        // 40 samples are frame 40 in mono and frame 20 in stereo. A position worked out from the
        // bytes consumed would come out lower, as the coded samples are smaller than 16 bits.
        EXPECT_EQ(AudioObjectGetPositionFrame(s), 40 / c.channels);
        ASSERT_EQ(AudioObjectSeekFrame(s, 100), 0);
        ASSERT_EQ(AudioObjectRead(s, out.data(), 10, &got), 0);
        // After the seek, 10 samples move a mono stream to frame 110 and a stereo one to 105. The
        // time in seconds must follow from the same frame number, for example 105 / 8000.
        EXPECT_EQ(AudioObjectGetPositionFrame(s), 100 + 10 / c.channels);
        EXPECT_FLOAT_EQ(AudioObjectGetPosition(s), (100.0f + 10 / c.channels) / 8000.0f);
        AudioObjectFree(s);
    }
}

// A sample form the file coders cannot handle is a failure with its code,
// never an empty read or write that looks like success.
TEST(StreamRead, PcmCodersRefuseFormsTheyCannotCode)
{
    TempDir dir;
    AudioObjectFormat f {};
    // Creating a file with four-byte samples succeeds. The refusal comes at the first write, and
    // the sample count must stay at zero after it.
    AudioObjectFormatSet(&f, 8000.0f, 4, QL_STYLE_SIGNED, 1);
    AudioObject* w = AudioObjectCreateFile(&f, dir.file("four.wav").c_str(), QL_FORMAT_WAV);
    ASSERT_EQ(AudioObjectGetError(w), 0);
    const int32_t v[2] = { 1 << 16, 2 << 16 };
    EXPECT_EQ(AudioObjectPcmWrite(w, v, 2), QL_INTERNAL_ERROR);
    EXPECT_EQ(AudioObjectGetSamples(w), 0);
    AudioObjectFree(w);

    const std::string path = dir.file("two.wav");
    WriteWav(path, Ramp(4));
    AudioObject* r = AudioObjectOpenFile(path.c_str());
    ASSERT_EQ(AudioObjectGetError(r), 0);
    // The format is changed after a successful open, so the failure comes from the read itself and
    // not from parsing the header. The file still has four samples to give, which rules out its
    // end as the cause.
    r->format->style = QL_STYLE_ULAW; // two-byte mu-law has no coder
    int32_t out[4];
    // Starting at 7 shows that the failed read itself stores the zero.
    int64_t got = 7;
    EXPECT_EQ(AudioObjectRead(r, out, 4, &got), QL_INTERNAL_ERROR);
    EXPECT_EQ(got, 0);
    AudioObjectFree(r);
}

TEST(StreamRead, FollowsAFileThatIsStillGrowing)
{
    TempDir dir;
    const std::string path = dir.file("growing.wav");
    const AudioObjectFormat f = Mono16();
    AudioObject* w = AudioObjectCreateFile(&f, path.c_str(), QL_FORMAT_WAV);
    const auto ramp = Ramp(8);
    ASSERT_EQ(AudioObjectPcmWrite(w, ramp.data(), 5), 0);
    // The reader has its own file handle and sees what has left the writer's buffer, so each step
    // flushes before reading.
    std::fflush(w->file);

    AudioObject* r = AudioObjectOpenFile(path.c_str());
    ASSERT_EQ(AudioObjectGetError(r), 0);
    // With stop-at-end off, running out of data counts as a pause: the read succeeds with fewer
    // samples, or none, and a later read picks up what has been added.
    ASSERT_EQ(AudioObjectSetStopAtEnd(r, 0), 0);
    std::vector<int32_t> out(16);
    int64_t got = 0;
    EXPECT_EQ(AudioObjectRead(r, out.data(), 16, &got), 0);
    EXPECT_EQ(got, 5);
    EXPECT_EQ(AudioObjectRead(r, out.data(), 16, &got), 0);
    EXPECT_EQ(got, 0);

    // Half a sample arrives, then the rest: it is read whole, once.
    const uint8_t low = 0x05, high = 0x00;
    // Sample 5 is stored little-endian as 05 00. These bytes go straight into the writer's file,
    // past its own sample count, so that the sample can arrive in two halves.
    std::fwrite(&low, 1, 1, w->file);
    std::fflush(w->file);
    EXPECT_EQ(AudioObjectRead(r, out.data(), 16, &got), 0);
    EXPECT_EQ(got, 0);
    std::fwrite(&high, 1, 1, w->file);
    ASSERT_EQ(AudioObjectPcmWrite(w, ramp.data() + 6, 2), 0);
    std::fflush(w->file);
    EXPECT_EQ(AudioObjectRead(r, out.data(), 16, &got), 0);
    // The three samples are 5, 6 and 7. Losing the early half byte, or reading it twice, would
    // shift the bytes and spoil the values checked next.
    ASSERT_EQ(got, 3);
    EXPECT_EQ(out[0], 5 << 16);
    EXPECT_EQ(out[2], 7 << 16);

    // A file that fails to read is reported, not taken for a pause in the writing.
    std::fclose(r->file);
    // The old handle is closed before it is replaced. On Linux a folder can be opened for reading,
    // but reads from it fail, which gives an error that is distinct from end of file.
    r->file = std::fopen(dir.path().c_str(), "rb"); // reading a folder fails
    ASSERT_NE(r->file, nullptr);
    EXPECT_EQ(AudioObjectRead(r, out.data(), 16, &got), QL_FILE_IO_ERROR);
    EXPECT_EQ(got, 0);
    AudioObjectFree(r);
    AudioObjectFree(w);
}

TEST(StreamRead, KindChecksAndNullArguments)
{
    const AudioObjectFormat f = Mono16();
    AudioObject* w = AudioObjectNewMemWrite(&f, nullptr, 0);
    int32_t v[4];
    int64_t got = 7;
    // Reading a write stream is a caller error and still sets the count to zero. A null buffer is
    // reported as a null pointer even on this wrong kind of stream, so that code takes precedence.
    EXPECT_EQ(AudioObjectRead(w, v, 4, &got), QL_CALLER_ERROR);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(AudioObjectRead(w, nullptr, 4, &got), QL_NULL_POINTER);
    EXPECT_EQ(AudioObjectRead(nullptr, v, 4, &got), QL_NULL_POINTER);
    EXPECT_EQ(AudioObjectStop(w), QL_CALLER_ERROR);
    // Routing set on a stream that does not play is accepted without an error but has no effect:
    // the field stays 0.
    EXPECT_EQ(AudioObjectSetPlayRouting(7, w), 0);
    EXPECT_EQ(w->playRouting, 0);
    EXPECT_EQ(AudioObjectSetMonoMix(2, nullptr), QL_NULL_POINTER);
    // Null handling differs between the setters: the bitrate call gives the general failure code
    // where the mono mix call names the null pointer. The buffer count getter answers 4 for a null
    // stream.
    EXPECT_EQ(AudioObjectSetBitrate(nullptr, 128000), QL_FAILURE);
    EXPECT_EQ(AudioObjectGetBufferCount(nullptr), 4);
    AudioObjectFree(w);

    // A capture stream is never a file: it cannot be sought.
    AudioObject* c = AudioObjectOpenCapture(&f, 100000);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(AudioObjectGetKind(c), QL_KIND_CAPTURE);
    EXPECT_EQ(AudioObjectGetFormatCode(c), QL_FORMAT_MEM);
    EXPECT_EQ(AudioObjectSeekFrame(c, 0), QL_CALLER_ERROR);
    EXPECT_EQ(AudioObjectSeekSeconds(c, 0.0), QL_CALLER_ERROR);
    // Asking a capture stream for its frame gives 0 and leaves the code of the refused seeks in
    // place, as the next check shows.
    EXPECT_EQ(AudioObjectGetPositionFrame(c), 0);
    EXPECT_EQ(AudioObjectGetError(c), QL_CALLER_ERROR);
    EXPECT_EQ(AudioObjectStop(c), QL_CALLER_ERROR);
    AudioObjectFree(c);

    EXPECT_TRUE(AudioObjectIsFileKind(QL_KIND_RAW_READ));
    EXPECT_FALSE(AudioObjectIsFileKind(QL_KIND_PLAY));
    EXPECT_TRUE(AudioObjectIsLiveKind(QL_KIND_CAPTURE));
    EXPECT_FALSE(AudioObjectIsWritableFormat(nullptr));
    EXPECT_STREQ(AudioObjectGetErrorText(nullptr), "Success");
}

// An error number outside the text table reads as "Success", so the text cannot stand in for
// checking the code itself.
TEST(StreamRead, ErrorTextBeyondTheTableIsSuccess)
{
    AudioObject* s = AudioObjectNewRecord();
    s->error = 52;
    EXPECT_STREQ(AudioObjectGetErrorText(s), "Success");
    s->error = QL_DROPPED_SAMPLES;
    EXPECT_STREQ(AudioObjectGetErrorText(s), "Dropped samples");
    AudioObjectFree(s);
}

} // namespace
