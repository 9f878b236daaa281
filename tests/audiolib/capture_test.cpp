// Capture streams: buffer sizing, reading right after the start, a known WAV
// captured sample-exact through the virtual card and through ALSA's file
// plugin, dropped samples only when samples were really lost, stop and start
// again, partly filled buffers, samples in the device's own coding, a device
// that breaks down, and a format the device refuses.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "audioTranslate/capture_win32.h"
#include "audioTranslate/sndxioInternal.h"
#include "platform/sound/VirtualCard.h"
#include "platform/sys/Clock.h"
#include "AlsaTestConfig.h"
#include "WavFixture.h"

namespace {

constexpr int kMapper = 100000;

// Stereo 16-bit frames that carry their own index: left the low 16 bits,
// right the high bits.
std::vector<int16_t> IndexedFrames(int64_t frames)
{
    std::vector<int16_t> s(2 * frames);
    for (int64_t i = 0; i < frames; ++i) {
        s[2 * i] = static_cast<int16_t>(i & 0xFFFF);
        s[2 * i + 1] = static_cast<int16_t>(i >> 16);
    }
    return s;
}

void WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate, int channels)
{
    wavfixture::Write(path, rate, channels, 16, wavfixture::Bytes(samples));
}

// One poll of the recording worker: reads 4096 samples at a time until the
// collected block runs out. Appends the samples (as 16-bit values) and returns
// the last code.
int Poll(AudioObject* stream, std::vector<int16_t>& into)
{
    int32_t buffer[4096];
    for (;;) {
        int64_t got = 0;
        const int code = AudioObjectRead(stream, buffer, 4096, &got);
        for (int64_t i = 0; i < got; ++i)
            into.push_back(static_cast<int16_t>(buffer[i] >> 16));
        if (code != QL_SUCCESS || got < 4096)
            return code;
    }
}

AudioObjectFormat Stereo16(float rate)
{
    return AudioObjectFormat { rate, 2, QL_STYLE_SIGNED, 2 };
}

class CaptureVirtual : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv(sound::kVirtualCardVariable, dir.path().c_str(), 1);
        AudioObjectCaptureSetBuffers(0.25f, 16);
    }
    void TearDown() override
    {
        AudioObjectFree(stream);
        unsetenv(sound::kVirtualCardVariable);
        AudioObjectCaptureSetBuffers(0.25f, 16);
    }
    // Opens and starts a capture of `input1.wav` (device 0) at 16 kHz stereo,
    // where a 0.25 s buffer is exactly 16000 bytes.
    void Start(int64_t frames)
    {
        source = IndexedFrames(frames);
        WriteWav(dir.file("input1.wav"), source, 16000, 2);
        const AudioObjectFormat f = Stereo16(16000.0f);
        stream = AudioObjectOpenCapture(&f, 0);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(AudioObjectGetError(stream), 0);
        ASSERT_EQ(AudioObjectStartCapture(stream), 0);
    }
    // Polls every 10 ms of the clock for `ms` milliseconds.
    void PollFor(int ms, std::vector<int16_t>& into)
    {
        for (int t = 0; t < ms; t += 10) {
            sys::Sleep(10);
            ASSERT_EQ(Poll(stream, into), QL_SUCCESS);
        }
    }

    testsupport::TempDir dir;
    sys::ManualClock clock;
    sys::ScopedClock useClock { &clock };
    std::vector<int16_t> source;
    AudioObject* stream = nullptr;
};

} // namespace

TEST_F(CaptureVirtual, BufferSizesAndTheMinimumBuffering)
{
    AudioObjectCaptureSetBuffers(0.093f, 32);
    AudioObjectFormat f = Stereo16(44100.0f);
    stream = AudioObjectOpenCapture(&f, kMapper);
    ASSERT_EQ(AudioObjectGetError(stream), 0);
    EXPECT_EQ(stream->device->bufferBytes, 16384u); // 16405 bytes cut to whole 128s
    EXPECT_EQ(stream->device->bufferCount, 32);

    AudioObjectCaptureSetBuffers(0.01f, 16);
    AudioObject* small = AudioObjectOpenCapture(&f, kMapper);
    EXPECT_EQ(AudioObjectGetError(small), QL_CALLER_ERROR);
    AudioObjectFree(small);

    AudioObjectCaptureSetBuffers(0.25f, 100);
    EXPECT_EQ(AudioObjectCaptureGetBufferCount(), 80);
}

TEST_F(CaptureVirtual, AKnownWavIsCapturedSampleExact)
{
    Start(16000 * 10);
    std::vector<int16_t> got;
    // Before any buffer completed: nothing, and no error.
    ASSERT_EQ(Poll(stream, got), QL_SUCCESS);
    EXPECT_TRUE(got.empty());
    PollFor(250, got);
    EXPECT_EQ(AudioObjectGetBufferCount(stream), 1);
    // Ten seconds go round the 4-second ring more than twice.
    PollFor(9750, got);
    ASSERT_EQ(got.size(), source.size());
    EXPECT_TRUE(got == source);
}

TEST_F(CaptureVirtual, EveryBufferDoneIsNotALoss)
{
    Start(16000 * 10);
    std::vector<int16_t> got;
    clock.Advance(4000); // exactly the sixteen buffers
    ASSERT_EQ(Poll(stream, got), QL_SUCCESS);
    EXPECT_EQ(AudioObjectGetBufferCount(stream), 16);
    PollFor(1000, got);
    ASSERT_EQ(got.size(), 2u * 16000 * 5);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), source.begin()));
}

TEST_F(CaptureVirtual, AReaderThatStallsGetsDroppedSamplesThenTheRecordedOnes)
{
    Start(16000 * 10);
    std::vector<int16_t> got;
    PollFor(500, got);
    // Five seconds without a read: the sixteen buffers fill, the rest is lost.
    clock.Advance(5000);
    int32_t buffer[4096];
    int64_t n = -1;
    EXPECT_EQ(AudioObjectRead(stream, buffer, 4096, &n), QL_DROPPED_SAMPLES);
    EXPECT_EQ(n, 0);
    EXPECT_STREQ(AudioObjectGetErrorText(stream), "Dropped samples");
    // What comes next was recorded after the buffers were free again.
    std::vector<int16_t> after;
    PollFor(1000, after);
    ASSERT_EQ(got.size(), 2u * 8000);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), source.begin()));
    ASSERT_EQ(after.size(), 2u * 16000);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), source.begin() + 2 * 88000));
}

TEST_F(CaptureVirtual, StopAndStartAgainGoesOnWithTheSource)
{
    Start(16000 * 10);
    std::vector<int16_t> got;
    PollFor(500, got);
    EXPECT_EQ(AudioObjectStop(stream), 0);
    int32_t buffer[16];
    int64_t n = 0;
    EXPECT_EQ(AudioObjectRead(stream, buffer, 16, &n), QL_CALLER_ERROR);
    EXPECT_EQ(AudioObjectStop(stream), QL_CALLER_ERROR);
    clock.Advance(700); // not recording
    ASSERT_EQ(AudioObjectStartCapture(stream), 0);
    EXPECT_EQ(AudioObjectStartCapture(stream), QL_CALLER_ERROR);
    PollFor(500, got);
    ASSERT_EQ(got.size(), 2u * 16000);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), source.begin()));
}

TEST_F(CaptureVirtual, APartlyFilledBufferGivesOnlyWhatWasRecorded)
{
    Start(16000 * 10);
    clock.Advance(100);
    // The device hands back the buffer it was filling, 0.1 s of its 0.25 s.
    ASSERT_EQ(stream->device->waveIn->Stop(), sound::Result::Ok);
    std::vector<int16_t> got;
    ASSERT_EQ(Poll(stream, got), QL_SUCCESS);
    ASSERT_EQ(got.size(), 2u * 1600);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), source.begin()));
}

TEST_F(CaptureVirtual, SamplesComeInTheDevicesCodingWhateverStyleTheStreamAsked)
{
    // The device records 8-bit linear samples unsigned and 16-bit ones signed;
    // the recorder opens its captures with the unsigned style at any width.
    struct Case {
        int bytes, style;
    } cases[] = {
        { 2, QL_STYLE_UNSIGNED },
        { 2, QL_STYLE_SIGNED },
        { 1, QL_STYLE_UNSIGNED },
        { 1, QL_STYLE_SIGNED },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, style " << c.style);
        std::vector<uint8_t> stored(2 * 8000);
        for (size_t i = 0; i < stored.size(); ++i)
            stored[i] = static_cast<uint8_t>(i * 37 + i / 256);
        wavfixture::Write(dir.file("input1.wav"), 8000, 1, 8 * c.bytes, stored);
        const AudioObjectFormat f { 8000.0f, static_cast<int16_t>(c.bytes), c.style, 1 };
        AudioObject* capture = AudioObjectOpenCapture(&f, 0);
        ASSERT_EQ(AudioObjectGetError(capture), 0);
        ASSERT_EQ(AudioObjectStartCapture(capture), 0);
        clock.Advance(1000);
        std::vector<int32_t> got(stored.size());
        int64_t n = 0;
        ASSERT_EQ(AudioObjectRead(capture, got.data(), got.size(), &n), 0);
        ASSERT_GT(n, 0);
        for (int64_t i = 0; i < n; ++i) {
            const int32_t expected = c.bytes == 1
                ? static_cast<int32_t>(static_cast<uint32_t>(stored[i] ^ 0x80) << 24)
                : static_cast<int32_t>(static_cast<uint32_t>(stored[2 * i] | stored[2 * i + 1] << 8) << 16);
            ASSERT_EQ(got[i], expected) << "sample " << i;
        }
        AudioObjectFree(capture);
    }
}

namespace {

// A capture device that breaks down when told to: like a sound card that is
// unplugged, it hands back every queued buffer with what it holds and then
// refuses buffers.
class BreakingInput : public sound::InputDevice {
public:
    explicit BreakingInput(std::unique_ptr<sound::InputDevice> inner)
        : m_inner(std::move(inner))
    {
    }
    void Break()
    {
        m_inner->Reset();
        m_broken = true;
    }
    void Poll() override { m_inner->Poll(); }
    sound::Result AddBuffer(sound::WaveBuffer* b) override
    {
        return m_broken ? sound::Result::Failed : m_inner->AddBuffer(b);
    }
    sound::Result Start() override { return m_inner->Start(); }
    sound::Result Stop() override { return m_inner->Stop(); }
    sound::Result Reset() override { return m_inner->Reset(); }
    sound::Result Close() override { return m_inner->Close(); }
    bool TakeLost() override { return m_inner->TakeLost(); }

private:
    std::unique_ptr<sound::InputDevice> m_inner;
    bool m_broken = false;
};

} // namespace

TEST_F(CaptureVirtual, ADeviceThatBreaksDownHandsOutWhatItRecordedThenReportsIt)
{
    Start(16000 * 10);
    auto* device = new BreakingInput(std::move(stream->device->waveIn));
    stream->device->waveIn.reset(device);
    std::vector<int16_t> got;
    PollFor(500, got);
    // A buffer and a fifth of the next are recorded, then the card goes.
    clock.Advance(300);
    device->Break();
    ASSERT_EQ(Poll(stream, got), QL_SUCCESS);
    ASSERT_EQ(got.size(), 2u * 16000 * 8 / 10);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), source.begin()));
    int32_t buffer[16];
    for (int i = 0; i < 2; ++i) {
        int64_t n = -1;
        EXPECT_EQ(AudioObjectRead(stream, buffer, 16, &n), QL_FILE_IO_ERROR);
        EXPECT_EQ(n, 0);
    }
    // A new start finds the device still broken.
    ASSERT_EQ(AudioObjectStop(stream), 0);
    EXPECT_EQ(AudioObjectStartCapture(stream), QL_HARDWARE_ERROR);
}

TEST_F(CaptureVirtual, AFormatTheDeviceRefusesGives37)
{
    WriteWav(dir.file("input1.wav"), IndexedFrames(100), 8000, 2);
    const AudioObjectFormat mono { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    stream = AudioObjectOpenCapture(&mono, 0);
    EXPECT_EQ(AudioObjectGetError(stream), QL_FORMAT_NOT_SUPPORTED_BY_DEVICE);
    EXPECT_EQ(AudioObjectStartCapture(stream), QL_CALLER_ERROR);
    AudioObject* none = AudioObjectOpenCapture(&mono, 50); // no such device
    EXPECT_EQ(AudioObjectGetError(none), QL_CALLER_ERROR);
    AudioObjectFree(none);
}

TEST(CaptureAlsa, AKnownWavIsCapturedSampleExactThroughTheFilePlugin)
{
    alsatest::Install();
    sys::ScopedClock fastPolls(nullptr, 1);
    AudioObjectCaptureSetBuffers(0.25f, 16);
    const std::vector<int16_t> source = IndexedFrames(8000 * 10);
    testsupport::WriteFileBytes(alsatest::CaptureSourceFile(),
        std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(source.data()),
            reinterpret_cast<const uint8_t*>(source.data() + source.size())));
    const int card = alsatest::DeviceNumber(sound::ListInputDevices(), alsatest::kCaptureDevice);
    ASSERT_GE(card, 0);
    const AudioObjectFormat f = Stereo16(8000.0f);
    AudioObject* stream = AudioObjectOpenCapture(&f, card);
    ASSERT_EQ(AudioObjectGetError(stream), 0);
    ASSERT_EQ(AudioObjectStartCapture(stream), 0);
    std::vector<int16_t> got;
    // The file plugin records as fast as it is read; the driver waits for free
    // buffers rather than throwing samples away.
    for (int polls = 0; got.size() < source.size() && polls < 5000; ++polls) {
        ASSERT_EQ(Poll(stream, got), QL_SUCCESS);
        sys::Sleep(sys::PollPeriodMs());
    }
    ASSERT_GE(got.size(), source.size());
    got.resize(source.size());
    EXPECT_TRUE(got == source);
    EXPECT_EQ(AudioObjectStop(stream), 0);
    AudioObjectFree(stream);
}
