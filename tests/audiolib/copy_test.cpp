// Writing, copying, converting and appending streams: WAV files and memory
// blocks through rate, channel and sample-size changes, with progress,
// cancel and the finished headers checked by reading the files back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdio>
#include <thread>

#include "TestSupport.h"
#include "audioTranslate/sndxioPrivate.h"
#include "audioFileTestUtil.h"
#include "sndxioTestStreams.h"

using namespace sndxiotest;
using testsupport::TempDir;

namespace {

// The progress routine has no context: the tests watch it through these.
AudioObject* watched = nullptr;
// One entry per progress report since the last StartWatching. It outlives the watched stream, so a
// test may read it after the stream is freed.
std::vector<float> fractions;
size_t cancelAfter = 0; // 0: never

// Stores the fraction first and then compares the count, so a cancelAfter of 3 cancels from inside
// the third report. The equality test makes the request once, not again on later reports.
// StartWatching must have set watched before a cancel can be asked for.
void Watch(float fraction, int)
{
    fractions.push_back(fraction);
    if (cancelAfter && fractions.size() == cancelAfter)
        AudioObjectSetCancel(watched, 1);
}

// Clears what an earlier test or loop pass left behind before the routine is installed. One stream
// can be watched at a time, since the state is shared by the whole file.
void StartWatching(AudioObject* out, size_t cancelAfterReports)
{
    watched = out;
    fractions.clear();
    cancelAfter = cancelAfterReports;
    AudioObjectSetProgress(out, Watch);
}

// Uses EXPECT because googletest's ASSERT macros cannot be used in a function that returns a
// value. The caller gets the stream even when the check fails, and must free it.
AudioObject* Create(const std::string& path, float rate, int bytes, int channels)
{
    // Files leave the style to the handler, as the program's callers do.
    const AudioObjectFormat f = Format(rate, bytes, channels, QL_STYLE_UNSPECIFIED);
    AudioObject* s = AudioObjectCreateFile(&f, path.c_str(), QL_FORMAT_WAV);
    EXPECT_EQ(AudioObjectGetError(s), 0);
    return s;
}

// Counts samples, not frames, and cuts the end to the vector's size: 1000 samples from 9500 of
// 10000 give 500. The start is not clamped, so from must not exceed the size.
std::vector<int32_t> Slice(const std::vector<int32_t>& v, size_t from, size_t count)
{
    return std::vector<int32_t>(v.begin() + from, v.begin() + std::min(v.size(), from + count));
}

} // namespace

TEST(Write, ArgumentsKindsAndAFullCallerBuffer)
{
    // Samples are 32-bit with a 16-bit value in the upper half, so n << 16 stands for the 16-bit
    // sample n. The other tests scale their values the same way.
    const int32_t samples[4] = { 1 << 16, 2 << 16, 3 << 16, 4 << 16 };
    int64_t written = -1;
    EXPECT_EQ(AudioObjectWrite(nullptr, samples, 4, &written), 4);
    AudioObject* mem = MemWrite(8000, 1);
    EXPECT_EQ(AudioObjectWrite(mem, nullptr, 4, &written), 4);
    // A count of zero is a success, unlike the null stream and null buffer above, and sets written
    // to 0.
    EXPECT_EQ(AudioObjectWrite(mem, samples, 0, &written), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(AudioObjectWriteOne(mem, 7 << 16), 0);
    // One sample in the stream shows that the refused and empty writes before it stored nothing.
    EXPECT_EQ(Contents(mem), std::vector<int32_t> { 7 << 16 });

    std::vector<int32_t> source(8, 0);
    AudioObject* reader = MemRead(source, 8000, 1);
    // A stream made for reading from memory refuses a write with the same code 4 as a null
    // argument.
    EXPECT_EQ(AudioObjectWrite(reader, samples, 4, &written), 4);

    // A caller's buffer of three samples takes three of four and says so.
    int32_t room[3] = {};
    // Four bytes per sample match the int32_t elements of room, so the capacity of 3 passed below
    // is the array's length.
    const AudioObjectFormat f = Format(8000, 4, 1);
    AudioObject* fixed = AudioObjectNewMemWrite(&f, room, 3);
    // A partial write is both an error and a result: the return code is not zero, yet written
    // tells how many samples were stored. A caller that looks at the code alone would miss the
    // three that went in.
    EXPECT_NE(AudioObjectWrite(fixed, samples, 4, &written), 0);
    EXPECT_EQ(written, 3);
    EXPECT_EQ(Contents(fixed), Slice(std::vector<int32_t>(samples, samples + 4), 0, 3));
    AudioObjectFree(mem);
    AudioObjectFree(reader);
    AudioObjectFree(fixed);
}

TEST(Copy, ChannelsSampleSizeAndRateBetweenWavFiles)
{
    TempDir dir;
    const auto mono = Ramp(5000, 1);
    WriteWav(dir.file("in.wav"), 44100, 2, 1, mono);

    // Each target changes one property of the 44100 Hz, 16-bit mono input, so a failure points to
    // the channel, sample-size or rate conversion.
    struct {
        const char* name;
        float rate;
        int bytes, channels;
    } targets[] = { { "stereo.wav", 44100, 2, 2 }, { "eight.wav", 44100, 1, 1 }, { "low.wav", 8000, 2, 1 } };
    for (const auto& t : targets) {
        AudioObject* in = AudioObjectOpenFile(dir.file("in.wav").c_str());
        AudioObject* out = Create(dir.file(t.name), t.rate, t.bytes, t.channels);
        StartWatching(out, 0);
        EXPECT_EQ(AudioObjectCopy(in, out), 0) << t.name;
        EXPECT_EQ(out->copyFinished, 1);
        ASSERT_FALSE(fractions.empty()) << t.name;
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
        // The last report has to pass three quarters, not reach 1, so the check does not depend on
        // a final report at the very end.
        EXPECT_GT(fractions.back(), 0.75f);
        // Both streams are freed before the output is read back, so the checks below see the file
        // as it was left on disk.
        AudioObjectFree(in);
        AudioObjectFree(out);

        const ReadBack r = ReadWav(dir.file(t.name));
        EXPECT_EQ(r.rate, t.rate);
        EXPECT_EQ(r.channels, t.channels);
        EXPECT_EQ(r.bytes, t.bytes);
        if (t.channels == 2) {
            ASSERT_EQ(r.samples.size(), 2 * mono.size());
            // One mono sample i becomes the pair at 2i and 2i + 1, with its value unchanged.
            for (size_t i = 0; i < mono.size(); ++i)
                ASSERT_TRUE(r.samples[2 * i] == mono[i] && r.samples[2 * i + 1] == mono[i]) << i;
        } else if (t.bytes == 1) {
            ASSERT_EQ(r.samples.size(), mono.size());
            // Going to 8 bits keeps the top byte without rounding to the nearest step. The right
            // shift goes down for negative values: a 16-bit -300 becomes -2 in 8 bits, not -1. The
            // product then puts the byte back at the top of the 32-bit sample.
            for (size_t i = 0; i < mono.size(); ++i)
                ASSERT_EQ(r.samples[i], (mono[i] >> 24) * (1 << 24)) << i;
        } else {
            // 5000 samples at 44100 Hz come to about 907 at 8000 Hz. The tolerance of 2 leaves
            // room for how the resampler treats the ends of the signal.
            EXPECT_NEAR(double(r.samples.size()), mono.size() * 8000.0 / 44100, 2);
        }
    }
}

TEST(Copy, UnwritableOutputIsRefusedBeforeReading)
{
    TempDir dir;
    WriteWav(dir.file("in.wav"), 8000, 2, 1, Ramp(100, 1));
    AudioObject* in = AudioObjectOpenFile(dir.file("in.wav").c_str());
    AudioObject* out = Create(dir.file("out.wav"), 8000, 2, 1);
    // Frame 30 is neither the start nor the end, so a copy that read or rewound the input before
    // refusing would show in the position check below.
    ASSERT_EQ(AudioObjectSeekFrame(in, 30), 0);
    out->actualCode = QL_FORMAT_RA; // a stream of the one format nothing can write
    EXPECT_EQ(AudioObjectCopy(in, out), 9);
    // The refusal is returned and also kept as the output stream's own error.
    EXPECT_EQ(AudioObjectGetError(out), 9);
    EXPECT_EQ(AudioObjectGetPositionFrame(in), 30);
    EXPECT_EQ(AudioObjectGetSamples(out), 0);
    // The real code goes back before the stream is used or freed again, so it is closed as the WAV
    // file it is.
    out->actualCode = QL_FORMAT_WAV;

    // Streams that are not files are refused too.
    AudioObject* mem = MemWrite(8000, 1);
    AudioObject* capture = AudioObjectNewMemWrite(AudioObjectGetFormat(mem), nullptr, 0);
    // A memory stream is relabelled to stand in for a capture stream, so no audio device is
    // needed. Its true kind is restored before it is freed.
    capture->kind = QL_KIND_CAPTURE;
    EXPECT_EQ(AudioObjectCopy(capture, mem), 4);
    EXPECT_EQ(AudioObjectCopyRange(capture, mem, 0, 0), 4);
    capture->kind = QL_KIND_MEM_WRITE;
    AudioObjectFree(capture);
    AudioObjectFree(mem);
    AudioObjectFree(in);
    AudioObjectFree(out);
}

TEST(Copy, CancelStillFinishesTheHeader)
{
    TempDir dir;
    const auto stereo = Ramp(6000, 2);
    WriteWav(dir.file("in.wav"), 22050, 2, 2, stereo);
    AudioObject* in = AudioObjectOpenFile(dir.file("in.wav").c_str());
    AudioObject* out = Create(dir.file("out.wav"), 22050, 2, 2);
    StartWatching(out, 3);
    // A cancelled copy returns 0 and still sets copyFinished, so neither tells a caller that the
    // output is short.
    EXPECT_EQ(AudioObjectCopy(in, out), 0);
    EXPECT_EQ(out->copyFinished, 1);
    AudioObjectSetCancel(out, 0);
    AudioObjectFree(in);
    AudioObjectFree(out);
    // Cancelled on the third report: 3000 samples, then the next block of 1000.
    const ReadBack r = ReadWav(dir.file("out.wav"));
    EXPECT_EQ(r.samples, Slice(stereo, 0, 4000));
}

namespace {
// Atomic because the copying thread adds to it while the cancelling thread polls it.
std::atomic<int> reports { 0 };
// The sleep stretches the copy so that the cancel lands well before its end. A million samples in
// blocks of 1000 make about a thousand reports, so the full copy would take at least a second.
void SlowReport(float, int)
{
    reports.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
} // namespace

TEST(Copy, CancelFromAnotherThread)
{
    TempDir dir;
    const auto stereo = Ramp(500000, 2);
    WriteWav(dir.file("in.wav"), 48000, 2, 2, stereo);
    AudioObject* in = AudioObjectOpenFile(dir.file("in.wav").c_str());
    AudioObject* out = Create(dir.file("out.wav"), 48000, 2, 2);
    AudioObjectSetProgress(out, SlowReport);
    // Reset before the thread starts, since a count left at 5 or more would let it cancel before
    // the copy had begun.
    reports = 0;
    std::thread canceller([out] {
        // Five reports prove that the copy is under way, so the cancel arrives in the middle of it
        // rather than ahead of it.
        while (reports.load() < 5)
            std::this_thread::yield();
        AudioObjectSetCancel(out, 1);
    });
    EXPECT_EQ(AudioObjectCopy(in, out), 0);
    // The thread holds the raw pointer to out, so it has to end before the stream is freed.
    canceller.join();
    EXPECT_EQ(std::atomic_ref<int32_t>(out->copyFinished).load(), 1);
    AudioObjectFree(in);
    AudioObjectFree(out);
    const ReadBack r = ReadWav(dir.file("out.wav"));
    // The stopping point depends on thread timing, so the test asks for less than half of the
    // input instead of an exact count. The next check then demands that what was written is an
    // unbroken start of the input.
    EXPECT_LT(r.samples.size(), stereo.size() / 2);
    EXPECT_EQ(r.samples, Slice(stereo, 0, r.samples.size()));
}

TEST(Copy, AFailingInputIsReportedNotTakenForItsEnd)
{
    // The input's file fails on the first read, as a disk that has gone away
    // does: every path of the copy returns the read's code, the resampler's too.
    TempDir dir;
    WriteWav(dir.file("in.wav"), 16000, 2, 2, Ramp(3000, 2));
    struct {
        const char* name;
        float rate;
        int channels;
    } cases[] = { { "same.wav", 16000, 2 }, { "mono.wav", 16000, 1 }, { "rate.wav", 8000, 2 } };
    for (const auto& c : cases) {
        AudioObject* in = AudioObjectOpenFile(dir.file("in.wav").c_str());
        AudioObject* out = Create(dir.file(c.name), c.rate, 2, c.channels);
        // The stream's own handle is kept aside, because the swap below makes the stream forget
        // it. The test closes it itself after the copy.
        FILE* readable = in->file;
        // Append mode opens the file for writing alone, which makes reads fail, and leaves its
        // contents in place. A mode that truncates would empty the input for the cases that
        // follow.
        in->file = std::fopen(dir.file("in.wav").c_str(), "ab"); // reads from it fail
        ASSERT_NE(in->file, nullptr);
        EXPECT_EQ(AudioObjectCopy(in, out), QL_FILE_IO_ERROR) << c.name;
        // A failed copy also counts as finished, so a caller that waits on this flag does not hang
        // on a read error.
        EXPECT_EQ(out->copyFinished, 1);
        std::fclose(readable);
        AudioObjectFree(in);
        AudioObjectFree(out);
    }
}

TEST(CopyRange, StopsAtTheRangeEndWhateverTheConversion)
{
    TempDir dir;
    const auto stereo = Ramp(4000, 2);
    WriteWav(dir.file("in.wav"), 44100, 2, 2, stereo);
    struct {
        const char* name;
        float rate;
        int channels;
        // Both are in frames of the input. A count of 0 means up to the end, so 3900 of 4000
        // frames gives 100. A count beyond the end is cut to what is left, and INT64_MAX checks
        // that adding it to start does not overflow. At half the rate, 1000 remaining frames
        // become 500.
        int64_t start, count;
        double frames; // expected output frames
    } cases[] = {
        { "same.wav", 44100, 2, 100, 50, 50 },
        { "rest.wav", 44100, 2, 3900, 0, 100 },
        { "mono.wav", 44100, 1, 100, 50, 50 },
        { "half.wav", 22050, 2, 500, 1000, 500 },
        { "beyond.wav", 44100, 2, 3990, 50, 10 },
        { "huge.wav", 44100, 2, 3990, INT64_MAX, 10 },
        { "hugehalf.wav", 22050, 1, 3000, INT64_MAX, 500 },
    };
    for (const auto& c : cases) {
        AudioObject* in = AudioObjectOpenFile(dir.file("in.wav").c_str());
        AudioObject* out = Create(dir.file(c.name), c.rate, 2, c.channels);
        EXPECT_EQ(AudioObjectCopyRange(in, out, c.start, c.count), 0) << c.name;
        AudioObjectFree(in);
        AudioObjectFree(out);
        const ReadBack r = ReadWav(dir.file(c.name));
        // Without a rate change the length must be exact; a resampled range may be off by 2
        // frames.
        EXPECT_NEAR(double(r.samples.size()) / c.channels, c.frames, c.rate == 44100 ? 0 : 2) << c.name;
        if (c.rate == 44100 && c.channels == 2) {
            // Start is in frames while Slice counts samples, hence the factor of 2 for the
            // interleaved stereo input.
            EXPECT_EQ(r.samples, Slice(stereo, 2 * c.start, r.samples.size())) << c.name;
        }
        if (c.channels == 1 && c.rate == 44100) {
            // The two channels are brought down to 16-bit size before they are added, as the sum
            // of two full 32-bit samples could overflow.
            const int32_t mean = (stereo[2 * c.start] / 65536 + stereo[2 * c.start + 1] / 65536) / 2 * 65536;
            EXPECT_EQ(r.samples.front(), mean);
        }
    }
    AudioObject* in = AudioObjectOpenFile(dir.file("in.wav").c_str());
    AudioObject* out = Create(dir.file("bad.wav"), 44100, 2, 2);
    EXPECT_EQ(AudioObjectCopyRange(in, out, 4001, 10), 1); // start beyond the end
    AudioObjectFree(in);
    AudioObjectFree(out);
}

// Appending to each file type the program records: the new samples follow
// the old ones (a mu-law file codes them again), the header states the new
// length, and the progress runs to the whole.
TEST(Append, AddsToTheEndOfEachFileTypeAndUpdatesItsHeader)
{
    namespace aft = audiofiletest;
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* name;
        AudioObjectFormatCode code;
        AudioObjectFormat format;
        // Counted in samples over all channels, so 600 in a stereo file are 300 frames.
        size_t baseSamples, moreSamples;
        // Gets the bytes of the whole file after the append, so the stored header is checked
        // without going through the library's own reader.
        std::function<void(const Bytes&)> header;
    };
    const Case cases[] = {
        { "WAV 16-bit mono", QL_FORMAT_WAV, aft::Format(8000.0f, 2, QL_STYLE_SIGNED, 1), 5 * 8000, 10 * 8000,
            [](const Bytes& b) { EXPECT_EQ(b.size(), 44u + 2 * 15 * 8000); } },
        { "AU mu-law stereo", QL_FORMAT_AU, aft::Format(8000.0f, 1, QL_STYLE_ULAW, 2), 600, 400,
            [](const Bytes& b) {
                // 600 + 400 samples at one byte each. The 16-bit case below has the same counts
                // and so twice the bytes.
                EXPECT_EQ(aft::BE32At(b, 8), 1000u); // data bytes
                // In an AU header 1 means mu-law and 3, in the next case, 16-bit linear. The
                // append must leave the encoding as it was.
                EXPECT_EQ(aft::BE32At(b, 12), 1u); // encoding
            } },
        { "AU 16-bit stereo", QL_FORMAT_AU, aft::Format(8000.0f, 2, QL_STYLE_SIGNED, 2), 600, 400,
            [](const Bytes& b) {
                EXPECT_EQ(aft::BE32At(b, 8), 2000u);
                EXPECT_EQ(aft::BE32At(b, 12), 3u);
            } },
        { "AIFF 16-bit stereo", QL_FORMAT_AIFF, aft::Format(22050.0f, 2, QL_STYLE_SIGNED, 2), 600, 400,
            [](const Bytes& b) {
                ASSERT_EQ(b.size(), 54u + 2000u);
                // The FORM size leaves out its own 8-byte chunk header: 54 + 2000 - 8 = 2046.
                EXPECT_EQ(aft::BE32At(b, 4), 2046u); // FORM size
                // 1000 samples in two channels are 500 frames.
                EXPECT_EQ(aft::BE32At(b, 22), 500u); // frames
                // The SSND size covers the 2000 data bytes and the 8 bytes of offset and block
                // size ahead of them.
                EXPECT_EQ(aft::BE32At(b, 42), 2008u); // SSND size
            } },
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = dir.file("base"), more = dir.file("more");
        const auto first = aft::KnownSamples(c.baseSamples, 16, 1), second = aft::KnownSamples(c.moreSamples, 16, 2);
        aft::WriteFile(base, c.format, c.code, first);
        aft::WriteFile(more, c.format, c.code, second);
        std::vector<int32_t> expected = first, added = second;
        if (c.format.style == QL_STYLE_ULAW) {
            // Mu-law loses precision, so the old samples are taken as the file gives them back,
            // not as they were generated. This has to be read before the append changes the file.
            expected = aft::ReadFile(base);
            added.clear();
            // The added samples are coded twice, once when their own file was written and once by
            // the append. The expected value therefore starts from the decoded sample, brings it
            // to 16 bits, adds 8, codes and decodes it, and scales it up again.
            for (int32_t v : aft::ReadFile(more))
                added.push_back(AudioObjectUlawToLinear(AudioObjectLinearToUlaw((v >> 16) + 8)) * 65536);
        }
        expected.insert(expected.end(), added.begin(), added.end());

        AudioObject* in = AudioObjectOpenFile(more.c_str());
        AudioObject* out = AudioObjectOpenUpdate(base.c_str());
        ASSERT_NE(out, nullptr);
        StartWatching(out, 0);
        EXPECT_EQ(AudioObjectAppend(in, out), 0);
        EXPECT_EQ(out->copyFinished, 1);
        // One report per full 1000 samples: the WAV case adds 80000 and gets 80, while the others
        // add 400 and get none. That is why the check on the last fraction is guarded.
        EXPECT_EQ(fractions.size(), second.size() / 1000);
        if (!fractions.empty()) {
            EXPECT_FLOAT_EQ(fractions.back(), 1.0f);
        }
        AudioObjectFree(in);
        AudioObjectFree(out);

        c.header(testsupport::ReadFileBytes(base));
        EXPECT_EQ(aft::ReadFile(base), expected);
    }
}

TEST(Append, CancelLeavesAValidFileOfWhatWasWritten)
{
    TempDir dir;
    const auto first = Ramp(3000, 2, 1), second = Ramp(8000, 2, 5);
    WriteWav(dir.file("base.wav"), 16000, 2, 2, first);
    WriteWav(dir.file("more.wav"), 16000, 2, 2, second);
    AudioObject* in = AudioObjectOpenFile(dir.file("more.wav").c_str());
    AudioObject* out = AudioObjectOpenUpdate(dir.file("base.wav").c_str());
    // The second report comes after 2000 samples, and one more block of 1000 is still written
    // before the copy stops. So 3000 samples, or 1500 frames, follow the old ones.
    StartWatching(out, 2);
    EXPECT_EQ(AudioObjectAppend(in, out), 0);
    AudioObjectFree(in);
    AudioObjectFree(out);
    const ReadBack r = ReadWav(dir.file("base.wav"));
    auto expected = first;
    const auto part = Slice(second, 0, 3000);
    expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(r.samples, expected);
}

TEST(Append, EncodedOutputsTakeBlocksWithProgressAndCancel)
{
    // An output whose every write runs an encoder is fed 4096 samples at a time.
    // A WAV file posing as such an output shows the blocks and the reports.
    TempDir dir;
    const auto more = Ramp(10000, 2);
    WriteWav(dir.file("more.wav"), 22050, 2, 2, more);
    for (size_t cancelOn : { size_t(0), size_t(2) }) {
        // An empty base is written anew for each pass, so the result of the first pass does not
        // add to the second.
        WriteWav(dir.file("base.wav"), 22050, 2, 2, {});
        AudioObject* in = AudioObjectOpenFile(dir.file("more.wav").c_str());
        AudioObject* out = AudioObjectOpenUpdate(dir.file("base.wav").c_str());
        // Only the code in the open stream changes; the bytes on disk stay WAV. It is set back
        // before the free so that the file is closed as a WAV and can be read again.
        out->actualCode = QL_FORMAT_MP3;
        StartWatching(out, cancelOn);
        EXPECT_EQ(AudioObjectAppend(in, out), 0);
        out->actualCode = QL_FORMAT_WAV;
        AudioObjectFree(in);
        AudioObjectFree(out);
        // Here a cancel on the second report stops at once, at 8192 samples, with no extra block
        // as in the plain append.
        const size_t expected = cancelOn ? 2 * 4096 : more.size();
        // 20000 samples make four blocks of 4096 and a last one of 3616, so the short final block
        // is reported too.
        EXPECT_EQ(fractions.size(), cancelOn ? 2u : 5u);
        EXPECT_FLOAT_EQ(fractions.front(), 4096.0f / more.size());
        EXPECT_EQ(ReadWav(dir.file("base.wav")).samples, Slice(more, 0, expected));
    }
}

TEST(Append, EncodedOutputsOfAnotherFormatGetConvertedSamples)
{
    // A 22.05 kHz stereo file appended to an 11.025 kHz mono encoded output
    // must arrive at half the frames in one channel, not as raw samples.
    TempDir dir;
    const auto more = Sine(440, 22050, 5000, 2, 1e9);
    WriteWav(dir.file("more.wav"), 22050, 2, 2, more);
    WriteWav(dir.file("base.wav"), 11025, 2, 1, {});
    AudioObject* in = AudioObjectOpenFile(dir.file("more.wav").c_str());
    AudioObject* out = AudioObjectOpenUpdate(dir.file("base.wav").c_str());
    out->actualCode = QL_FORMAT_MP3;
    EXPECT_EQ(AudioObjectAppend(in, out), 0);
    out->actualCode = QL_FORMAT_WAV;
    AudioObjectFree(in);
    AudioObjectFree(out);
    const ReadBack r = ReadWav(dir.file("base.wav"));
    EXPECT_EQ(r.channels, 1);
    // 5000 stereo frames at twice the output rate become 2500 mono samples. Passed on unconverted
    // they would be 10000.
    EXPECT_NEAR(double(r.samples.size()), 2500, 2);
}

TEST(Append, ConvertsRateAndChannelsAndRefusesWhatItCannotSeek)
{
    TempDir dir;
    WriteWav(dir.file("base.wav"), 16000, 2, 1, Ramp(1600, 1));
    WriteWav(dir.file("stereo.wav"), 16000, 2, 2, Ramp(1600, 2));
    WriteWav(dir.file("fast.wav"), 32000, 2, 1, Sine(500, 32000, 3200, 1, 1e9));
    // Both inputs go to the same base, one after the other. The output is freed between them, so
    // the second append opens the file with the length the first one left.
    for (const char* name : { "stereo.wav", "fast.wav" }) {
        AudioObject* in = AudioObjectOpenFile(dir.file(name).c_str());
        AudioObject* out = AudioObjectOpenUpdate(dir.file("base.wav").c_str());
        EXPECT_EQ(AudioObjectAppend(in, out), 0) << name;
        AudioObjectFree(in);
        AudioObjectFree(out);
    }
    const ReadBack r = ReadWav(dir.file("base.wav"));
    // The base holds 1600 samples, the stereo file adds 1600 once mixed to mono, and the 3200 at
    // 32000 Hz add 1600 at half the rate.
    EXPECT_NEAR(double(r.samples.size()), 3 * 1600, 2);

    AudioObject* in = AudioObjectOpenFile(dir.file("stereo.wav").c_str());
    AudioObject* out = AudioObjectOpenUpdate(dir.file("base.wav").c_str());
    in->actualCode = QL_FORMAT_MP3; // an input that cannot be sought by frame
    EXPECT_EQ(AudioObjectAppend(in, out), 9);
    in->actualCode = QL_FORMAT_WAV;
    AudioObjectFree(in);
    AudioObjectFree(out);
}

TEST(Channels, StereoToMonoChoicesAndMonoToStereo)
{
    std::vector<int32_t> stereo = { 1000 << 16, -3000 * 65536, 7 << 16, 9 << 16, -5 * 65536, -8 * 65536 };
    // Choice 0 averages the channels, 1 takes the left and 2 the right. The last pair fixes the
    // rounding: -5 and -8 average to -6.5, and the result goes down to -7, not toward zero.
    struct {
        int choice;
        std::vector<int32_t> mono;
    } cases[] = {
        { 0, { -1000 * 65536, 8 << 16, -7 * 65536 } },
        { 1, { 1000 << 16, 7 << 16, -5 * 65536 } },
        { 2, { -3000 * 65536, 9 << 16, -8 * 65536 } },
    };
    for (const auto& c : cases) {
        AudioObject* in = MemRead(stereo, 8000, 2);
        AudioObject* out = MemWrite(8000, 1);
        // The choice belongs to the input stream, not to the output, and has to be set before the
        // conversion runs.
        AudioObjectSetMonoMix(c.choice, in);
        EXPECT_EQ(AudioObjectStereoToMono(in, out), 0);
        EXPECT_EQ(Contents(out), c.mono) << c.choice;
        AudioObjectFree(in);
        AudioObjectFree(out);
    }
    std::vector<int32_t> mono = { 1, -2, 3 };
    AudioObject* in = MemRead(mono, 8000, 1);
    AudioObject* out = MemWrite(8000, 2);
    EXPECT_EQ(AudioObjectMonoToStereo(in, out), 0);
    EXPECT_EQ(Contents(out), (std::vector<int32_t> { 1, 1, -2, -2, 3, 3 }));
    // One stream cannot be both ends of the conversion, which gives 4; a null input gives 14.
    EXPECT_EQ(AudioObjectMonoToStereo(in, in), 4);
    EXPECT_EQ(AudioObjectStereoToMono(nullptr, out), 14);
    AudioObjectFree(in);
    AudioObjectFree(out);
}

TEST(Channels, SplitThenMergeGivesTheInputBack)
{
    auto stereo = Sine(300, 8000, 2500, 2, 1e9);
    AudioObject* in = MemRead(stereo, 8000, 2);
    AudioObject* left = MemWrite(8000, 1);
    AudioObject* right = MemWrite(8000, 1);
    ASSERT_EQ(AudioObjectSplitStereo(in, left, right), 0);
    EXPECT_EQ(AudioObjectGetSamples(left), 2500);

    AudioObject *l = nullptr, *r = nullptr;
    // The halves were written through write streams, so they are reopened as readers for the
    // merge. The reopened streams are separate objects, and all four are freed at the end.
    ASSERT_EQ(AudioObjectMemReopen(left, &l), 0);
    ASSERT_EQ(AudioObjectMemReopen(right, &r), 0);
    AudioObject* out = MemWrite(8000, 2);
    EXPECT_EQ(AudioObjectMergeStereo(l, r, out), 0);
    // Splitting and merging just move samples, so the result must match exactly, with no
    // tolerance.
    EXPECT_EQ(Contents(out), stereo);

    // Halves of different lengths, or a mono output, are refused.
    AudioObject* shortRight = MemRead(stereo, 8000, 1);
    // Taken as one channel, the same 5000 values are 5000 frames against the 2500 of the left
    // half.
    AudioObjectGetFormat(shortRight)->channels = 1;
    EXPECT_EQ(AudioObjectMergeStereo(l, shortRight, out), 9);
    // The second destination is the stereo stream, which cannot hold a single channel.
    EXPECT_EQ(AudioObjectSplitStereo(in, left, out), 9);
    for (AudioObject* s : { in, left, right, l, r, out, shortRight })
        AudioObjectFree(s);
}

TEST(Channels, ASecondMergeIntoAFinishedFileIsRefused)
{
    // The first merge finishes the file; a second one would have written
    // over its samples from the header on, and is refused instead.
    TempDir dir;
    const std::string path = dir.file("merged.wav");
    std::vector<int16_t> first(1000), second(400);
    // Rising values here and falling ones in the second input make any overwritten sample stand
    // out. The largest, 999 * 31 = 30969, still fits 16 bits.
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = int16_t(i * 31);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = int16_t(-7 * int(i));
    const AudioObjectFormat mono = Format(8000, 2, 1);
    // The readers are given pointers into the vectors, which are therefore kept alive and
    // unresized until the streams are freed.
    auto reader = [&](std::vector<int16_t>& v) {
        return AudioObjectNewMemRead(&mono, v.data(), int64_t(v.size()));
    };
    AudioObject* out = Create(path, 8000, 2, 2);
    AudioObject *l = reader(first), *r = reader(first);
    ASSERT_EQ(AudioObjectMergeStereo(l, r, out), 0);
    AudioObject *l2 = reader(second), *r2 = reader(second);
    EXPECT_EQ(AudioObjectMergeStereo(l2, r2, out), 4);
    EXPECT_EQ(AudioObjectGetError(out), 4);
    AudioObjectFree(out);

    AudioObject* back = AudioObjectOpenFile(path.c_str());
    ASSERT_EQ(AudioObjectGetError(back), 0);
    // Room for 3000 where 2000 are expected, so a file that had grown by the second merge would
    // show in got.
    std::vector<int32_t> read(3000);
    int64_t got = 0;
    AudioObjectRead(back, read.data(), 3000, &got);
    ASSERT_EQ(got, 2000);
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(read[2 * i] >> 16, first[i]) << i;
    // A memory output takes further merges at its end.
    const AudioObjectFormat stereo = Format(8000, 2, 2);
    AudioObject* mem = AudioObjectNewMemWrite(&stereo, nullptr, 0);
    // The first merge read these two to their end, so they are rewound. The second pair is not:
    // the refused merge must have left it at its start, or the total of 1000 + 400 frames below
    // would not come out.
    AudioObjectSeekFrame(l, 0);
    AudioObjectSeekFrame(r, 0);
    EXPECT_EQ(AudioObjectMergeStereo(l, r, mem), 0);
    EXPECT_EQ(AudioObjectMergeStereo(l2, r2, mem), 0);
    EXPECT_EQ(AudioObjectGetFrames(mem), 1400);
    for (AudioObject* s : { back, l, r, l2, r2, mem })
        AudioObjectFree(s);
}

TEST(Convert, BlocksThroughAPersistentState)
{
    // Rate: blocks converted one by one give what one chunked run gives.
    const auto signal = Sine(700, 44100, 5000, 2, 1e9);
    // Starts as null and is passed by address, so the converter can set it up on the first block
    // and carry it through the rest. The caller frees it.
    AudioObjectResampleState* state = nullptr;
    std::vector<int32_t> converted;
    // 1000 samples are 500 whole stereo frames; an odd step would split a frame between two
    // blocks.
    for (size_t pos = 0; pos < signal.size(); pos += 1000) {
        auto block = Slice(signal, pos, 1000);
        AudioObject* in = MemRead(block, 44100, 2);
        AudioObject* out = MemWrite(48000, 2);
        EXPECT_EQ(AudioObjectConvert(in, out, &state), 0);
        // Convert leaves copyFinished at 0, since a block is not the end of the output.
        EXPECT_EQ(out->copyFinished, 0);
        const auto got = Contents(out);
        converted.insert(converted.end(), got.begin(), got.end());
        AudioObjectFree(in);
        AudioObjectFree(out);
    }
    AudioObjectResampleFreeState(state);
    auto whole = signal;
    AudioObject* in = MemRead(whole, 44100, 2);
    AudioObject* out = MemWrite(48000, 2);
    // The old state was just freed, so the pointer is cleared to make the single run start afresh.
    state = nullptr;
    ASSERT_EQ(AudioObjectResampleChunked(in, out, 1, 1.0f, 48000, 1.0f, nullptr, &state), 0);
    EXPECT_EQ(converted, Contents(out));
    AudioObjectResampleFreeState(state);
    AudioObjectFree(in);
    AudioObjectFree(out);
}

TEST(Convert, ChannelsMonoMixAndCancel)
{
    std::vector<int32_t> stereo = { 4 << 16, 8 << 16, -2 * 65536, 6 << 16 };
    AudioObject* in = MemRead(stereo, 8000, 2);
    AudioObjectSetMonoMix(2, in);
    AudioObject* out = MemWrite(8000, 1);
    ASSERT_EQ(AudioObjectWriteOne(out, 99), 0); // a block left from before is replaced
    // No state is needed when the rates agree. The same input is converted several times in this
    // test without a rewind, so each call has to take the block from its start.
    EXPECT_EQ(AudioObjectConvert(in, out, nullptr), 0);
    EXPECT_EQ(Contents(out), (std::vector<int32_t> { 8 << 16, 6 << 16 }));

    AudioObject* same = MemWrite(8000, 2);
    EXPECT_EQ(AudioObjectConvert(in, same, nullptr), 0);
    EXPECT_EQ(Contents(same), stereo);

    // A 16-bit block with the left channel chosen holds the left samples' top bits.
    const AudioObjectFormat f16 = Format(8000, 2, 1);
    AudioObject* narrow = AudioObjectNewMemWrite(&f16, nullptr, 0);
    AudioObjectSetMonoMix(1, in);
    EXPECT_EQ(AudioObjectConvert(in, narrow, nullptr), 0);
    ASSERT_EQ(AudioObjectGetSamples(narrow), 2);
    // The buffer holds samples in the stream's own 16-bit size, not the 32-bit form that Contents
    // returns, so 4 << 16 is stored as 4.
    const auto* stored = static_cast<const int16_t*>(AudioObjectGetMemBuffer(narrow));
    EXPECT_EQ(stored[0], 4);
    EXPECT_EQ(stored[1], -2);

    // With cancel already set the call still returns 0, but the four samples from the earlier
    // conversion are gone and none replace them.
    AudioObjectSetCancel(same, 1);
    EXPECT_EQ(AudioObjectConvert(in, same, nullptr), 0);
    EXPECT_EQ(AudioObjectGetSamples(same), 0);
    for (AudioObject* s : { in, out, same, narrow })
        AudioObjectFree(s);
}
