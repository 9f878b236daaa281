// The virtual sound card under a manual clock: playback writes exactly what was
// played, capture delivers the file's samples in order, loses samples only when
// it has nowhere to put them, and stop, reset and close behave as the polled
// device model requires. Also the device names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <numeric>

#include "TestSupport.h"
#include "platform/sound/VirtualCard.h"
#include "platform/sound/WaveDevice.h"
#include "platform/sys/Clock.h"
#include "WavFixture.h"

using namespace sound;
using testsupport::TempDir;

namespace {

class VirtualCardTest : public ::testing::Test {
protected:
    void SetUp() override { setenv(kVirtualCardVariable, dir.path().c_str(), 1); }
    void TearDown() override { unsetenv(kVirtualCardVariable); }

    // The data bytes of a WAV file this card wrote (a 44-byte header).
    std::vector<uint8_t> DataOf(const std::string& path)
    {
        auto bytes = testsupport::ReadFileBytes(path);
        EXPECT_GE(bytes.size(), 44u);
        uint32_t size = bytes[40] | bytes[41] << 8 | bytes[42] << 16 | bytes[43] << 24;
        EXPECT_EQ(bytes.size(), 44u + size + (size & 1));
        return std::vector<uint8_t>(bytes.begin() + 44, bytes.begin() + 44 + size);
    }

    // Writes a 16-bit mono WAV at 1000 Hz whose sample i is i.
    void WriteRamp(const std::string& path, int samples)
    {
        std::vector<int16_t> ramp(samples);
        std::iota(ramp.begin(), ramp.end(), 0);
        wavfixture::Write(path, 1000, 1, 16, wavfixture::Bytes(ramp));
    }

    TempDir dir;
    sys::ManualClock clock;
    sys::ScopedClock useClock { &clock };
};

struct Block {
    std::vector<uint8_t> bytes;
    WaveBuffer buffer;
    explicit Block(size_t n, uint8_t first = 0)
        : bytes(n)
    {
        std::iota(bytes.begin(), bytes.end(), first);
        buffer.data = bytes.data();
        buffer.length = static_cast<uint32_t>(n);
    }
};

uint16_t Sample(const WaveBuffer& b, size_t i)
{
    return static_cast<uint16_t>(b.data[2 * i] | b.data[2 * i + 1] << 8);
}

} // namespace

TEST(DeviceNames, CutToThirtyOneBytesWithoutSplittingCharacters)
{
    EXPECT_EQ(CutName("Speakers"), "Speakers");
    EXPECT_EQ(CutName(std::string(40, 'x')), std::string(31, 'x'));
    // "é" is two bytes; one starting at byte 30 would be split, so it goes.
    EXPECT_EQ(CutName(std::string(30, 'x') + "\xC3\xA9zz"), std::string(30, 'x'));
}

TEST(DeviceNames, DuplicatesGetTheirPositionAppended)
{
    struct {
        std::vector<std::string> in, out;
    } cases[] = {
        { { "N", "N", "N" }, { "N", "N(1)", "N(2)" } },
        { { "A", "B", "A", "B" }, { "A", "B", "A(2)", "B(3)" } },
        { { "N", "N(2)", "N" }, { "N", "N(2)", "N(2)(2)" } }, // compared as they stand at that moment
        { { "Only" }, { "Only" } },
    };
    for (auto& c : cases) {
        auto names = c.in;
        MakeNamesUnique(names);
        EXPECT_EQ(names, c.out);
    }
}

TEST_F(VirtualCardTest, ListsItsDevices)
{
    auto outs = ListOutputDevices();
    auto ins = ListInputDevices();
    ASSERT_EQ(outs.size(), size_t(virtualcard::kOutputDevices));
    ASSERT_EQ(ins.size(), size_t(virtualcard::kInputDevices));
    EXPECT_EQ(outs[0].name, "Virtual Output 1");
    EXPECT_EQ(ins[6].name, "Virtual Input 7");
    EXPECT_TRUE(ins[0].formats & StandardFormatBit(22050, 2, 16));
    EXPECT_TRUE(outs[0].formats & StandardFormatBit(44100, 2, 16));
}

TEST_F(VirtualCardTest, PlaybackMarksBuffersDoneInOrderAsTheClockPlaysThem)
{
    // 1000 Hz mono 16-bit: 2 bytes a millisecond.
    WaveFormat f = MakeWaveFormat(kTagPcm, 1, 1000, 16);
    std::unique_ptr<OutputDevice> dev;
    ASSERT_EQ(OutputDevice::Open(kDefaultDevice, f, false, dev), Result::Ok);
    Block a(20, 0), b(40, 20), c(10, 60);
    for (Block* x : { &a, &b, &c })
        ASSERT_EQ(dev->Write(&x->buffer), Result::Ok);
    clock.Advance(9);
    dev->Poll();
    EXPECT_FALSE(a.buffer.done);
    clock.Advance(1);
    dev->Poll();
    EXPECT_TRUE(a.buffer.done);
    EXPECT_FALSE(b.buffer.done);
    EXPECT_EQ(dev->Close(), Result::StillPlaying);
    clock.Advance(25);
    dev->Poll();
    EXPECT_TRUE(b.buffer.done);
    EXPECT_TRUE(c.buffer.done);
    // Idle time is not played: a later block starts when it is written.
    clock.Advance(100);
    Block d(4, 70);
    ASSERT_EQ(dev->Write(&d.buffer), Result::Ok);
    clock.Advance(2);
    dev->Poll();
    EXPECT_TRUE(d.buffer.done);
    ASSERT_EQ(dev->Close(), Result::Ok);
    std::vector<uint8_t> expected(74);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(DataOf(virtualcard::OutputFile(dir.path(), kDefaultDevice)), expected);
}

TEST_F(VirtualCardTest, ResetMarksEverythingDoneAndKeepsOnlyWhatWasPlayed)
{
    WaveFormat f = MakeWaveFormat(kTagPcm, 1, 1000, 16);
    std::unique_ptr<OutputDevice> dev;
    ASSERT_EQ(OutputDevice::Open(1, f, false, dev), Result::Ok);
    Block a(20, 0), b(20, 20);
    dev->Write(&a.buffer);
    dev->Write(&b.buffer);
    clock.Advance(3);
    EXPECT_EQ(dev->Reset(), Result::Ok);
    EXPECT_TRUE(a.buffer.done);
    EXPECT_TRUE(b.buffer.done);
    EXPECT_EQ(dev->Close(), Result::Ok);
    EXPECT_EQ(DataOf(virtualcard::OutputFile(dir.path(), 1)), std::vector<uint8_t>({ 0, 1, 2, 3, 4, 5 }));
}

TEST_F(VirtualCardTest, RefusesFormatsAndDevicesItDoesNotHave)
{
    EXPECT_EQ(OutputDevice::Query(0, MakeWaveFormat(kTagPcm, 2, 44100, 12), false), Result::BadFormat);
    EXPECT_EQ(OutputDevice::Query(0, MakeWaveFormat(kTagMuLaw, 1, 8000, 8), false), Result::Ok);
    EXPECT_EQ(OutputDevice::Query(virtualcard::kOutputDevices, MakeWaveFormat(kTagPcm, 1, 8000, 16), false),
        Result::NoDriver);
    // A capture device with a file takes only the file's format; the tone
    // takes any linear format.
    WriteRamp(dir.file("input1.wav"), 10);
    EXPECT_EQ(InputDevice::Query(0, MakeWaveFormat(kTagPcm, 1, 1000, 16)), Result::Ok);
    EXPECT_EQ(InputDevice::Query(0, MakeWaveFormat(kTagPcm, 2, 1000, 16)), Result::BadFormat);
    EXPECT_EQ(InputDevice::Query(1, MakeWaveFormat(kTagPcm, 2, 22050, 8)), Result::Ok);
    EXPECT_EQ(InputDevice::Query(1, MakeWaveFormat(kTagALaw, 1, 8000, 8)), Result::BadFormat);
}

TEST_F(VirtualCardTest, CaptureFillsBuffersInOrderWithTheFileSamples)
{
    WriteRamp(dir.file("input1.wav"), 100);
    std::unique_ptr<InputDevice> dev;
    ASSERT_EQ(InputDevice::Open(0, MakeWaveFormat(kTagPcm, 1, 1000, 16), dev), Result::Ok);
    Block a(20), b(21); // b holds 10 frames; its odd byte is never filled
    dev->AddBuffer(&a.buffer);
    dev->AddBuffer(&b.buffer);
    ASSERT_EQ(dev->Start(), Result::Ok);
    clock.Advance(15);
    dev->Poll();
    ASSERT_TRUE(a.buffer.done);
    EXPECT_EQ(a.buffer.bytesRecorded, 20u);
    EXPECT_FALSE(b.buffer.done);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(Sample(a.buffer, i), i);
    // Stop hands back the partly filled buffer with what it holds.
    ASSERT_EQ(dev->Stop(), Result::Ok);
    ASSERT_TRUE(b.buffer.done);
    EXPECT_EQ(b.buffer.bytesRecorded, 10u);
    EXPECT_EQ(Sample(b.buffer, 4), 14);
    EXPECT_FALSE(dev->TakeLost());
    EXPECT_EQ(dev->Close(), Result::Ok);
}

TEST_F(VirtualCardTest, SamplesAreLostOnlyWhenNoBufferIsFree)
{
    WriteRamp(dir.file("input1.wav"), 1000);
    std::unique_ptr<InputDevice> dev;
    ASSERT_EQ(InputDevice::Open(0, MakeWaveFormat(kTagPcm, 1, 1000, 16), dev), Result::Ok);
    Block a(20), b(20);
    dev->AddBuffer(&a.buffer);
    dev->AddBuffer(&b.buffer);
    dev->Start();
    // Exactly full: every buffer is done, yet nothing was lost.
    clock.Advance(20);
    dev->Poll();
    EXPECT_TRUE(a.buffer.done && b.buffer.done);
    EXPECT_FALSE(dev->TakeLost());
    // Three more milliseconds with nowhere to go are lost; the source went on.
    clock.Advance(3);
    EXPECT_TRUE(dev->TakeLost());
    EXPECT_FALSE(dev->TakeLost());
    dev->AddBuffer(&a.buffer);
    clock.Advance(10);
    dev->Poll();
    ASSERT_TRUE(a.buffer.done);
    EXPECT_EQ(Sample(a.buffer, 0), 23);
    // Reset hands back the queued buffers, empty or not.
    dev->AddBuffer(&a.buffer);
    dev->AddBuffer(&b.buffer);
    clock.Advance(2);
    ASSERT_EQ(dev->Reset(), Result::Ok);
    EXPECT_TRUE(a.buffer.done && b.buffer.done);
    EXPECT_EQ(a.buffer.bytesRecorded, 4u);
    EXPECT_EQ(b.buffer.bytesRecorded, 0u);
}

TEST_F(VirtualCardTest, WithoutAFileCaptureGivesATone)
{
    std::unique_ptr<InputDevice> dev;
    ASSERT_EQ(InputDevice::Open(2, MakeWaveFormat(kTagPcm, 2, 8000, 16), dev), Result::Ok);
    Block a(64);
    dev->AddBuffer(&a.buffer);
    dev->Start();
    clock.Advance(2);
    dev->Poll();
    ASSERT_TRUE(a.buffer.done);
    // 1 kHz at 8 kHz: frame 2 is the peak, a quarter of full scale, in both channels.
    auto s = [&](int i) { return static_cast<int16_t>(Sample(a.buffer, i)); };
    EXPECT_EQ(s(0), 0);
    EXPECT_NEAR(s(4), 8192, 1);
    EXPECT_EQ(s(4), s(5));
    EXPECT_NEAR(s(12), -8192, 1);
}

TEST(Clock, ManualClockMovesOnlyWhenSleptOrAdvanced)
{
    sys::ManualClock clock(500);
    {
        sys::ScopedClock use(&clock, 1);
        EXPECT_EQ(sys::NowMs(), 500u);
        EXPECT_EQ(sys::PollPeriodMs(), 1u);
        sys::Sleep(250);
        EXPECT_EQ(sys::NowMs(), 750u);
        clock.Advance(uint64_t(1) << 32);
        EXPECT_EQ(sys::TickCount(), 750u); // the 32-bit tick wraps
    }
    EXPECT_EQ(sys::PollPeriodMs(), 10u);
    uint64_t before = sys::NowMs();
    sys::Sleep(2);
    EXPECT_GE(sys::NowMs(), before + 2);
}
