// The playback device: buffer sizes, conversion and routing, sample-exact
// playback of every source format through the virtual card and through ALSA's
// file plugin, the end of data and the completion routine, following a growing
// file, ranges, reset and restart, a lengthening playback routine, closing
// while playing, and a device that breaks down.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "TestSupport.h"
#include "audioTranslate/play_win32.h"
#include "audioTranslate/sndxioInternal.h"
#include "platform/sound/VirtualCard.h"
#include "platform/sys/Clock.h"
#include "AlsaTestConfig.h"
#include "WavFixture.h"

namespace {

constexpr int kMapper = 100000;

struct SourceFormat {
    const char* name;
    int bytes;
    int style;
};

// Every stored form the playback path converts.
const SourceFormat kFormats[] = {
    { "u8", 1, QL_STYLE_UNSIGNED },
    { "s8", 1, QL_STYLE_SIGNED },
    { "ulaw", 1, QL_STYLE_ULAW },
    { "alaw", 1, QL_STYLE_ALAW },
    { "s16", 2, QL_STYLE_SIGNED },
    { "u16", 2, QL_STYLE_UNSIGNED },
    { "s24", 3, QL_STYLE_SIGNED },
    { "s32", 4, QL_STYLE_SIGNED },
};

// The bytes the device must receive for the stored bytes of a source: 8-bit
// linear unsigned, 16-bit signed, 24-bit reduced to its top 16 bits, G.711
// codes and 32-bit words as they are.
std::vector<uint8_t> DeviceBytes(const SourceFormat& f, const std::vector<uint8_t>& stored)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < stored.size(); i += f.bytes) {
        if (f.bytes == 1)
            out.push_back(f.style == QL_STYLE_SIGNED ? stored[i] ^ 0x80 : stored[i]);
        else if (f.bytes == 2)
            out.insert(out.end(),
                { stored[i],
                    static_cast<uint8_t>(stored[i + 1] ^ (f.style == QL_STYLE_UNSIGNED ? 0x80 : 0)) });
        else if (f.bytes == 3)
            out.insert(out.end(), { stored[i + 1], stored[i + 2] });
        else
            out.insert(out.end(), stored.begin() + i, stored.begin() + i + 4);
    }
    return out;
}

// Stored samples spread over the whole range; G.711 codes are drawn from those
// that survive the device's decode-and-recode unchanged.
std::vector<uint8_t> StoredBytes(const SourceFormat& f, int64_t samples, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> codes;
    for (int c = 0; c < 256; ++c) {
        const int16_t linear
            = f.style == QL_STYLE_ULAW ? AudioObjectUlawToLinear(c) : AudioObjectAlawToLinear(c);
        const uint8_t back = f.style == QL_STYLE_ULAW ? AudioObjectLinearToUlaw(linear + 8)
                                                      : AudioObjectLinearToAlaw(linear + 8);
        if (back == c)
            codes.push_back(static_cast<uint8_t>(c));
    }
    std::vector<uint8_t> b(samples * f.bytes);
    for (auto& x : b)
        x = f.bytes == 1 && f.style >= QL_STYLE_ULAW ? codes[random() % codes.size()]
                                                     : static_cast<uint8_t>(random());
    return b;
}

// A WAV file of 3-byte samples (memory streams hold 1, 2 or 4 bytes only).
std::string Write24BitWav(const std::string& path, const std::vector<uint8_t>& stored, int rate, int channels)
{
    wavfixture::Write(path, rate, channels, 24, stored);
    return path;
}

// A source stream holding the stored bytes (which must outlive it).
AudioObject* MakeSource(
    const SourceFormat& f, std::vector<uint8_t>& stored, int rate, int channels, const std::string& folder)
{
    AudioObjectFormat format { static_cast<float>(rate), static_cast<int16_t>(f.bytes), f.style, channels };
    const int64_t frames = static_cast<int64_t>(stored.size()) / f.bytes / channels;
    if (f.bytes == 3)
        return AudioObjectOpenFile(Write24BitWav(folder + "/source24.wav", stored, rate, channels).c_str());
    return AudioObjectNewMemRead(&format, stored.data(), frames);
}

// The data of a WAV file the virtual card wrote.
std::vector<uint8_t> WavData(const std::filesystem::path& path)
{
    auto bytes = testsupport::ReadFileBytes(path);
    if (bytes.size() < 44)
        return {};
    const uint32_t size = bytes[40] | bytes[41] << 8 | bytes[42] << 16 | bytes[43] << 24;
    return std::vector<uint8_t>(
        bytes.begin() + 44, bytes.begin() + 44 + std::min<size_t>(size, bytes.size() - 44));
}

// Polls the device as the playback worker does until it reports the end;
// the refill's last result.
int PlayOut(AudioObjectPlayDevice* device, int maxPolls = 100000)
{
    for (int i = 0; i < maxPolls; ++i) {
        int64_t read = 0;
        const int code = AudioObjectPlayRefill(device, &read);
        if (code != QL_SUCCESS)
            return code;
        sys::Sleep(sys::PollPeriodMs());
    }
    return -1;
}

// Plays ten seconds of stereo in every source format on `card` and compares
// what the device received with what it must receive.
void PlayEveryFormat(
    int card, int rate, const std::string& folder, const std::function<std::vector<uint8_t>()>& played)
{
    const int channels = 2;
    for (const SourceFormat& f : kFormats) {
        SCOPED_TRACE(f.name);
        std::vector<uint8_t> stored = StoredBytes(f, int64_t(rate) * channels * 10, rate);
        AudioObject* source = MakeSource(f, stored, rate, channels, folder);
        ASSERT_EQ(AudioObjectGetError(source), 0);
        AudioObjectPlayDevice* device = nullptr;
        ASSERT_EQ(AudioObjectPlayOpen(&device, AudioObjectGetFormat(source), nullptr, nullptr, card), 0);
        int64_t queued = 0;
        ASSERT_EQ(AudioObjectPlayAll(device, source, &queued), 0);
        EXPECT_EQ(PlayOut(device), QL_END_OF_FILE);
        ASSERT_EQ(AudioObjectPlayClose(device), 0);
        EXPECT_TRUE(played() == DeviceBytes(f, stored));
        AudioObjectFree(source);
    }
}

class PlayVirtual : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv(sound::kVirtualCardVariable, dir.path().c_str(), 1);
        AudioObjectPlaySetBufferCount(16);
        AudioObjectPlaySetBufferMs(250);
    }
    void TearDown() override { unsetenv(sound::kVirtualCardVariable); }
    std::filesystem::path Output() { return sound::virtualcard::OutputFile(dir.path(), 0); }

    testsupport::TempDir dir;
    sys::ManualClock clock;
    sys::ScopedClock useClock { &clock };
};

} // namespace

TEST(PlayDevice, BufferSizesFollowTheFormatAndSettings)
{
    sys::ManualClock clock;
    sys::ScopedClock useClock(&clock);
    testsupport::TempDir dir;
    setenv(sound::kVirtualCardVariable, dir.path().c_str(), 1);
    AudioObjectPlaySetBufferCount(1);
    EXPECT_EQ(AudioObjectPlayGetBufferCount(), 2);
    AudioObjectPlaySetBufferCount(40);
    EXPECT_EQ(AudioObjectPlayGetBufferCount(), 16);
    AudioObjectPlaySetBufferMs(250);
    AudioObjectFormat stereo16 { 44100.0f, 2, QL_STYLE_SIGNED, 2 };
    AudioObjectPlayDevice* device = nullptr;
    ASSERT_EQ(AudioObjectPlayOpen(&device, &stereo16, nullptr, nullptr, kMapper), 0);
    EXPECT_EQ(device->dataBytes, 176128u);
    EXPECT_EQ(device->samplesPerBuffer, 22016);
    std::vector<int16_t> silence(2 * 44100 * 3);
    AudioObject* source = AudioObjectNewMemRead(&stereo16, silence.data(), 44100 * 3);
    int64_t queued = 0;
    ASSERT_EQ(AudioObjectPlayAll(device, source, &queued), 0);
    EXPECT_EQ(queued, 16 * 11008); // each prefill buffer reads half a buffer
    int64_t read = 0;
    clock.Advance(250);
    EXPECT_EQ(AudioObjectPlayRefill(device, &read), 0);
    EXPECT_EQ(read, 11008);
    EXPECT_EQ(AudioObjectPlayClose(device), 0);
    AudioObjectFree(source);

    // A 24-bit source opens the device at 16 bits.
    AudioObjectFormat stereo24 { 44100.0f, 3, QL_STYLE_SIGNED, 2 };
    ASSERT_EQ(AudioObjectPlayOpen(&device, &stereo24, nullptr, nullptr, kMapper), 0);
    EXPECT_EQ(device->waveFormat.bitsPerSample, 16);
    EXPECT_TRUE(device->flag24to16);
    EXPECT_EQ(AudioObjectPlayClose(device), 0);
    unsetenv(sound::kVirtualCardVariable);
}

TEST(PlayDevice, ConversionAndRouting)
{
    struct Case {
        int bytes, style, channels, routing;
        std::vector<int32_t> in;
        std::vector<uint8_t> out;
    } cases[] = {
        { 1, QL_STYLE_UNSIGNED, 1, 0, { 0x7F000000, int32_t(0x80000000) }, { 0xFF, 0x00 } },
        { 1, QL_STYLE_SIGNED, 1, 0, { 0x7F000000, int32_t(0x80000000) }, { 0xFF, 0x00 } },
        { 1, QL_STYLE_ULAW, 1, 0, { 0x7FFFFFFF, 0 }, { 0x80, 0xFE } }, // top16 + 8 is coded
        { 2, QL_STYLE_SIGNED, 1, 0, { 0x12345678 }, { 0x34, 0x12 } },
        { 2, QL_STYLE_UNSIGNED, 1, 0, { int32_t(0x80000000) }, { 0x00, 0x80 } },
        { 3, QL_STYLE_SIGNED, 1, 0, { 0x12345600 }, { 0x34, 0x12 } },
        { 4, QL_STYLE_SIGNED, 1, 0, { 0x12345678 }, { 0x78, 0x56, 0x34, 0x12 } },
        { 2, QL_STYLE_ULAW, 1, 0, { 0x12345678 }, { 0, 0 } }, // nothing to convert
        // Left and right routing of a stereo source; a mono source plays as it is.
        { 2, QL_STYLE_SIGNED, 2, QL_ROUTE_LEFT, { 0x11110000, 0x22220000 }, { 0x11, 0x11, 0x11, 0x11 } },
        { 2, QL_STYLE_SIGNED, 2, QL_ROUTE_RIGHT, { 0x11110000, 0x22220000 }, { 0x22, 0x22, 0x22, 0x22 } },
        { 1, QL_STYLE_UNSIGNED, 2, QL_ROUTE_BOTH, { 0x11000000, 0x22000000 }, { 0x91, 0xA2 } },
        { 2, QL_STYLE_SIGNED, 1, QL_ROUTE_LEFT, { 0x11110000, 0x22220000 }, { 0x11, 0x11, 0x22, 0x22 } },
        { 4, QL_STYLE_SIGNED, 2, QL_ROUTE_LEFT, { 0x11111111, 0x22222222 },
            { 0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22 } },
    };
    for (const Case& c : cases) {
        AudioObjectFormat f { 8000.0f, static_cast<int16_t>(c.bytes), c.style, c.channels };
        AudioObject* source = AudioObjectNewMemRead(&f, nullptr, 1);
        source->playRouting = c.routing;
        std::vector<uint8_t> out(c.out.size(), 0);
        EXPECT_EQ(
            AudioObjectPlayConvertSamples(source, c.in.data(), out.data(), c.in.size(), c.bytes == 3), 0);
        EXPECT_EQ(out, c.out) << c.bytes << " bytes, style " << c.style << ", routing " << c.routing;
        AudioObjectFree(source);
    }
    AudioObjectFormat f { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    AudioObject* source = AudioObjectNewMemRead(&f, nullptr, 1);
    source->format->bytesPerSample = 5;
    int32_t in = 0;
    uint8_t out[8];
    EXPECT_EQ(AudioObjectPlayConvertSamples(source, &in, out, 1, 0), QL_INTERNAL_ERROR);
    EXPECT_EQ(AudioObjectGetError(source), QL_INTERNAL_ERROR);
    AudioObjectFree(source);
}

TEST_F(PlayVirtual, TenSecondsArriveSampleExactInEveryFormat)
{
    PlayEveryFormat(0, 22050, dir.path(), [&] { return WavData(Output()); });
}

TEST_F(PlayVirtual, EndOfDataComesOnlyAfterTheQueuedBuffersPlayed)
{
    // 1.5 s of 8 kHz mono: less than the sixteen prefill buffers hold.
    AudioObjectFormat f { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    std::vector<int16_t> samples(12000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i);
    AudioObject* source = AudioObjectNewMemRead(&f, samples.data(), 12000);
    AudioObjectPlayDevice* device = nullptr;
    ASSERT_EQ(AudioObjectPlayOpen(&device, &f, nullptr, nullptr, 0), 0);
    const uint64_t started = clock.NowMs();
    int64_t queued = 0;
    ASSERT_EQ(AudioObjectPlayAll(device, source, &queued), 0);
    EXPECT_EQ(queued, 12000);
    EXPECT_EQ(device->startTime, static_cast<uint32_t>(started));
    EXPECT_EQ(PlayOut(device), QL_END_OF_FILE);
    EXPECT_GE(clock.NowMs() - started, 1500u);
    EXPECT_LT(clock.NowMs() - started, 1520u);
    // It keeps saying so.
    int64_t read = 0;
    EXPECT_EQ(AudioObjectPlayRefill(device, &read), QL_END_OF_FILE);
    ASSERT_EQ(AudioObjectPlayClose(device), 0);
    auto data = WavData(Output());
    EXPECT_EQ(data.size(), 24000u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), reinterpret_cast<const uint8_t*>(samples.data())));
    AudioObjectFree(source);
}

TEST_F(PlayVirtual, RangesAreClampedToTheSource)
{
    AudioObjectFormat f { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    std::vector<int16_t> samples(80040); // 10.005 s
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i);
    AudioObject* source = AudioObjectNewMemRead(&f, samples.data(), samples.size());
    AudioObjectPlayDevice* device = nullptr;
    ASSERT_EQ(AudioObjectPlayOpen(&device, &f, nullptr, nullptr, 0), 0);
    int64_t queued = -1, read = 0;
    // From 10.0 s less than 0.01 s is left: nothing plays.
    ASSERT_EQ(AudioObjectPlayRange(device, source, &queued, 10.0f, 5.0f), 0);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(AudioObjectPlayRefill(device, &read), QL_END_OF_FILE);

    // From 2.5 s for 1 s (a negative start counts as 0, a long duration as the rest).
    ASSERT_EQ(AudioObjectPlayRange(device, source, &queued, 2.5f, 1.0f), 0);
    EXPECT_EQ(device->endSamples, 8000);
    EXPECT_EQ(PlayOut(device), QL_END_OF_FILE);
    ASSERT_EQ(AudioObjectPlayClose(device), 0);
    auto data = WavData(Output());
    ASSERT_GE(data.size(), 16000u);
    EXPECT_EQ(data[0] | data[1] << 8, 20000);
    EXPECT_EQ(data[15998] | data[15999] << 8, 27999);

    ASSERT_EQ(AudioObjectPlayOpen(&device, &f, nullptr, nullptr, 0), 0);
    ASSERT_EQ(AudioObjectPlayRange(device, source, &queued, -3.0f, 100.0f), 0);
    EXPECT_EQ(device->endSamples, 80040);
    EXPECT_EQ(AudioObjectPlayClose(device), 0);
    AudioObjectFree(source);
}

TEST_F(PlayVirtual, ARangeEndsAtItsLastFrame)
{
    // 5 s of 44.1 kHz stereo whose frames count up; each range must arrive
    // exactly, from its first frame to its last, whatever the buffer sizes.
    const int rate = 44100;
    AudioObjectFormat f { float(rate), 2, QL_STYLE_SIGNED, 2 };
    std::vector<int16_t> samples(2 * 5 * rate);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i / 2 % 30000 + (i % 2) * 1000);
    struct Case {
        float start, duration;
        int bufferCount;
    };
    const Case cases[] = {
        { 1.5f, 2.0f, 16 }, // the prefill holds it all
        { 1.5f, 2.0f, 2 }, // refills bring most of it
        { 0.25f, 0.75f, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.start << " s for " << c.duration << " s, " << c.bufferCount << " buffers");
        AudioObjectPlaySetBufferCount(c.bufferCount);
        AudioObject* source = AudioObjectNewMemRead(&f, samples.data(), samples.size() / 2);
        AudioObjectPlayDevice* device = nullptr;
        ASSERT_EQ(AudioObjectPlayOpen(&device, &f, nullptr, nullptr, 0), 0);
        int64_t queued = 0;
        ASSERT_EQ(AudioObjectPlayRange(device, source, &queued, c.start, c.duration), 0);
        EXPECT_EQ(PlayOut(device), QL_END_OF_FILE);
        ASSERT_EQ(AudioObjectPlayClose(device), 0);
        const size_t first = static_cast<size_t>(c.start * rate) * 2;
        const size_t frames = static_cast<size_t>(c.duration * rate);
        auto data = WavData(Output());
        ASSERT_EQ(data.size(), frames * 4);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), reinterpret_cast<const uint8_t*>(&samples[first])));
        AudioObjectFree(source);
    }
}

// A range that reaches the end of the source plays its very last frame, even
// where the float seconds of the range fall a hair short of it.
TEST_F(PlayVirtual, ARangeToTheEndPlaysTheLastFrame)
{
    struct Case {
        int64_t frames;
        float start;
        size_t expected;
    };
    const Case cases[] = {
        { 1448685, 60.0f, 125685 }, // 65.7 s from 60.0 s
        { 66151, 0.0f, 66151 }, // the whole file
    };
    AudioObjectFormat f { 22050.0f, 2, QL_STYLE_SIGNED, 1 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        std::vector<int16_t> samples(static_cast<size_t>(c.frames));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(i % 30000 + 1);
        AudioObject* source = AudioObjectNewMemRead(&f, samples.data(), samples.size());
        AudioObjectPlayDevice* device = nullptr;
        ASSERT_EQ(AudioObjectPlayOpen(&device, &f, nullptr, nullptr, 0), 0);
        int64_t queued = 0;
        ASSERT_EQ(AudioObjectPlayRange(device, source, &queued, c.start, AudioObjectGetDuration(source)), 0);
        EXPECT_EQ(PlayOut(device), QL_END_OF_FILE);
        ASSERT_EQ(AudioObjectPlayClose(device), 0);
        const auto data = WavData(Output());
        ASSERT_EQ(data.size(), c.expected * 2);
        const size_t first = samples.size() - c.expected;
        EXPECT_TRUE(std::equal(data.begin(), data.end(), reinterpret_cast<const uint8_t*>(&samples[first])));
        AudioObjectFree(source);
    }
}

TEST_F(PlayVirtual, ResetStopsAndARestartRefillsOneBufferAtATime)
{
    AudioObjectFormat f { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    std::vector<int16_t> samples(8000 * 8);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i);
    AudioObject* source = AudioObjectNewMemRead(&f, samples.data(), samples.size());
    AudioObjectPlayDevice* device = nullptr;
    ASSERT_EQ(AudioObjectPlayOpen(&device, &f, nullptr, nullptr, 0), 0);
    int64_t queued = 0, read = 0;
    ASSERT_EQ(AudioObjectPlayAll(device, source, &queued), 0);
    clock.Advance(300);
    ASSERT_EQ(AudioObjectPlayReset(device), 0);
    EXPECT_FALSE(device->started);
    // 0.3 s played: 2400 samples, and no more after the reset.
    clock.Advance(1000);
    ASSERT_EQ(AudioObjectPlayRange(device, source, &queued, 4.0f, 4.0f), 0);
    EXPECT_EQ(queued, 896); // one refill of (1984 / 256) * 128 samples
    EXPECT_TRUE(device->started);
    EXPECT_EQ(AudioObjectPlayRefill(device, &read), 0);
    EXPECT_EQ(read, 896);
    // Closing while it plays resets the device and closes it.
    clock.Advance(50);
    EXPECT_EQ(AudioObjectPlayClose(device), 0);
    auto data = WavData(Output());
    ASSERT_EQ(data.size(), 2 * (2400 + 400));
    EXPECT_EQ(data[2 * 2399] | data[2 * 2399 + 1] << 8, 2399);
    EXPECT_EQ(data[2 * 2400] | data[2 * 2400 + 1] << 8, 32000);
    EXPECT_EQ(AudioObjectPlayReset(nullptr), QL_INTERNAL_ERROR);
    EXPECT_EQ(AudioObjectPlayRefill(nullptr, &read), QL_CALLER_ERROR);
    AudioObjectFree(source);
}

namespace {

struct Completions {
    AudioObjectPlayDevice* device = nullptr;
    int calls = 0;
    int code = 0;
};

void Completed(AudioObjectPlayDevice* device, int code, void* userData)
{
    auto* seen = static_cast<Completions*>(userData);
    seen->device = device;
    seen->code = code;
    ++seen->calls;
}

} // namespace

TEST_F(PlayVirtual, ACompletionRoutineHearsOfTheEndInsteadOfTheCaller)
{
    AudioObjectFormat f { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    std::vector<int16_t> samples(4000);
    AudioObject* source = AudioObjectNewMemRead(&f, samples.data(), samples.size());
    Completions seen;
    AudioObjectPlayDevice* device = nullptr;
    ASSERT_EQ(AudioObjectPlayOpen(&device, &f, Completed, &seen, 0), 0);
    int64_t queued = 0, read = 0;
    // An empty range ends at once.
    ASSERT_EQ(AudioObjectPlayRange(device, source, &queued, 0.5f, 0.0f), 0);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.device, device);
    EXPECT_EQ(seen.code, QL_END_OF_FILE);
    // Half a second: the routine is called once it has played, and the
    // refills go on answering 0.
    ASSERT_EQ(AudioObjectPlayAll(device, source, &queued), 0);
    for (int t = 0; t < 490; t += 10) {
        ASSERT_EQ(AudioObjectPlayRefill(device, &read), 0);
        clock.Advance(10);
    }
    EXPECT_EQ(seen.calls, 1);
    clock.Advance(10);
    ASSERT_EQ(AudioObjectPlayRefill(device, &read), 0);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(AudioObjectPlayClose(device), 0);
    AudioObjectFree(source);
}

TEST_F(PlayVirtual, FollowingAGrowingFilePlaysWhatIsAddedLater)
{
    // A recording still being written: its header says no samples yet.
    const std::string path = dir.file("growing.wav");
    wavfixture::Write(path, 8000, 1, 16, {});
    AudioObject* source = AudioObjectOpenFile(path.c_str());
    ASSERT_EQ(AudioObjectGetError(source), 0);
    AudioObjectSetStopAtEnd(source, 0);
    AudioObjectPlayDevice* device = nullptr;
    ASSERT_EQ(AudioObjectPlayOpen(&device, AudioObjectGetFormat(source), nullptr, nullptr, 0), 0);
    int64_t queued = 0, read = 0;
    ASSERT_EQ(AudioObjectPlayAll(device, source, &queued), 0);
    std::vector<int16_t> written;
    for (int batch = 0; batch < 2; ++batch) {
        std::vector<int16_t> more(3000);
        for (size_t i = 0; i < more.size(); ++i)
            more[i] = static_cast<int16_t>(written.size() + i + 1);
        written.insert(written.end(), more.begin(), more.end());
        FILE* file = std::fopen(path.c_str(), "ab");
        ASSERT_NE(file, nullptr);
        std::fwrite(more.data(), 2, more.size(), file);
        std::fclose(file);
        // What was added is read at once, a refill at a time, without
        // waiting for the buffers still playing; then there is nothing yet,
        // which is no end while the file is followed.
        for (int64_t expected : { 896, 896, 896, 312 }) {
            ASSERT_EQ(AudioObjectPlayRefill(device, &read), 0);
            EXPECT_EQ(read, expected);
        }
        for (int t = 0; t < 1000; t += 10) {
            ASSERT_EQ(AudioObjectPlayRefill(device, &read), QL_END_OF_FILE);
            clock.Advance(10);
        }
    }
    ASSERT_EQ(AudioObjectPlayClose(device), 0);
    auto data = WavData(Output());
    ASSERT_EQ(data.size(), 2 * written.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), reinterpret_cast<const uint8_t*>(written.data())));
    AudioObjectFree(source);
}

namespace {

// Slows playback to a quarter of its speed on the first buffers and to a
// fifth on refills: every sample is repeated, the most the device promises.
int g_prefillsLeft = 0;
int Stretch(AudioObject*, int32_t* samples, int64_t count, int64_t* outCount)
{
    const int factor = g_prefillsLeft-- > 0 ? 4 : 5;
    for (int64_t i = count - 1; i >= 0; --i)
        for (int k = 0; k < factor; ++k)
            samples[i * factor + k] = samples[i];
    *outCount = count * factor;
    return 0;
}

} // namespace

TEST_F(PlayVirtual, APlaybackRoutineMayLengthenEveryBlock)
{
    AudioObjectPlaySetBufferCount(2);
    AudioObjectFormat f { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    std::vector<int16_t> samples(8000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i);
    AudioObject* source = AudioObjectNewMemRead(&f, samples.data(), samples.size());
    AudioObjectPlayDevice* device = nullptr;
    ASSERT_EQ(AudioObjectPlayOpen(&device, &f, nullptr, nullptr, 0), 0);
    AudioObjectPlaySetCallback(device, Stretch);
    g_prefillsLeft = 2;
    int64_t queued = 0;
    ASSERT_EQ(AudioObjectPlayAll(device, source, &queued), 0);
    EXPECT_EQ(queued, 1984);
    EXPECT_EQ(PlayOut(device), QL_END_OF_FILE);
    ASSERT_EQ(AudioObjectPlayClose(device), 0);
    auto data = WavData(Output());
    ASSERT_EQ(data.size(), 2u * (1984 * 4 + 6016 * 5));
    const size_t at = 1984 * 4 + 1234 * 5 + 3; // a sample of the refills
    EXPECT_EQ(data[2 * at] | data[2 * at + 1] << 8, 1984 + 1234);
    AudioObjectFree(source);
}

namespace {

int Twice(AudioObject*, int32_t* samples, int64_t count, int64_t* outCount)
{
    // Each (mono) sample played twice: half speed.
    for (int64_t i = count - 1; i >= 0; --i)
        samples[2 * i] = samples[2 * i + 1] = samples[i];
    *outCount = count * 2;
    return 0;
}

} // namespace

// The heard time is the source's time at the frame the card plays, seconds
// behind the read position while the buffers are queued, and slowed down with
// the playback routine.
TEST_F(PlayVirtual, TheHeardTimeIsTheFrameBeingPlayedNotTheLastQueued)
{
    AudioObjectFormat f { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    std::vector<int16_t> samples(8000 * 20);
    AudioObject* source = AudioObjectNewMemRead(&f, samples.data(), samples.size());
    struct Case {
        const char* name;
        AudioObjectPlayCallback routine;
        double rate; // source seconds per second heard
    };
    for (const Case& c : { Case { "plain", nullptr, 1.0 }, Case { "half speed", Twice, 0.5 } }) {
        SCOPED_TRACE(c.name);
        AudioObjectPlayDevice* device = nullptr;
        ASSERT_EQ(AudioObjectPlayOpen(&device, &f, nullptr, nullptr, 0), 0);
        AudioObjectPlaySetCallback(device, c.routine);
        double heard = -1;
        EXPECT_EQ(AudioObjectPlayHeardSeconds(device, &heard), QL_CALLER_ERROR) << "nothing written yet";
        int64_t queued = 0, read = 0;
        ASSERT_EQ(AudioObjectPlayRange(device, source, &queued, 2.0f, 15.0f), 0);
        ASSERT_EQ(AudioObjectPlayHeardSeconds(device, &heard), 0);
        EXPECT_NEAR(heard, 2.0, 1e-3);
        // Sixteen buffers of 992 frames are queued ahead: the read position is
        // two seconds on, the card is not.
        EXPECT_NEAR(AudioObjectGetPosition(source), 2.0 + 16 * 992 / 8000.0, 1e-3);
        for (int ms = 0; ms < 3000; ms += 10) {
            clock.Advance(10);
            ASSERT_EQ(AudioObjectPlayRefill(device, &read), 0);
        }
        ASSERT_EQ(AudioObjectPlayHeardSeconds(device, &heard), 0);
        EXPECT_NEAR(heard, 2.0 + 3.0 * c.rate, 2e-3);
        // A reset starts the count again from where the range restarts.
        ASSERT_EQ(AudioObjectPlayReset(device), 0);
        EXPECT_EQ(AudioObjectPlayHeardSeconds(device, &heard), QL_CALLER_ERROR);
        ASSERT_EQ(AudioObjectPlayRange(device, source, &queued, 9.0f, 5.0f), 0);
        clock.Advance(40);
        ASSERT_EQ(AudioObjectPlayHeardSeconds(device, &heard), 0);
        EXPECT_NEAR(heard, 9.0 + 0.04 * c.rate, 2e-3);
        ASSERT_EQ(AudioObjectPlayClose(device), 0);
    }
    AudioObjectFree(source);
}

TEST_F(PlayVirtual, ADeviceThatBreaksDownStopsPlaybackWith11)
{
    // The output file cannot grow past 20000 bytes: the device fails after
    // about 1.24 s of playback, whether the source still had to be read (20 s)
    // or had all gone to the device at the start (1.5 s: the end must not be
    // reported as a good one).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = 20000;
    AudioObjectFormat f { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    for (size_t frames : { 8000 * 20, 12000 }) {
        SCOPED_TRACE(frames);
        std::vector<int16_t> samples(frames);
        AudioObject* source = AudioObjectNewMemRead(&f, samples.data(), samples.size());
        AudioObjectPlayDevice* device = nullptr;
        ASSERT_EQ(AudioObjectPlayOpen(&device, &f, nullptr, nullptr, 0), 0);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        int64_t queued = 0;
        ASSERT_EQ(AudioObjectPlayAll(device, source, &queued), 0);
        EXPECT_EQ(PlayOut(device), QL_HARDWARE_ERROR);
        EXPECT_FALSE(device->started);
        int64_t read = 0;
        EXPECT_EQ(AudioObjectPlayRefill(device, &read), QL_HARDWARE_ERROR);
        EXPECT_EQ(AudioObjectPlayClose(device), 0);
        setrlimit(RLIMIT_FSIZE, &previous);
        // Played in 10 ms steps of 160 bytes: every step that fitted is kept
        // and the file says so.
        EXPECT_EQ(WavData(Output()).size(), 19840u);
        AudioObjectFree(source);
    }
}

TEST_F(PlayVirtual, OpenReportsWhatTheDeviceRefuses)
{
    AudioObjectPlayDevice* device = nullptr;
    AudioObjectFormat twoByteUlaw { 8000.0f, 2, QL_STYLE_ULAW, 1 };
    EXPECT_EQ(AudioObjectPlayOpen(&device, &twoByteUlaw, nullptr, nullptr, 0), QL_CALLER_ERROR);
    AudioObjectFormat f { 8000.0f, 2, QL_STYLE_SIGNED, 1 };
    EXPECT_EQ(AudioObjectPlayOpen(&device, &f, nullptr, nullptr, 7), QL_CALLER_ERROR); // no such card
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(AudioObjectPlayRange(nullptr, nullptr, nullptr, 0, 1), QL_NULL_POINTER);
}

TEST(PlayAlsa, TenSecondsArriveSampleExactThroughTheFilePlugin)
{
    alsatest::Install();
    sys::ScopedClock fastPolls(nullptr, 1);
    AudioObjectPlaySetBufferCount(16);
    AudioObjectPlaySetBufferMs(250);
    const int card = alsatest::DeviceNumber(sound::ListOutputDevices(), alsatest::kPlayDevice);
    ASSERT_GE(card, 0);
    testsupport::TempDir dir;
    PlayEveryFormat(
        card, 44100, dir.path(), [] { return testsupport::ReadFileBytes(alsatest::PlayedFile()); });
}
