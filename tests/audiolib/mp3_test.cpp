// MP3 reading and writing through the stream library: round trips, files of
// the lame and mpg123 tools, WAV files holding MP3, detection, seeking, the
// embedded notes block of conference files and appending.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audioTranslate/sndxioPrivate.h"
#include "platform/mp3/Mp3Frames.h"
#include "platform/notesblock/NotesBlock.h"
#include "sndxio.h"

using testsupport::HaveTool;
using testsupport::ReadFileBytes;
using testsupport::RunTool;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Speech-like test signal: two tones with a slow level change, left-justified.
std::vector<int32_t> Signal(int rate, int channels, double seconds)
{
    const size_t frames = size_t(rate * seconds);
    std::vector<int32_t> s(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double env = 0.5 + 0.4 * std::sin(2 * M_PI * 1.5 * t);
        for (int c = 0; c < channels; ++c) {
            const double v
                = env * (0.5 * std::sin(2 * M_PI * (330 + 170 * c) * t) + 0.3 * std::sin(2 * M_PI * 97 * t));
            s[i * size_t(channels) + size_t(c)] = int32_t(v * 12000) << 16;
        }
    }
    return s;
}

int WriteMp3(
    const std::string& path, int rate, int channels, int bitRate, const std::vector<int32_t>& samples)
{
    AudioObjectFormat* format = AudioObjectFormatNew();
    AudioObjectFormatSet(format, float(rate), 2, QL_STYLE_SIGNED, channels);
    AudioObject* out = AudioObjectCreateFile(format, path.c_str(), QL_FORMAT_MP3);
    AudioObjectFormatFree(format);
    if (!out)
        return -1;
    int code = AudioObjectGetError(out);
    if (code == QL_SUCCESS && bitRate)
        code = AudioObjectSetBitrate(out, bitRate);
    int64_t written = 0;
    if (code == QL_SUCCESS)
        code = AudioObjectWrite(out, samples.data(), int64_t(samples.size()), &written);
    AudioObjectFree(out);
    return code;
}

struct Opened {
    int error = -1;
    int code = 0;
    float rate = 0;
    int channels = 0;
    int bitRate = 0;
    int64_t samples = 0;
    std::vector<int32_t> pcm;
};

Opened ReadAll(const std::string& path)
{
    Opened r;
    AudioObject* in = AudioObjectOpenFile(path.c_str());
    if (!in)
        return r;
    r.error = AudioObjectGetError(in);
    if (r.error == QL_SUCCESS) {
        r.code = AudioObjectGetFormatCode(in);
        r.rate = AudioObjectGetRate(in);
        r.channels = AudioObjectGetChannels(in);
        AudioObjectGetBitrate(in, &r.bitRate);
        r.samples = AudioObjectGetSamples(in);
        std::vector<int32_t> block(4000);
        int64_t got = 0;
        int code;
        while (
            (code = AudioObjectRead(in, block.data(), int64_t(block.size()), &got)) == QL_SUCCESS && got > 0)
            r.pcm.insert(r.pcm.end(), block.begin(), block.begin() + got);
        EXPECT_EQ(code, QL_END_OF_FILE);
    }
    AudioObjectFree(in);
    return r;
}

// Best normalised correlation of one channel of b against a over lags in [-maxLag, maxLag].
double BestCorrelation(const std::vector<int32_t>& a, const std::vector<int32_t>& b, int channels, int maxLag,
    int* bestLag = nullptr)
{
    const int64_t frames = int64_t(std::min(a.size(), b.size())) / channels;
    double best = -1;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        double ab = 0, aa = 0, bb = 0;
        for (int64_t i = std::max<int64_t>(0, -lag); i < frames && i + lag < frames; i += 3) {
            const double x = double(a[size_t(i * channels)] >> 16);
            const double y = double(b[size_t((i + lag) * channels)] >> 16);
            ab += x * y;
            aa += x * x;
            bb += y * y;
        }
        const double c = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
        if (c > best) {
            best = c;
            if (bestLag)
                *bestLag = lag;
        }
    }
    return best;
}

// Samples the mpg123 tool decodes from a file (all channels).
int64_t Mpg123Samples(const TempDir& dir, const std::string& path)
{
    const std::string wav = dir.file("mpg123-out.wav");
    if (RunTool({ "mpg123", "-q", "-w", wav, path }) != 0)
        return -1;
    AudioObject* in = AudioObjectOpenFile(wav.c_str());
    const int64_t n = in && AudioObjectGetError(in) == QL_SUCCESS ? AudioObjectGetSamples(in) : -1;
    AudioObjectFree(in);
    return n;
}

void WriteWav16(const std::string& path, int rate, int channels, const std::vector<int32_t>& samples)
{
    AudioObjectFormat* format = AudioObjectFormatNew();
    AudioObjectFormatSet(format, float(rate), 2, QL_STYLE_SIGNED, channels);
    AudioObject* out = AudioObjectCreateFile(format, path.c_str(), QL_FORMAT_WAV);
    AudioObjectFormatFree(format);
    ASSERT_NE(out, nullptr);
    int64_t written = 0;
    ASSERT_EQ(AudioObjectWrite(out, samples.data(), int64_t(samples.size()), &written), QL_SUCCESS);
    AudioObjectFree(out);
}

// A notes block as conference files carry it: signature, payload, length.
std::vector<uint8_t> NotesBlock(size_t payload)
{
    std::vector<uint8_t> block;
    testsupport::PutText(block, "***TAMBERLYN BKM***");
    for (size_t i = 0; i < payload; ++i)
        block.push_back(uint8_t(i * 7 + (i % 3 == 0 ? 0xFF : 0x11))); // sync-like bytes among them
    testsupport::PutLE32(block, uint32_t(block.size() + 4));
    return block;
}

// Puts a notes block after the frames of an MP3 file, as conference files have it.
void AddNotesBlock(const std::string& from, const std::string& to, const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> bytes = ReadFileBytes(from);
    bytes.insert(bytes.end(), block.begin(), block.end());
    WriteFileBytes(to, bytes);
}

// A conference file: mono 22.05 kHz audio at 48 kbit/s and a notes block of
// `payload` bytes after it. Returns the block.
std::vector<uint8_t> WriteConferenceFile(
    const std::string& path, const std::vector<int32_t>& audio, size_t payload)
{
    EXPECT_EQ(WriteMp3(path, 22050, 1, 48000, audio), QL_SUCCESS);
    const std::vector<uint8_t> block = NotesBlock(payload);
    AddNotesBlock(path, path, block);
    return block;
}

} // namespace

// Every rate the recorder and the exports use, mono and stereo, at the bit
// rates the recording types use: duration and signal survive, and the mpg123
// tool decodes the very same length.
TEST(Mp3Stream, RoundTripsAtEachRateChannelsAndBitRate)
{
    TempDir dir;
    ASSERT_TRUE(HaveTool("mpg123"));
    for (int rate : { 8000, 22050, 44100, 48000 })
        for (int channels : { 1, 2 })
            for (int bitRate : { 48000, 64000, 80000 }) {
                if (rate == 8000 && bitRate > 64000)
                    continue; // the encoder lists up to 64 kbit/s there
                SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " ch, " << bitRate);
                const std::vector<int32_t> source = Signal(rate, channels, 1.5);
                const std::string path = dir.file("rt.mp3");
                ASSERT_EQ(WriteMp3(path, rate, channels, bitRate, source), QL_SUCCESS);
                Opened r = ReadAll(path);
                ASSERT_EQ(r.error, QL_SUCCESS);
                EXPECT_EQ(r.code, QL_FORMAT_MP3);
                EXPECT_EQ(r.rate, float(rate));
                EXPECT_EQ(r.channels, channels);
                EXPECT_EQ(r.bitRate, bitRate);
                const int frame = rate >= 32000 ? 1152 : 576;
                EXPECT_NEAR(double(r.samples), double(source.size()), double(frame * channels));
                EXPECT_EQ(int64_t(r.pcm.size()), r.samples);
                int lag = 99;
                EXPECT_GT(BestCorrelation(source, r.pcm, channels, 1200, &lag), 0.9);
                EXPECT_EQ(lag, 0); // the encoder's delay is trimmed
                EXPECT_EQ(Mpg123Samples(dir, path), r.samples);
            }
}

TEST(Mp3Stream, WithoutABitRateItEncodesAt48kbps)
{
    TempDir dir;
    const std::string path = dir.file("default.mp3");
    ASSERT_EQ(WriteMp3(path, 22050, 1, 0, Signal(22050, 1, 1.0)), QL_SUCCESS);
    EXPECT_EQ(ReadAll(path).bitRate, 48000);
    // A rate the encoder does not take fails the write with 1, not silently.
    EXPECT_EQ(WriteMp3(dir.file("odd.mp3"), 11000, 1, 48000, Signal(11000, 1, 0.2)), QL_FAILURE);
}

TEST(Mp3Stream, ReadsFilesOfTheLameTool)
{
    ASSERT_TRUE(HaveTool("lame"));
    TempDir dir;
    const std::vector<int32_t> source = Signal(44100, 2, 3.0);
    WriteWav16(dir.file("in.wav"), 44100, 2, source);
    struct Case {
        std::vector<std::string> options;
        int bitRate; // 0: variable
    } cases[] = { { { "-b", "128" }, 128000 }, { { "-V", "5" }, 0 }, { { "-b", "64", "-m", "m" }, 64000 },
        // A title tag padded beyond the first 8 KB, as tags with a picture are.
        { { "--tt", "Hearing", "--pad-id3v2-size", "20000", "-b", "128" }, 128000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        std::vector<std::string> argv = { "lame", "--quiet" };
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(dir.file("in.wav"));
        argv.push_back(dir.file("lame.mp3"));
        ASSERT_EQ(RunTool(argv), 0);
        Opened r = ReadAll(dir.file("lame.mp3"));
        ASSERT_EQ(r.error, QL_SUCCESS);
        const int channels = c.options.back() == "m" ? 1 : 2;
        EXPECT_EQ(r.channels, channels);
        EXPECT_EQ(r.samples, int64_t(source.size() / 2 * size_t(channels)));
        EXPECT_EQ(int64_t(r.pcm.size()), r.samples);
        if (c.bitRate) {
            EXPECT_EQ(r.bitRate, c.bitRate);
        } else {
            EXPECT_GT(r.bitRate, 32000);
        }
        if (channels == 2) {
            EXPECT_GT(BestCorrelation(source, r.pcm, 2, 0), 0.9);
        }
        // A seek lands on the very sample, variable bit rate and tags included.
        AudioObject* in = AudioObjectOpenFile(dir.file("lame.mp3").c_str());
        ASSERT_EQ(AudioObjectSeekSeconds(in, 2.25), QL_SUCCESS);
        std::vector<int32_t> block(1000);
        int64_t got = 0;
        ASSERT_EQ(AudioObjectRead(in, block.data(), 1000, &got), QL_SUCCESS);
        ASSERT_EQ(got, 1000);
        const size_t at = size_t(2.25 * 44100) * size_t(channels);
        for (size_t i = 0; i < 1000; ++i)
            ASSERT_NEAR(block[i] >> 16, r.pcm[at + i] >> 16, 2) << i;
        AudioObjectFree(in);
    }
}

// A WAV file whose format tag is 85 holds MPEG Layer III data after its header.
TEST(Mp3Stream, WavHoldingMp3Opens)
{
    TempDir dir;
    const std::vector<int32_t> source = Signal(22050, 1, 2.0);
    ASSERT_EQ(WriteMp3(dir.file("a.mp3"), 22050, 1, 48000, source), QL_SUCCESS);
    const std::vector<uint8_t> mp3 = ReadFileBytes(dir.file("a.mp3"));
    std::vector<uint8_t> wav;
    using testsupport::PutLE16;
    using testsupport::PutLE32;
    using testsupport::PutText;
    PutText(wav, "RIFF");
    PutLE32(wav, uint32_t(4 + 8 + 30 + 12 + 8 + mp3.size()));
    PutText(wav, "WAVE");
    PutText(wav, "fmt ");
    PutLE32(wav, 30);
    PutLE16(wav, 85);
    PutLE16(wav, 1);
    PutLE32(wav, 22050);
    PutLE32(wav, 6000);
    PutLE16(wav, 1);
    PutLE16(wav, 0);
    PutLE16(wav, 12); // the MPEG extension: id, flags, block size, frames per block, delay
    PutLE16(wav, 1);
    PutLE32(wav, 2);
    PutLE16(wav, 156);
    PutLE16(wav, 1);
    PutLE16(wav, 1393);
    PutText(wav, "fact");
    PutLE32(wav, 4);
    PutLE32(wav, uint32_t(source.size()));
    PutText(wav, "data");
    PutLE32(wav, uint32_t(mp3.size()));
    wav.insert(wav.end(), mp3.begin(), mp3.end());
    WriteFileBytes(dir.file("mp3.wav"), wav);

    Opened r = ReadAll(dir.file("mp3.wav"));
    ASSERT_EQ(r.error, QL_SUCCESS);
    EXPECT_EQ(r.code, QL_FORMAT_MP3);
    EXPECT_EQ(r.rate, 22050.0f);
    EXPECT_EQ(r.samples, int64_t(source.size()));
    EXPECT_GT(BestCorrelation(source, r.pcm, 1, 0), 0.9);
}

TEST(Mp3Stream, FilesThatAreNotMpegAudioGive9)
{
    TempDir dir;
    std::vector<uint8_t> text;
    testsupport::PutText(
        text, "Minutes of the hearing of 3 March.\r\nPresent: the clerk, counsel for both parties.\r\n");
    std::vector<uint8_t> binary(20000);
    uint32_t x = 12345;
    for (auto& b : binary) {
        x = x * 1103515245 + 12345;
        b = uint8_t(x >> 16);
    }
    // Lone frame headers in junk: one valid header is not a stream.
    std::vector<uint8_t> lone(5000, 0x41);
    for (size_t at : { 100, 900, 3000 }) {
        const uint8_t header[4] = { 0xFF, 0xFB, 0x90, 0x44 };
        std::memcpy(lone.data() + at, header, 4);
    }
    std::vector<uint8_t> riffNotWave;
    testsupport::PutText(riffNotWave, "RIFF");
    testsupport::PutLE32(riffNotWave, 100);
    testsupport::PutText(riffNotWave, "AVI LIST");
    riffNotWave.resize(108, 0);
    for (const auto& bytes : { text, binary, lone, riffNotWave }) {
        WriteFileBytes(dir.file("not.mp3"), bytes);
        AudioObject* in = AudioObjectOpenFile(dir.file("not.mp3").c_str());
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(AudioObjectGetError(in), QL_UNSUPPORTED_FORMAT);
        AudioObjectFree(in);
    }
}

// The position reported after a seek is the sample that is heard next.
TEST(Mp3Stream, SeekingIsSampleAccurate)
{
    TempDir dir;
    const std::string path = dir.file("seek.mp3");
    ASSERT_EQ(WriteMp3(path, 44100, 2, 64000, Signal(44100, 2, 4.0)), QL_SUCCESS);
    const Opened whole = ReadAll(path);
    ASSERT_EQ(whole.error, QL_SUCCESS);

    AudioObject* in = AudioObjectOpenFile(path.c_str());
    ASSERT_EQ(AudioObjectGetError(in), QL_SUCCESS);
    for (double seconds : { 2.5, 0.75, 3.9, 1.0 }) {
        SCOPED_TRACE(seconds);
        ASSERT_EQ(AudioObjectSeekSeconds(in, seconds), QL_SUCCESS);
        const int64_t frame = int64_t(seconds * 44100);
        EXPECT_EQ(AudioObjectGetPositionFrame(in), frame);
        std::vector<int32_t> block(2000);
        int64_t got = 0;
        ASSERT_EQ(AudioObjectRead(in, block.data(), 2000, &got), QL_SUCCESS);
        ASSERT_EQ(got, 2000);
        for (size_t i = 0; i < 2000; ++i)
            ASSERT_NEAR(block[i] >> 16, whole.pcm[size_t(frame) * 2 + i] >> 16, 2) << i;
        EXPECT_EQ(AudioObjectGetPositionFrame(in), frame + 1000);
    }
    // Back to the start and to the very end.
    ASSERT_EQ(AudioObjectSeekFrame(in, 0), QL_SUCCESS);
    int32_t first = 0;
    ASSERT_EQ(AudioObjectReadOne(in, &first), QL_SUCCESS);
    EXPECT_EQ(first, whole.pcm[0]);
    ASSERT_EQ(AudioObjectSeekFrame(in, AudioObjectGetFrames(in)), QL_SUCCESS);
    int32_t sample = 0;
    EXPECT_EQ(AudioObjectReadOne(in, &sample), QL_END_OF_FILE);
    // Played to the end, then back again.
    ASSERT_EQ(AudioObjectSeekSeconds(in, 1.0), QL_SUCCESS);
    ASSERT_EQ(AudioObjectReadOne(in, &sample), QL_SUCCESS);
    EXPECT_NEAR(sample >> 16, whole.pcm[44100 * 2] >> 16, 2);
    AudioObjectFree(in);
}

TEST(Mp3Stream, FinishingTwiceWritesNothingMoreAndWritingGoesOnAfter)
{
    TempDir dir;
    const std::string path = dir.file("twice.mp3");
    AudioObjectFormat* format = AudioObjectFormatNew();
    AudioObjectFormatSet(format, 22050.0f, 2, QL_STYLE_SIGNED, 1);
    AudioObject* out = AudioObjectCreateFile(format, path.c_str(), QL_FORMAT_MP3);
    AudioObjectFormatFree(format);
    const std::vector<int32_t> source = Signal(22050, 1, 1.0);
    int64_t written = 0;
    ASSERT_EQ(AudioObjectWrite(out, source.data(), int64_t(source.size()), &written), QL_SUCCESS);
    AudioObjectFinish(out);
    const std::vector<uint8_t> once = ReadFileBytes(path);
    AudioObjectFinish(out);
    EXPECT_EQ(ReadFileBytes(path), once);
    EXPECT_EQ(ReadAll(path).samples, int64_t(source.size()));

    // A recorder finishes its file's header and then records on into it.
    const std::vector<int32_t> more = Signal(22050, 1, 2.0);
    ASSERT_EQ(AudioObjectWrite(out, more.data(), int64_t(more.size()), &written), QL_SUCCESS);
    AudioObjectFree(out);
    const Opened joined = ReadAll(path);
    EXPECT_NEAR(double(joined.samples), double(source.size() + more.size()), 3 * 576);
    EXPECT_TRUE(std::equal(once.begin() + 200, once.end(), ReadFileBytes(path).begin() + 200));
    ASSERT_TRUE(HaveTool("mpg123"));
    EXPECT_EQ(Mpg123Samples(dir, path), joined.samples);
}

// A conference file: MP3 frames, then the notes block and its length.
TEST(Mp3Stream, ConferenceFileReadsOnlyItsAudio)
{
    TempDir dir;
    const std::vector<int32_t> source = Signal(22050, 2, 2.0);
    ASSERT_EQ(WriteMp3(dir.file("plain.mp3"), 22050, 2, 80000, source), QL_SUCCESS);
    AddNotesBlock(dir.file("plain.mp3"), dir.file("meeting.cf3"), NotesBlock(3000));

    const Opened plain = ReadAll(dir.file("plain.mp3"));
    const Opened cf3 = ReadAll(dir.file("meeting.cf3"));
    ASSERT_EQ(cf3.error, QL_SUCCESS);
    EXPECT_EQ(cf3.code, QL_FORMAT_MP3);
    EXPECT_EQ(cf3.samples, int64_t(source.size()));
    EXPECT_EQ(cf3.pcm, plain.pcm);
}

// Appending to a conference file puts the new frames after the last complete
// frame and keeps the notes block, intact, at the end.
TEST(Mp3Stream, AppendingKeepsTheNotesBlockAfterTheAudio)
{
    TempDir dir;
    const std::vector<int32_t> first = Signal(22050, 1, 2.0);
    const std::vector<int32_t> more = Signal(22050, 1, 1.5);
    const std::string path = dir.file("meeting.cf3");
    ASSERT_EQ(WriteMp3(path, 22050, 1, 48000, first), QL_SUCCESS);
    const Opened before = ReadAll(path);
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    bytes.erase(bytes.end() - 50, bytes.end()); // a torn last frame, as a crash may leave
    const std::vector<uint8_t> block = NotesBlock(500);
    bytes.insert(bytes.end(), block.begin(), block.end());
    WriteFileBytes(path, bytes);
    // The torn frame is not audio; the tag no longer matches the frames, so
    // nothing is trimmed.
    const int64_t kept = ReadAll(path).samples;
    EXPECT_EQ(kept % 576, 0);

    AudioObject* out = AudioObjectOpenUpdate(path.c_str());
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(AudioObjectGetError(out), QL_SUCCESS);
    // Writing inside the audio is refused; the end is where new frames go.
    EXPECT_EQ(AudioObjectSeekFrame(out, AudioObjectGetFrames(out) / 2), QL_FAILURE);
    ASSERT_EQ(AudioObjectSeekFrame(out, AudioObjectGetFrames(out)), QL_SUCCESS);
    int64_t written = 0;
    for (size_t at = 0; at < more.size(); at += 4096) {
        const int64_t n = int64_t(std::min<size_t>(4096, more.size() - at));
        ASSERT_EQ(AudioObjectWrite(out, more.data() + at, n, &written), QL_SUCCESS);
        // At every moment the file ends in the notes block.
        const std::vector<uint8_t> now = ReadFileBytes(path);
        ASSERT_TRUE(std::equal(block.begin(), block.end(), now.end() - std::ptrdiff_t(block.size())));
    }
    AudioObjectFree(out);

    const std::vector<uint8_t> after = ReadFileBytes(path);
    ASSERT_GT(after.size(), bytes.size());
    EXPECT_TRUE(std::equal(block.begin(), block.end(), after.end() - std::ptrdiff_t(block.size())));
    const Opened joined = ReadAll(path);
    ASSERT_EQ(joined.error, QL_SUCCESS);
    // The old audio is untouched and the new follows it (the encoder's delay
    // and the old last frame's padding stand between).
    const int64_t expected = kept + int64_t(more.size());
    EXPECT_NEAR(double(joined.samples), double(expected), 3 * 576);
    EXPECT_EQ(int64_t(joined.pcm.size()), joined.samples);
    for (int64_t i = 0; i < kept - 1200; i += 97)
        ASSERT_NEAR(joined.pcm[size_t(i)] >> 16, before.pcm[size_t(i)] >> 16, 2) << i;
    const std::vector<int32_t> tail(joined.pcm.end() - int64_t(more.size()) + 2000, joined.pcm.end());
    const std::vector<int32_t> moreTail(more.begin() + 2000, more.end());
    EXPECT_GT(BestCorrelation(moreTail, tail, 1, 2400), 0.9);
}

namespace {

platform::notesblock::Step killAt;
int KillAtStep(platform::notesblock::Step step)
{
    if (step == killAt)
        raise(SIGKILL);
    return 0;
}

} // namespace

// A writer appending to a conference file, killed before any step of a move of
// the notes block, leaves the file ending in that block, whole, after the audio.
TEST(Mp3Stream, AppendingKilledAtAnyStepLeavesTheBlockAndTheAudio)
{
    using platform::notesblock::Step;
    TempDir dir;
    const std::vector<int32_t> first = Signal(22050, 1, 2.0);
    const std::vector<int32_t> more = Signal(22050, 1, 3.0);
    const std::string path = dir.file("meeting.cf3");
    const std::vector<uint8_t> block = WriteConferenceFile(path, first, 500);
    const std::vector<uint8_t> original = ReadFileBytes(path);
    const Opened before = ReadAll(path);
    for (Step step : { Step::PointerTrailer, Step::CopyBody, Step::CopyLength, Step::Final, Step::Trim }) {
        SCOPED_TRACE(static_cast<int>(step));
        WriteFileBytes(path, original);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            killAt = step;
            platform::notesblock::SetStepHook(KillAtStep);
            AudioObject* out = AudioObjectOpenUpdate(path.c_str());
            AudioObjectSeekFrame(out, AudioObjectGetFrames(out));
            int64_t written = 0;
            for (size_t at = 0; at < more.size(); at += 4096)
                AudioObjectWrite(out, more.data() + at, int64_t(std::min<size_t>(4096, more.size() - at)), &written);
            AudioObjectFree(out);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        // Detection finds a block that starts with the whole original one (while a
        // copy is made, the file's last bytes point back at the block it ends in).
        const std::vector<uint8_t> now = ReadFileBytes(path);
        ASSERT_GE(now.size(), original.size());
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        const uint64_t found = platform::notesblock::Find(fileno(file), now.size());
        std::fclose(file);
        ASSERT_GE(found, block.size());
        EXPECT_TRUE(std::equal(block.begin(), block.end(), now.end() - std::ptrdiff_t(found)));
        const Opened opened = ReadAll(path);
        ASSERT_EQ(opened.error, QL_SUCCESS);
        ASSERT_GE(opened.samples, before.samples - 1200);
        for (int64_t i = 0; i < before.samples - 1200; i += 97)
            ASSERT_NEAR(opened.pcm[size_t(i)] >> 16, before.pcm[size_t(i)] >> 16, 2) << i;
    }
}

// Appending to a file that starts with an Info tag brings the tag up to date,
// so other players hear the appended audio too.
TEST(Mp3Stream, AppendingUpdatesTheInfoTag)
{
    ASSERT_TRUE(HaveTool("mpg123"));
    TempDir dir;
    const std::string path = dir.file("take.mp3");
    const std::vector<int32_t> first = Signal(44100, 2, 2.0);
    const std::vector<int32_t> more = Signal(44100, 2, 3.0);
    ASSERT_EQ(WriteMp3(path, 44100, 2, 64000, first), QL_SUCCESS);
    AudioObject* out = AudioObjectOpenUpdate(path.c_str());
    ASSERT_EQ(AudioObjectGetError(out), QL_SUCCESS);
    ASSERT_EQ(AudioObjectSeekFrame(out, AudioObjectGetFrames(out)), QL_SUCCESS);
    int64_t written = 0;
    ASSERT_EQ(AudioObjectWrite(out, more.data(), int64_t(more.size()), &written), QL_SUCCESS);
    AudioObjectFree(out);
    const Opened joined = ReadAll(path);
    EXPECT_NEAR(double(joined.samples), double(first.size() + more.size()), 2 * 1152 * 2);
    EXPECT_EQ(Mpg123Samples(dir, path), joined.samples);
}

TEST(Mp3Encoder, OutputFormatsCarryTheBitRatesTheCallersChoose)
{
    for (int rate : { 8000, 16000, 22050, 44100, 48000 })
        for (int channels : { 1, 2 }) {
            SCOPED_TRACE(testing::Message() << rate << "/" << channels);
            Mp3Enc* e = mp3EncOpen(rate, channels, 0);
            ASSERT_NE(e, nullptr);
            const Mp3EncOutputFormatList* list = mp3EncGetOutputFormats(e);
            int found = 0;
            for (int i = 0; i < list->count; ++i) {
                EXPECT_EQ(list->entries[i].sampleRate, rate);
                EXPECT_EQ(list->entries[i].channels, channels);
                const int br = list->entries[i].bitRate;
                found += br == 48000 || br == 64000 || br == 80000;
            }
            EXPECT_EQ(found, rate < 16000 ? 2 : 3);
            mp3EncClose(e);
        }
    EXPECT_EQ(mp3EncOpen(96000, 2, 0), nullptr);
    EXPECT_EQ(mp3EncOpen(44100, 4, 0), nullptr);

    Mp3Enc* e = mp3EncOpen(44100, 2, 0);
    Mp3EncConfiguration c = *mp3EncGetConfiguration(e);
    c.vbrQuality = 50;
    EXPECT_EQ(mp3EncSetConfiguration(e, &c), 0);
    c.vbrQuality = 0;
    c.allowDownmix = 2;
    EXPECT_EQ(mp3EncSetConfiguration(e, &c), 0);
    Mp3EncOutputFormat foreign { 22050, 2, 64000 };
    EXPECT_EQ(mp3EncSetOutputFormat(e, &foreign), 0);
    mp3EncClose(e);
}

// The exports' loop: all input is taken, no output exceeds the buffer, the end
// gives 0 bytes and stays there; with VBR the header written over the start
// gives the exact length.
TEST(Mp3Encoder, EncodeLoopAndVbrHeader)
{
    TempDir dir;
    const int rate = 22050;
    const std::vector<int32_t> source = Signal(rate, 2, 5.0);
    std::vector<int16_t> pcm(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        pcm[i] = int16_t(source[i] >> 16);
    for (int quality : { 0, 60 }) {
        SCOPED_TRACE(quality);
        Mp3Enc* e = mp3EncOpen(rate, 2, 0);
        ASSERT_NE(e, nullptr);
        Mp3EncConfiguration c = *mp3EncGetConfiguration(e);
        c.vbrQuality = quality;
        ASSERT_EQ(mp3EncSetConfiguration(e, &c), 1);
        if (quality == 0) {
            const Mp3EncOutputFormatList* list = mp3EncGetOutputFormats(e);
            for (int i = 0; i < list->count; ++i) {
                if (list->entries[i].bitRate == 80000) {
                    ASSERT_EQ(mp3EncSetOutputFormat(e, &list->entries[i]), 1);
                }
            }
        }
        std::vector<uint8_t> file;
        std::vector<uint8_t> header(12288);
        int n = mp3EncGetVbrHeader(e, header.data(), int32_t(header.size()));
        ASSERT_GE(n, 0);
        file.insert(file.end(), header.begin(), header.begin() + n);
        const uint8_t* input = reinterpret_cast<const uint8_t*>(pcm.data());
        int32_t left = int32_t(pcm.size() * 2);
        std::vector<uint8_t> out(8192);
        int passes = 0;
        while (true) {
            int32_t consumed = -1;
            const int got = mp3EncEncodeFrame(e, reinterpret_cast<const int16_t*>(input), left, &consumed,
                out.data(), int32_t(out.size()), 0, 0);
            ASSERT_GE(got, 0);
            ASSERT_LE(got, 8192);
            ASSERT_GE(consumed, 0);
            ASSERT_LE(consumed, left);
            input += consumed;
            left -= consumed;
            file.insert(file.end(), out.begin(), out.begin() + got);
            if (left == 0 && got == 0)
                break;
            ASSERT_LT(++passes, 10000);
        }
        int32_t consumed = 0;
        EXPECT_EQ(mp3EncEncodeFrame(e, nullptr, 0, &consumed, out.data(), int32_t(out.size()), 0, 0), 0);
        n = mp3EncGetVbrHeader(e, header.data(), int32_t(header.size()));
        if (quality) {
            ASSERT_GT(n, 0);
            std::memcpy(file.data(), header.data(), size_t(n));
        } else {
            EXPECT_EQ(n, 0); // constant bit rate without a tag: no header
        }
        mp3EncClose(e);
        const std::string path = dir.file("export.mp3");
        WriteFileBytes(path, file);
        const Opened r = ReadAll(path);
        ASSERT_EQ(r.error, QL_SUCCESS);
        if (quality) {
            EXPECT_EQ(r.samples, int64_t(source.size()));
        } else {
            EXPECT_EQ(r.bitRate, 80000);
            EXPECT_NEAR(double(r.samples), double(source.size()), 3 * 576 * 2);
        }
        EXPECT_GT(BestCorrelation(source, r.pcm, 2, 2400), 0.9);
    }
}

// The append operation of the file commands, into a conference file.
TEST(Mp3Stream, AppendingAWavFileToAConferenceFile)
{
    TempDir dir;
    const std::vector<int32_t> first = Signal(22050, 1, 2.0);
    const std::vector<int32_t> more = Signal(22050, 1, 3.0);
    const std::string path = dir.file("hearing.cf3");
    const std::vector<uint8_t> block = WriteConferenceFile(path, first, 1200);
    WriteWav16(dir.file("more.wav"), 22050, 1, more);

    AudioObject* in = AudioObjectOpenFile(dir.file("more.wav").c_str());
    AudioObject* out = AudioObjectOpenUpdate(path.c_str());
    ASSERT_EQ(AudioObjectGetError(in), QL_SUCCESS);
    ASSERT_EQ(AudioObjectGetError(out), QL_SUCCESS);
    EXPECT_EQ(AudioObjectAppend(in, out), QL_SUCCESS);
    AudioObjectFree(in);
    AudioObjectFree(out);

    const std::vector<uint8_t> after = ReadFileBytes(path);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), after.end() - std::ptrdiff_t(block.size())));
    const Opened joined = ReadAll(path);
    ASSERT_EQ(joined.error, QL_SUCCESS);
    EXPECT_NEAR(double(joined.samples), double(first.size() + more.size()), 3 * 576);
    EXPECT_GT(BestCorrelation(std::vector<int32_t>(first.begin(), first.end() - 2000),
                  std::vector<int32_t>(joined.pcm.begin(), joined.pcm.begin() + int64_t(first.size()) - 2000),
                  1, 0),
        0.9);
}

// A stretch of damage in the middle of a recording costs only the frames it
// hit: the rest reads, and the read ends.
TEST(Mp3Stream, DamagedFramesAreSkipped)
{
    TempDir dir;
    const std::vector<int32_t> source = Signal(22050, 1, 12.0);
    const std::string clean = dir.file("clean.mp3");
    ASSERT_EQ(WriteMp3(clean, 22050, 1, 48000, source), QL_SUCCESS);
    const std::string path = dir.file("damaged.mp3");
    // Random bytes, a zeroed disk block, and a long stretch of noise.
    for (const auto& [length, zeros] : { std::pair { 1000, false }, { 4096, true }, { 12000, false } }) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> bytes = ReadFileBytes(clean);
        uint32_t x = 99;
        for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + size_t(length); ++i) {
            x = x * 1103515245 + 12345;
            bytes[i] = zeros ? 0 : uint8_t(x >> 16);
        }
        WriteFileBytes(path, bytes);
        const Opened r = ReadAll(path);
        ASSERT_EQ(r.error, QL_SUCCESS);
        EXPECT_EQ(int64_t(r.pcm.size()), r.samples);
        // Only the damaged stretch is lost (48 kbit/s: 6000 bytes a second).
        EXPECT_GT(r.samples, int64_t(source.size()) - 22050 * (length / 6000 + 1));
        // The audio after the damage is still there, a little earlier in time.
        const std::vector<int32_t> end(source.end() - 22050, source.end() - 2000);
        const std::vector<int32_t> heard(r.pcm.end() - 22050, r.pcm.end() - 2000);
        EXPECT_GT(BestCorrelation(end, heard, 1, 2400), 0.9);
    }
}

// An append cut short, as by a crash or a full disk: a file-size limit stops
// the appending process at several points, either ending it (the write that
// would pass the limit kills it) or refusing the write. Whatever the point,
// the file still ends in the notes block, and its old audio reads as before.
TEST(Mp3Stream, AnAppendCutShortNeverLosesTheNotesBlock)
{
    TempDir dir;
    const std::vector<int32_t> first = Signal(22050, 1, 2.0);
    const std::vector<int32_t> more = Signal(22050, 1, 4.0);
    const std::string original = dir.file("original.cf3");
    const std::vector<uint8_t> block = WriteConferenceFile(original, first, 3000);
    const Opened before = ReadAll(original);
    const std::vector<uint8_t> bytes = ReadFileBytes(original);
    const std::vector<int32_t> old(before.pcm.begin(), before.pcm.end() - 2000);
    const std::string path = dir.file("hearing.cf3");
    for (int64_t room : { 0, 400, 3000, 20000, 263000, 300000, -1 })
        for (bool killed : { true, false }) {
            SCOPED_TRACE(testing::Message() << room << (killed ? " killed" : " refused"));
            WriteFileBytes(path, bytes);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const rlimit noCore { 0, 0 };
                setrlimit(RLIMIT_CORE, &noCore);
                signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
                if (room >= 0) {
                    const rlimit limit { rlim_t(bytes.size()) + rlim_t(room),
                        rlim_t(bytes.size()) + rlim_t(room) };
                    setrlimit(RLIMIT_FSIZE, &limit);
                }
                AudioObject* out = AudioObjectOpenUpdate(path.c_str());
                AudioObjectSeekFrame(out, AudioObjectGetFrames(out));
                for (size_t at = 0; at < more.size(); at += 4096)
                    AudioObjectWrite(
                        out, more.data() + at, int64_t(std::min<size_t>(4096, more.size() - at)), nullptr);
                AudioObjectFree(out);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            const std::vector<uint8_t> after = ReadFileBytes(path);
            ASSERT_GE(after.size(), bytes.size());
            EXPECT_TRUE(std::equal(block.begin(), block.end(), after.end() - std::ptrdiff_t(block.size())));
            const Opened r = ReadAll(path);
            ASSERT_EQ(r.error, QL_SUCCESS);
            ASSERT_GE(r.pcm.size(), old.size());
            EXPECT_GT(BestCorrelation(old, r.pcm, 1, 1200), 0.99);
            if (room < 0) {
                // Finished: the block stands right after the last frame again.
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                EXPECT_NEAR(double(r.samples), double(first.size() + more.size()), 3 * 576);
                FILE* f = std::fopen(path.c_str(), "rb");
                ASSERT_NE(f, nullptr);
                Mp3Scan scan;
                const int64_t audioEnd = int64_t(after.size() - block.size());
                EXPECT_TRUE(Mp3ScanFile(f, 0, audioEnd, &scan));
                EXPECT_EQ(scan.audioEnd, audioEnd);
                std::fclose(f);
            }
        }
}

// Damaged and hostile files: cut anywhere, a trailing length that points
// anywhere, an Info tag with absurd counts, stretches of random bytes. Each
// opens or gives 9, reads to an end in bounded time, reads no more than it
// reports, and seeks without harm.
TEST(Mp3Stream, HostileFilesOpenOrFailCleanly)
{
    TempDir dir;
    const std::string base = dir.file("base.cf3");
    WriteConferenceFile(base, Signal(22050, 1, 1.0), 300);
    const std::vector<uint8_t> good = ReadFileBytes(base);
    const uint32_t size = uint32_t(good.size());

    std::vector<std::vector<uint8_t>> variants;
    for (size_t cut = 1; cut < good.size(); cut += 61)
        variants.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(cut));
    for (uint32_t length : { 0u, 4u, 22u, 23u, 200u, size / 2, size - 1, size, size + 1, 0x7FFFFFFFu,
             0x80000000u, 0xFFFFFFFFu }) {
        std::vector<uint8_t> v = good;
        std::memcpy(v.data() + v.size() - 4, &length, 4);
        variants.push_back(v);
    }
    Mp3FrameHeader header;
    Mp3InfoTag tag;
    ASSERT_TRUE(Mp3ParseFrameHeader(good.data(), &header));
    ASSERT_TRUE(Mp3ParseInfoTag(good.data(), good.size(), header, &tag));
    for (uint32_t count : { 0u, 1u, 0xFFFFFFFFu }) {
        for (int offset : { tag.framesOffset, tag.bytesOffset }) {
            std::vector<uint8_t> v = good;
            for (int i = 0; i < 4; ++i)
                v[size_t(offset + i)] = uint8_t(count >> (24 - 8 * i));
            variants.push_back(v);
        }
    }
    // A tag before the frames that claims more than the file holds, or less.
    for (uint8_t sizeByte : { 0x7F, 0x00, 0x05 }) {
        std::vector<uint8_t> v = { 'I', 'D', '3', 4, 0, 0x10, sizeByte, sizeByte, sizeByte, sizeByte };
        v.insert(v.end(), good.begin(), good.end());
        variants.push_back(v);
    }
    uint32_t x = 7;
    for (int seed = 0; seed < 24; ++seed) {
        std::vector<uint8_t> v = good;
        for (int i = 0; i < 40; ++i) {
            x = x * 1103515245 + 12345;
            const size_t at = (x >> 8) % v.size();
            x = x * 1103515245 + 12345;
            v[at] = uint8_t(seed % 3 == 0 ? 0xFF : x >> 16);
        }
        variants.push_back(v);
    }

    const std::string path = dir.file("hostile.cf3");
    for (size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(testing::Message() << i << " of " << variants.size() << ", size " << good.size());
        WriteFileBytes(path, variants[i]);
        AudioObject* in = AudioObjectOpenFile(path.c_str());
        ASSERT_NE(in, nullptr);
        const int error = AudioObjectGetError(in);
        ASSERT_TRUE(error == QL_SUCCESS || error == QL_UNSUPPORTED_FORMAT) << error;
        if (error == QL_SUCCESS) {
            const int64_t total = AudioObjectGetSamples(in);
            ASSERT_GE(total, 0);
            std::vector<int32_t> block(4000);
            int64_t read = 0, got = 0;
            int code = QL_SUCCESS;
            for (int pass = 0; pass < 1000 && code == QL_SUCCESS; ++pass) {
                code = AudioObjectRead(in, block.data(), int64_t(block.size()), &got);
                read += got;
            }
            EXPECT_TRUE(code == QL_END_OF_FILE || code == QL_COMPRESSED_READ_ERROR) << code;
            EXPECT_LE(read, total);
            for (double seconds : { 0.3, 0.0, 5.0, 1e300 }) {
                const int seek = AudioObjectSeekSeconds(in, seconds);
                EXPECT_TRUE(seek == QL_SUCCESS || seek == QL_FAILURE || seek == QL_COMPRESSED_READ_ERROR)
                    << seek;
                AudioObjectRead(in, block.data(), int64_t(block.size()), &got);
            }
        }
        AudioObjectFree(in);
    }
}

// Every entry of every list is what the encoder really writes: the frames
// carry the entry's rate, channel mode and bit rate.
TEST(Mp3Encoder, EveryListedFormatIsWhatTheFramesCarry)
{
    for (int rate : { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 })
        for (int channels : { 1, 2 }) {
            Mp3Enc* probe = mp3EncOpen(rate, channels, 0);
            ASSERT_NE(probe, nullptr);
            const Mp3EncOutputFormatList list = *mp3EncGetOutputFormats(probe);
            mp3EncClose(probe);
            ASSERT_GT(list.count, 0);
            std::vector<int16_t> pcm(size_t(rate / 2 * channels));
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = int16_t(8000 * std::sin(double(i / size_t(channels)) * 0.05));
            for (int i = 0; i < list.count; ++i) {
                const Mp3EncOutputFormat& entry = list.entries[i];
                SCOPED_TRACE(testing::Message() << rate << "/" << channels << " " << entry.bitRate);
                Mp3Enc* e = mp3EncOpen(rate, channels, 0);
                ASSERT_EQ(mp3EncSetOutputFormat(e, &entry), 1);
                std::vector<uint8_t> out(8192), mp3;
                int32_t consumed = 0;
                const uint8_t* input = reinterpret_cast<const uint8_t*>(pcm.data());
                int32_t left = int32_t(pcm.size() * 2);
                int n;
                while ((n = mp3EncEncodeFrame(e, reinterpret_cast<const int16_t*>(input), left, &consumed,
                            out.data(), int32_t(out.size()), 0, 0))
                        > 0
                    || left > 0) {
                    ASSERT_GE(n, 0);
                    mp3.insert(mp3.end(), out.begin(), out.begin() + n);
                    input += consumed;
                    left -= consumed;
                }
                mp3EncClose(e);
                Mp3FrameHeader h;
                ASSERT_GE(mp3.size(), 4u);
                ASSERT_TRUE(Mp3ParseFrameHeader(mp3.data(), &h));
                EXPECT_EQ(h.sampleRate, rate);
                EXPECT_EQ(h.channels, channels);
                EXPECT_EQ(h.bitRate, entry.bitRate);
            }
        }
}
