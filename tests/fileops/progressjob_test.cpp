// The append and WAV conversion job without its dialog: rate and channel
// conversion, channel copy, the bit-rate classes of the VoiceBoost stages,
// whole-frame blocks, read errors, the input refused as its own output, exact
// appends, and stops after a number of reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "engine/records/CVoiceBoost.h"
#include "fileops/progress/ProgressJob.h"
#include "platform/win/ModalService.h"
#include "bench/speechLike.h"
#include "tests/fileops/ConversionFiles.h"

namespace {

using namespace conversionfiles;
using testsupport::TempDir;

class Job : public ::testing::Test {
protected:
    TempDir dir;
    platform::ModalScript script { [](const std::string& f) { ADD_FAILURE() << f; } };
    ProgressJob job;

    void SetUp() override { LiveVoiceBoost.SetFactoryDefaults(); }
    void TearDown() override { LiveVoiceBoost.SetFactoryDefaults(); }

    // The job set for a WAV conversion of `in` into `out`.
    void Wav(const std::string& in, const std::string& out, int rate, int sizeCode, int channelCode)
    {
        job.inputFileName = in;
        job.outputFileName = out;
        job.outputRate = rate;
        job.sampleSizeCode = sizeCode;
        job.channelCode = channelCode;
    }

    // Files of the folder other than those named.
    std::vector<std::string> FolderFiles()
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Stops the job from inside its own run after n reports.
class StopAfter : public IProgressSink {
public:
    StopAfter(ProgressJob& job, int n)
        : m_job(job)
        , m_n(n)
    {
    }
    void ProgressReported() override
    {
        if (++m_seen == m_n) {
            if (onStop)
                onStop();
            m_job.RequestStop();
        }
    }
    int m_seen = 0;
    std::function<void()> onStop;

private:
    ProgressJob& m_job;
    int m_n;
};

TEST_F(Job, StereoToMonoOfTheLeftChannelAtHalfTheRate)
{
    const std::string in = dir.file("in.wav"), out = dir.file("out.wav");
    const int64_t frames = 44100;
    WriteWav(in, 44100, 2, frames, [](int64_t f, int c) { return c == 0 ? Tone(f, 1000, 44100) : int16_t(0); });
    Wav(in, out, 22050, 2, 1);
    job.monoMixOption = 1;
    ASSERT_EQ(job.DoConvertToWav(), 0);
    const Sound s = ReadSound(out);
    EXPECT_EQ(s.rate, 22050.0f);
    EXPECT_EQ(s.channels, 1);
    EXPECT_NEAR(s.frames(), frames / 2, 2);
    EXPECT_NEAR(Frequency(s, 0), 1000.0, 5.0);
    // The left channel alone, not the average with the silent right one.
    EXPECT_NEAR(Rms(s, 0, 100), 12000 / std::sqrt(2.0), 400);
    ExpectHeaderMatchesSize(out);
    EXPECT_EQ(FolderFiles(), (std::vector<std::string> { "in.wav", "out.wav" }));
}

TEST_F(Job, ChannelCopyMakesBothChannelsOneInputChannel)
{
    const std::string in = dir.file("in.wav");
    WriteWav(in, 8000, 2, 5000, [](int64_t f, int c) { return int16_t(c == 0 ? f % 1000 : -(f % 700)); });
    struct Case {
        int option;
        int source; // the input channel both output channels carry; -1 none
    } cases[] = { { 0, -1 }, { 1, 0 }, { 2, 1 } };
    for (const Case& c : cases) {
        ProgressJob run;
        const std::string out = dir.file("copy" + std::to_string(c.option) + ".wav");
        run.inputFileName = in;
        run.outputFileName = out;
        run.outputRate = 8000;
        run.sampleSizeCode = 2;
        run.channelCode = 2;
        run.channelCopy = c.option;
        ASSERT_EQ(run.DoConvertToWav(), 0);
        const Sound s = ReadSound(out);
        ASSERT_EQ(s.frames(), 5000);
        for (int64_t f = 0; f < s.frames(); ++f) {
            const int16_t left = int16_t(f % 1000), right = int16_t(-(f % 700));
            const int16_t wantL = c.source == 1 ? right : left;
            const int16_t wantR = c.source == 0 ? left : right;
            ASSERT_EQ(s.samples[2 * f], wantL) << "option " << c.option << " frame " << f;
            ASSERT_EQ(s.samples[2 * f + 1], wantR) << "option " << c.option << " frame " << f;
        }
    }
    // Mono output has no channel to copy onto: the option leaves it alone.
    ProgressJob mono;
    mono.inputFileName = in;
    mono.outputFileName = dir.file("mono.wav");
    mono.outputRate = 8000;
    mono.channelCode = 1;
    mono.monoMixOption = 1;
    mono.channelCopy = 2;
    ASSERT_EQ(mono.DoConvertToWav(), 0);
    const Sound m = ReadSound(dir.file("mono.wav"));
    ASSERT_EQ(m.frames(), 5000);
    EXPECT_EQ(m.samples[999], 999);
}

TEST_F(Job, CopyChannelOfEachSampleSize)
{
    uint8_t b8[] = { 1, 2, 3, 4 };
    ProgressJob::CopyChannel(b8, 2, 1, 1);
    EXPECT_EQ(std::vector<uint8_t>(b8, b8 + 4), (std::vector<uint8_t> { 1, 1, 3, 3 }));
    int16_t b16[] = { 1, -2, 3, -4 };
    ProgressJob::CopyChannel(b16, 2, 2, 2);
    EXPECT_EQ(std::vector<int16_t>(b16, b16 + 4), (std::vector<int16_t> { -2, -2, -4, -4 }));
    int32_t b32[] = { 5, 6, 7, 8 };
    ProgressJob::CopyChannel(b32, 2, 4, 3);
    EXPECT_EQ(std::vector<int32_t>(b32, b32 + 4), (std::vector<int32_t> { 5, 6, 7, 8 }));
}

TEST_F(Job, EachBitRateClassUsesItsOwnPair)
{
    // A 6 kHz tone through cutoffs of 1, 3 and 12 kHz: the higher the class's
    // cutoff, the more of the tone is left.
    LiveVoiceBoost.m_lowPassLow = 1000.0f;
    LiveVoiceBoost.m_lowPassMedium = 3000.0f;
    LiveVoiceBoost.m_lowPassHigh = 12000.0f;
    const std::string in = dir.file("in.wav");
    WriteWav(in, 44100, 1, 44100, [](int64_t f, int) { return Tone(f, 6000, 44100); });
    auto level = [&](const std::string& codec) {
        ProgressJob run;
        const std::string out = dir.file("vb.wav");
        run.inputFileName = in;
        run.outputFileName = out;
        run.outputRate = 44100;
        run.channelCode = 1;
        run.applyVoiceBoost = 1;
        run.codecName = codec;
        EXPECT_EQ(run.DoConvertToWav(), 0) << codec;
        const Sound s = ReadSound(out);
        EXPECT_EQ(s.frames(), 44100) << codec;
        return Rms(s, 0, 22050);
    };
    const double low = level("8.5 Kbps Voice"), medium = level("16 Kbps Voice"), high = level("64 Kbps Voice");
    EXPECT_GT(medium, 3 * low);
    EXPECT_GT(high, 3 * medium);
    EXPECT_EQ(level("anything"), low);

    // The high band enters the mix only with a gain above 0: a class whose
    // gain is 0 sounds different from the same class with a gain.
    LiveVoiceBoost.m_lowPassMedium = 12000.0f;
    LiveVoiceBoost.m_hiGainMedium = 0.0f;
    const double without = level("16 Kbps Voice");
    LiveVoiceBoost.m_hiGainMedium = 2.0f;
    EXPECT_NE(level("16 Kbps Voice"), without);
}

TEST_F(Job, VoiceBoostRunLeavesTheLiveSetAlone)
{
    const std::string in = dir.file("in.wav");
    WriteWav(in, 8000, 1, 8000, [](int64_t f, int) { return Tone(f, 440, 8000); });
    LiveVoiceBoost.SetMicMode(0);
    const VoiceBoostValues before = LiveVoiceBoost.Snapshot();
    Wav(in, dir.file("out.wav"), 8000, 2, 1);
    job.applyVoiceBoost = 1;
    job.micPlacement = 1;
    ASSERT_EQ(job.DoConvertToWav(), 0);
    EXPECT_EQ(LiveVoiceBoost.Snapshot(), before);
}

TEST_F(Job, SixChannelsKeepTheirOrderAcrossBlocks)
{
    const std::string in = dir.file("six.wav");
    // 4096 samples are not whole frames of six channels.
    WriteWav(in, 8000, 6, 3000, [](int64_t, int c) { return int16_t(1000 * (c + 1)); });
    Wav(in, dir.file("out.wav"), 8000, 2, 2);
    ASSERT_EQ(job.DoConvertToWav(), 0);
    const Sound s = ReadSound(dir.file("out.wav"));
    ASSERT_EQ(s.frames(), 3000);
    for (int64_t f = 0; f < s.frames(); ++f) {
        ASSERT_EQ(s.samples[2 * f], 1000) << f;
        ASSERT_EQ(s.samples[2 * f + 1], 2000) << f;
    }
}

TEST_F(Job, ReadErrorFailsTheRunAndLeavesTheTargetAsItWas)
{
    const std::string in = dir.file("in.wav"), out = dir.file("out.wav");
    WriteWav(in, 8000, 1, 20000, [](int64_t f, int) { return int16_t(f); });
    testsupport::WriteFileBytes(out, { 'o', 'l', 'd' });
    int calls = 0;
    job.SetReadFunction([&](AudioObject* s, int32_t* b, int64_t n, int64_t* got) {
        if (++calls == 3) {
            *got = 0;
            return int(QL_FILE_IO_ERROR);
        }
        return AudioObjectRead(s, b, n, got);
    });
    Wav(in, out, 8000, 2, 1);
    EXPECT_EQ(job.DoConvertToWav(), QL_FILE_IO_ERROR);
    EXPECT_EQ(testsupport::ReadFileBytes(out), (std::vector<uint8_t> { 'o', 'l', 'd' }));
    EXPECT_EQ(FolderFiles(), (std::vector<std::string> { "in.wav", "out.wav" }));
}

TEST_F(Job, ShortInputEndsAtTheFirstShortRead)
{
    // The header promises twice the samples the file holds.
    const std::string in = dir.file("short.wav");
    WriteWav(in, 8000, 1, 10000, [](int64_t f, int) { return int16_t(f % 3000); });
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(in);
    bytes.resize(44 + 2 * 5000);
    testsupport::WriteFileBytes(in, bytes);
    Wav(in, dir.file("out.wav"), 8000, 2, 1);
    ASSERT_EQ(job.DoConvertToWav(), 0);
    EXPECT_EQ(ReadSound(dir.file("out.wav")).frames(), 5000);
    EXPECT_EQ(job.Bar2Position(), 50);
}

TEST_F(Job, InputAsOutputIsRefusedThroughALink)
{
    const std::string in = dir.file("in.wav"), link = dir.file("link.wav");
    WriteWav(in, 8000, 1, 1000, [](int64_t f, int) { return int16_t(f); });
    const std::vector<uint8_t> before = testsupport::ReadFileBytes(in);
    ASSERT_EQ(::symlink(in.c_str(), link.c_str()), 0);
    Wav(in, link, 8000, 2, 1);
    EXPECT_EQ(job.DoConvertToWav(), 1);
    EXPECT_EQ(job.FailureText(), "Failed to create output file for WAV conversion!");
    EXPECT_EQ(testsupport::ReadFileBytes(in), before);

    ProgressJob append;
    append.inputFileName = link;
    append.outputFileName = in;
    EXPECT_EQ(append.DoAppend(), 1);
    EXPECT_EQ(append.FailureText(), "Failed to create output file for append operation!");
    EXPECT_EQ(testsupport::ReadFileBytes(in), before);
}

TEST_F(Job, AppendGivesExactlyBothFilesSamples)
{
    const std::string a = dir.file("a.wav"), b = dir.file("b.wav");
    auto genA = [](int64_t f, int c) { return int16_t(f * 3 + c); };
    auto genB = [](int64_t f, int c) { return int16_t(-f * 5 - c); };
    WriteWav(a, 8000, 2, 1234, genA);
    WriteWav(b, 8000, 2, 4321, genB);
    job.inputFileName = b;
    job.outputFileName = a;
    ASSERT_EQ(job.DoAppend(), 0);
    const Sound s = ReadSound(a);
    ASSERT_EQ(s.frames(), 1234 + 4321);
    for (int64_t f = 0; f < s.frames(); ++f)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(s.samples[2 * f + c], f < 1234 ? genA(f, c) : genB(f - 1234, c)) << f;
    ExpectHeaderMatchesSize(a);
    EXPECT_EQ(job.Bar1Position() % ProgressJob::kBar1Step, 0);
    EXPECT_GT(job.Bar1Position(), 0);
}

TEST_F(Job, AppendOutputThatCannotBeOpenedFails)
{
    const std::string a = dir.file("a.wav");
    WriteWav(a, 8000, 1, 100, [](int64_t f, int) { return int16_t(f); });
    job.inputFileName = a;
    job.outputFileName = dir.file("missing.wav");
    EXPECT_NE(job.DoAppend(), 0);
    EXPECT_EQ(job.FailureText(), "Failed to create output file for append operation!");
}

TEST_F(Job, StopAfterReportsLeavesAValidShorterFile)
{
    const std::string in = dir.file("in.wav");
    WriteWav(in, 8000, 1, 200000, [](int64_t f, int) { return int16_t(f % 5000); });

    // Conversion: stopped after 5 blocks, finished and renamed into place.
    StopAfter stopWav(job, 5);
    job.SetSink(&stopWav);
    Wav(in, dir.file("out.wav"), 8000, 2, 1);
    ASSERT_EQ(job.DoConvertToWav(), 0);
    EXPECT_TRUE(job.StopRequested());
    const Sound s = ReadSound(dir.file("out.wav"));
    EXPECT_EQ(s.frames(), 4 * ProgressJob::kBlockSamples);
    ExpectHeaderMatchesSize(dir.file("out.wav"));

    // Append: stopped after 3 reports of the library's copy, when part of the
    // input is in the target already: the target is put back byte for byte.
    const std::string target = dir.file("target.wav");
    WriteWav(target, 8000, 1, 100, [](int64_t f, int) { return int16_t(f); });
    const std::vector<uint8_t> before = testsupport::ReadFileBytes(target);
    ProgressJob append;
    StopAfter stopAppend(append, 3);
    uintmax_t sizeAtStop = 0;
    stopAppend.onStop = [&] { sizeAtStop = std::filesystem::file_size(target); };
    append.SetSink(&stopAppend);
    append.inputFileName = in;
    append.outputFileName = target;
    ASSERT_EQ(append.DoAppend(), 0);
    EXPECT_TRUE(append.StopRequested());
    EXPECT_GT(sizeAtStop, before.size());
    EXPECT_EQ(testsupport::ReadFileBytes(target), before);
    EXPECT_EQ(FolderFiles(), (std::vector<std::string> { "in.wav", "out.wav", "target.wav" }));
}

} // namespace

TEST_F(Job, VoiceBoostConversionOfAMinuteOfSpeechKeepsItsOutput)
{
    // A minute of speech through the stages in the job's blocks, for a close
    // and a far microphone in the lowest and highest bit-rate classes (the
    // far one adds the rumble filter and the high band): the output file's
    // samples hash to what they did when each block made its stage buffers
    // afresh, so stage buffers kept from block to block leave nothing of one
    // block in the next.
    const int64_t frames = 60 * 44100;
    const std::vector<int32_t> speech = SpeechLike(frames, 44100);
    const std::string in = dir.file("speech.wav");
    WriteWav(in, 44100, 2, frames, [&](int64_t f, int c) { return int16_t(speech[2 * f + c] >> 16); });
    struct Case {
        int micPlacement;
        const char* codec;
        uint64_t hash;
    };
    for (const Case& c : { Case { 0, "8.5 Kbps Voice", 16185809187861424764ull }, Case { 1, "64 Kbps Voice", 15469321265690545657ull } }) {
        ProgressJob run;
        Wav(in, dir.file("vb.wav"), 22050, 2, 1);
        run.inputFileName = job.inputFileName;
        run.outputFileName = job.outputFileName;
        run.outputRate = 22050;
        run.sampleSizeCode = 2;
        run.channelCode = 1;
        run.applyVoiceBoost = 1;
        run.micPlacement = c.micPlacement;
        run.codecName = c.codec;
        ASSERT_EQ(run.DoConvertToWav(), 0) << c.codec;
        const Sound s = ReadSound(run.outputFileName);
        EXPECT_NEAR(s.frames(), 60 * 22050, 64) << c.codec;
        uint64_t hash = 1469598103934665603ull;
        for (int16_t x : s.samples)
            hash = (hash ^ static_cast<uint16_t>(x)) * 1099511628211ull;
        EXPECT_EQ(hash, c.hash) << c.codec;
    }
}
