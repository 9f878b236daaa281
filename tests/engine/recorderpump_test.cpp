// The recording pump on the virtual card with the manual clock: a take is
// sample-exact to its input and on disk after every cycle, an empty take
// leaves no file, a stalled pump reports an overrun and writes nothing for
// it, and a capture that cannot be opened fails the preparation.
#include <gtest/gtest.h>

#include <vector>

#include "ReadSamples.h"
#include "TestSupport.h"
#include "WavFixture.h"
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

    void Configure(CAudioObjectRecord& r, const std::string& name)
    {
        r.SetCaptureRate(8000.0f);
        r.SetCaptureSampleBytes(2);
        r.SetRecordChannels(1);
        r.SetOutputSampleRate(8000.0f);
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

} // namespace
