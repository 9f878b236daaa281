// The recording pump on the virtual card with the manual clock: a take is
// sample-exact to its input and on disk after every cycle, an empty take
// leaves no file, a stalled pump reports an overrun and writes nothing for
// it, a second preparation keeps the capture, a 32000 Hz capture written at
// 8000 Hz has no seams between blocks, the VoiceBoost chain keeps its states
// per recorder and per take, picks its limiter by the rate change and gives
// up its tail at the stop, and a take on an MP3 recording follows its end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ReadSamples.h"
#include "TestSupport.h"
#include "WavFixture.h"
#include "engine/records/CVoiceBoost.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/voiceboost/LevelArrays.h"
#include "platform/sound/WaveDevice.h"
#include "platform/sys/Clock.h"
#include "platform/win/ModalService.h"

namespace {

std::vector<int16_t> Ramp(int64_t n)
{
    std::vector<int16_t> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        v[i] = static_cast<int16_t>((i * 53) % 30000 - 15000);
    return v;
}

class Pump : public ::testing::Test {
protected:
    void SetUp() override { setenv(sound::kVirtualCardVariable, dir.path().c_str(), 1); }
    void TearDown() override { unsetenv(sound::kVirtualCardVariable); }

    void Configure(CAudioObjectRecord& r, const std::string& name, float captureRate = 8000.0f,
        float fileRate = 8000.0f)
    {
        r.SetCaptureRate(captureRate);
        r.SetCaptureSampleBytes(2);
        r.SetRecordChannels(1);
        r.SetOutputSampleRate(fileRate);
        r.SetOutputEncoding(2);
        r.SetOutputChannels(1);
        r.SetFileType(QL_FORMAT_WAV);
        r.SetFileName(dir.file(name));
    }
    // Runs pump cycles of 10 ms for `ms` milliseconds of the clock.
    int PumpFor(CAudioObjectRecord& r, int ms)
    {
        for (int t = 0; t < ms; t += 10) {
            sys::Sleep(10);
            if (const int code = r.ServiceRecording())
                return code;
        }
        return 0;
    }

    testsupport::TempDir dir;
    platform::ModalScript script { [](const std::string& f) { ADD_FAILURE() << f; } };
    sys::ManualClock clock;
    sys::ScopedClock useClock { &clock };
};

TEST_F(Pump, TakeIsSampleExactAndOnDiskEveryCycle)
{
    const std::vector<int16_t> input = Ramp(8000 * 6);
    wavfixture::Write(dir.file("input1.wav"), 8000, 1, 16, wavfixture::Bytes(input));
    CAudioObjectRecord r;
    Configure(r, "take.wav");
    ASSERT_EQ(r.OpenOutputFile(), 0);
    ASSERT_EQ(r.PrepareRecording(0), 0);
    EXPECT_EQ(CaptureBufferCount.load(), 32);
    EXPECT_EQ(RecordOpenFailed.load(), 0);
    ASSERT_EQ(PumpFor(r, 3000), 0);
    // What the pump wrote is already in the file, before any stop.
    const auto onDisk = std::filesystem::file_size(dir.file("take.wav"));
    EXPECT_GE(onDisk, 44u + 2u * 8000u * 28u / 10u);
    EXPECT_GT(LevelLeft[0].load(), 0);

    const int64_t frames = r.StopRecording();
    const std::vector<int16_t> got = testsupport::ReadSamples16(dir.file("take.wav"));
    ASSERT_EQ(static_cast<int64_t>(got.size()), frames);
    ASSERT_GT(frames, 8000 * 29 / 10);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), input.begin()));
}

TEST_F(Pump, EmptyTakeLeavesNoFile)
{
    CAudioObjectRecord r;
    Configure(r, "empty.wav");
    ASSERT_EQ(r.OpenOutputFile(), 0);
    ASSERT_EQ(r.PrepareRecording(0), 0);
    EXPECT_EQ(r.StopRecording(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.wav")));
    EXPECT_EQ(r.GetFileName(), "");
}

TEST_F(Pump, StallPastTheBuffersIsAnOverrun)
{
    wavfixture::Write(dir.file("input1.wav"), 8000, 1, 16, wavfixture::Bytes(Ramp(8000 * 10)));
    CAudioObjectRecord r;
    Configure(r, "overrun.wav");
    ASSERT_EQ(r.OpenOutputFile(), 0);
    ASSERT_EQ(r.PrepareRecording(0), 0);
    ASSERT_EQ(PumpFor(r, 200), 0);
    clock.Advance(32 * 93 + 200);
    EXPECT_EQ(r.ServiceRecording(), QL_DROPPED_SAMPLES);
    EXPECT_GT(r.StopRecording(), 0); // what came before stays
}

TEST_F(Pump, ASecondPreparationKeepsTheCaptureOfTheSameFormat)
{
    CAudioObjectRecord r;
    Configure(r, "twice.wav");
    ASSERT_EQ(r.PrepareRecording(0), 0);
    AudioObject* const capture = r.GetCaptureStream();
    ASSERT_NE(capture, nullptr);
    ASSERT_EQ(r.PrepareRecording(0), 0);
    EXPECT_EQ(r.GetCaptureStream(), capture);
    EXPECT_EQ(r.IsInputOpen(), 1);
    // Another capture rate needs a capture of its own.
    r.SetCaptureRate(11025.0f);
    ASSERT_EQ(r.PrepareRecording(0), 0);
    ASSERT_NE(r.GetCaptureStream(), nullptr);
    EXPECT_EQ(AudioObjectGetRate(r.GetCaptureStream()), 11025.0f);
    r.CloseRecordInput();
}

// A 100 Hz tone captured at 32000 Hz in blocks of one pump cycle each and
// written at 8000 Hz: every written sample continues the tone (a sine obeys
// y[n-1] + y[n+1] = 2 cos(w) y[n]); a resampler that started afresh at a
// block, or lost or repeated a sample there, breaks it.
TEST_F(Pump, ThirtyTwoKilohertzIntoEightHasNoSeamsBetweenBlocks)
{
    constexpr double kFreq = 100.0, kAmp = 12000.0;
    std::vector<int16_t> tone(32000 * 4);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(std::lround(kAmp * std::sin(2 * M_PI * kFreq * double(i) / 32000.0)));
    wavfixture::Write(dir.file("input1.wav"), 32000, 1, 16, wavfixture::Bytes(tone));
    CAudioObjectRecord r;
    Configure(r, "eight.wav", 32000.0f, 8000.0f);
    ASSERT_EQ(r.OpenOutputFile(), 0);
    ASSERT_EQ(r.PrepareRecording(0), 0);
    ASSERT_EQ(PumpFor(r, 3000), 0); // about 300 blocks of 320 samples
    const int64_t frames = r.StopRecording();
    const std::vector<int16_t> got = testsupport::ReadSamples16(dir.file("eight.wav"));
    ASSERT_EQ(static_cast<int64_t>(got.size()), frames);
    EXPECT_NEAR(static_cast<double>(frames), 8000 * 3.0, 8000 * 0.1);
    const double twoCos = 2 * std::cos(2 * M_PI * kFreq / 8000.0);
    double worst = 0;
    size_t worstAt = 0;
    // The resampler's own start-up and the fade of its flush at the stop
    // are left out.
    for (size_t n = 64; n + 16 < got.size(); ++n) {
        const double residual = std::abs(got[n - 1] + got[n + 1] - twoCos * got[n]);
        if (residual > worst) {
            worst = residual;
            worstAt = n;
        }
    }
    // A repeated or lost sample leaves about 2 pi f / 8000 of the amplitude.
    EXPECT_LT(worst, kAmp * 0.01) << "at frame " << worstAt << " of " << got.size();
}

namespace {

// A loud, changing input the VoiceBoost stages work hard on: a 440 Hz tone
// whose level steps every quarter second.
std::vector<int16_t> Speechlike(int rate, double seconds)
{
    std::vector<int16_t> v(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < v.size(); ++i) {
        const double level = (i / (rate / 4)) % 2 ? 30000.0 : 3000.0;
        v[i] = static_cast<int16_t>(level * std::sin(2 * M_PI * 440.0 * double(i) / rate));
    }
    return v;
}

// The VoiceBoost settings of the test, restored afterwards.
class ScopedVoiceBoost {
public:
    ScopedVoiceBoost() : m_saved(LiveVoiceBoost.Snapshot()) { LiveVoiceBoost.SetFactoryDefaults(); }
    ~ScopedVoiceBoost() { LiveVoiceBoost.CopyFrom(m_saved); }
    void Limiters(float down, float up)
    {
        VoiceBoostValues v = LiveVoiceBoost.Snapshot();
        v.m_limiterDown = down;
        v.m_limiterUp = up;
        LiveVoiceBoost.CopyFrom(v);
    }

private:
    VoiceBoostValues m_saved;
};

} // namespace

// Recorders pumped in the same cycles each keep their own chain: two cards
// with the same input write the same file as one card alone; a second take
// starts the chain afresh (levels included) and writes the first take again;
// and the stop gives up what the chain still held, so a take with VoiceBoost
// is as long as one without.
TEST_F(Pump, VoiceBoostStatesArePerRecorderAndPerTake)
{
    ScopedVoiceBoost voiceBoost;
    const auto input = wavfixture::Bytes(Speechlike(8000, 6));
    wavfixture::Write(dir.file("input1.wav"), 8000, 1, 16, input);
    wavfixture::Write(dir.file("input2.wav"), 8000, 1, 16, input);

    auto take = [&](const std::string& name, int voiceBoostOn, std::vector<CAudioObjectRecord*> with) {
        CAudioObjectRecord r;
        Configure(r, name);
        std::vector<CAudioObjectRecord*> all { &r };
        all.insert(all.end(), with.begin(), with.end());
        for (size_t i = 0; i < all.size(); ++i) {
            all[i]->SetSoundInID(static_cast<int>(i));
            EXPECT_EQ(all[i]->OpenOutputFile(), 0);
            EXPECT_EQ(all[i]->PrepareRecording(voiceBoostOn), 0);
        }
        for (int t = 0; t < 2000; t += 10) {
            sys::Sleep(10);
            for (CAudioObjectRecord* each : all)
                EXPECT_EQ(each->ServiceRecording(), 0);
        }
        for (CAudioObjectRecord* each : all) {
            EXPECT_GT(each->StopRecording(), 0);
            each->CloseRecordInput();
        }
        return testsupport::ReadSamples16(dir.file(name));
    };

    const auto alone = take("alone.wav", 1, {});
    CAudioObjectRecord second;
    Configure(second, "second.wav");
    const auto first = take("first.wav", 1, { &second });
    EXPECT_EQ(first, alone) << "the first card of two";
    EXPECT_EQ(testsupport::ReadSamples16(dir.file("second.wav")), alone) << "the second card of two";

    CAudioObjectRecord again;
    Configure(again, "take1.wav");
    auto takeOn = [&](CAudioObjectRecord& r, const std::string& name) {
        r.SetFileName(dir.file(name));
        EXPECT_EQ(r.OpenOutputFile(), 0);
        EXPECT_EQ(r.PrepareRecording(1), 0);
        EXPECT_EQ(PumpFor(r, 2000), 0);
        EXPECT_GT(r.StopRecording(), 0);
        r.CloseRecordInput();
        return testsupport::ReadSamples16(dir.file(name));
    };
    const auto take1 = takeOn(again, "take1.wav");
    EXPECT_EQ(takeOn(again, "take2.wav"), take1) << "the second take starts as the first did";
    EXPECT_EQ(take1, alone);

    const auto plain = take("plain.wav", 0, {});
    EXPECT_EQ(alone.size(), plain.size()) << "the chain's tail is written at the stop";
    EXPECT_NE(alone, plain) << "VoiceBoost changed the sound";
}

// The limiter of the recording chain is the one for raising the rate when
// the file's rate is above the capture's, else the one for lowering it:
// changing the other one changes nothing in the file.
TEST_F(Pump, TheLimiterFollowsTheRateChange)
{
    ScopedVoiceBoost voiceBoost;
    struct Case {
        const char* what;
        float captureRate, fileRate;
        bool upUsed;
    };
    const Case cases[] = { { "raised", 8000.0f, 16000.0f, true }, { "lowered", 16000.0f, 8000.0f, false },
        { "kept", 8000.0f, 8000.0f, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wavfixture::Write(dir.file("input1.wav"), static_cast<int>(c.captureRate), 1, 16,
            wavfixture::Bytes(Speechlike(static_cast<int>(c.captureRate), 4)));
        auto take = [&](float down, float up) {
            voiceBoost.Limiters(down, up);
            CAudioObjectRecord r;
            Configure(r, "limited.wav", c.captureRate, c.fileRate);
            EXPECT_EQ(r.OpenOutputFile(), 0);
            EXPECT_EQ(r.PrepareRecording(1), 0);
            EXPECT_EQ(PumpFor(r, 1500), 0);
            r.StopRecording();
            r.CloseRecordInput();
            return testsupport::ReadSamples16(dir.file("limited.wav"));
        };
        const auto base = take(0.8f, 0.9f);
        ASSERT_FALSE(base.empty());
        EXPECT_EQ(take(c.upUsed ? 0.2f : 0.8f, c.upUsed ? 0.9f : 0.2f), base) << "the unused limiter changed";
        EXPECT_NE(take(c.upUsed ? 0.8f : 0.2f, c.upUsed ? 0.2f : 0.9f), base) << "the used limiter did nothing";
    }
}

// A take on an existing MP3 recording, opened for update and sought to its
// end as a record start does, goes after what the recording holds: the first
// take's sound stays as it was and the second's follows it.
TEST_F(Pump, ATakeOnAnMp3RecordingFollowsItsEnd)
{
    wavfixture::Write(dir.file("input1.wav"), 22050, 1, 16, wavfixture::Bytes(Speechlike(22050, 6)));
    CAudioObjectRecord r;
    Configure(r, "take.mp3", 22050.0f, 22050.0f);
    r.SetFileType(QL_FORMAT_MP3);
    r.SetMp3Bitrate(48000);
    ASSERT_EQ(r.OpenOutputFile(), 0);
    ASSERT_EQ(r.PrepareRecording(0), 0);
    ASSERT_EQ(PumpFor(r, 1000), 0);
    ASSERT_GT(r.StopRecording(), 0);
    r.CloseFile();
    r.CloseRecordInput(); // as Stop leaves it
    const auto first = testsupport::ReadText(dir.file("take.mp3"));
    ASSERT_GT(first.size(), 1000u);

    ASSERT_NE(r.OpenRawFile(0), nullptr);
    ASSERT_EQ(r.OpenOutputFile(), 0);
    ASSERT_EQ(r.SeekToEnd(), 0);
    ASSERT_EQ(r.PrepareRecording(0), 0);
    ASSERT_EQ(PumpFor(r, 1000), 0);
    ASSERT_GT(r.StopRecording(), 0);
    r.CloseFile();
    r.CloseRecordInput();
    const auto both = testsupport::ReadText(dir.file("take.mp3"));
    ASSERT_GT(both.size(), first.size() * 3 / 2);
    // The file's first frame counts its frames and changes with them; what
    // follows it is the first take's sound.
    constexpr size_t kPastTheCountingFrame = 400;
    const auto differ = std::mismatch(first.begin() + kPastTheCountingFrame, first.end(),
        both.begin() + kPastTheCountingFrame);
    EXPECT_TRUE(differ.first == first.end()) << "the first take is kept; it differs at byte "
                                             << differ.first - first.begin() << " of " << first.size();
}

} // namespace
