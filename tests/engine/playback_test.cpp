// Playback through the recorder on the virtual card with a manual clock:
// sample-exact playback with processing off, the two speeds, the end of data,
// Play twice, restoring the position, the processing switch and the readback
// output's buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestSupport.h"
#include "audiolib/src/audioTranslate/play_win32.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "engine/voiceboost/InlineVoiceBoost.h"
#include "platform/sound/VirtualCard.h"
#include "platform/sys/Clock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "tests/platform/WavFixture.h"

namespace {

using testsupport::TempDir;

// Time moves only when a test advances the clock, so playback is repeatable and needs no real
// waiting. The card is a temporary folder, and what was played is read back from a file in it.
class Playback : public ::testing::Test {
protected:
    // The voice settings and the buffer sizes are globals shared by the whole process, so they are
    // set again before each test. Two buffers of 500 ms hold one second of sound, which the clock
    // steps in the tests rely on.
    void SetUp() override
    {
        setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
        LiveVoiceBoost.SetFactoryDefaults();
        PlayBufferCount = 2;
        PlayBufferMs = 500;
    }
    void TearDown() override
    {
        unsetenv(sound::kVirtualCardVariable);
        FreeInlineVoiceBoost();
        LiveVoiceBoost.SetFactoryDefaults();
    }

    // A WAV of `frames` frames of a ramp-like pattern; its data bytes.
    std::vector<uint8_t> Wav(const std::string& path, int bits, int channels, int64_t frames, int rate = 8000)
    {
        // Values run from -25000 to 24999 and neighbouring samples differ widely, so a shifted,
        // dropped or swapped sample breaks the comparison. For i = 1 the value is -17081, which
        // becomes 128 - 66 = 62 in 8 bits.
        std::vector<uint8_t> data;
        for (int64_t i = 0; i < frames * channels; ++i) {
            const int v = static_cast<int>((i * 7919) % 50000) - 25000;
            if (bits == 8)
                data.push_back(static_cast<uint8_t>(128 + v / 256));
            else
                testsupport::PutLE16(data, static_cast<uint16_t>(v));
        }
        wavfixture::Write(path, rate, channels, bits, data);
        return data;
    }

    // Plays to the end of data; returns the bytes the card received.
    std::vector<uint8_t> PlayToEnd(CAudioObjectRecord& rec)
    {
        EXPECT_EQ(rec.Play(), 0);
        int status = 0;
        // The limit allows 1000 seconds of simulated time, so playback that never ends fails the
        // test instead of hanging it. Steps of 100 ms stay well inside one 500 ms buffer.
        for (int i = 0; i < 10000 && status != QL_END_OF_FILE; ++i) {
            clock.Advance(100);
            status = rec.ServicePlayback();
            EXPECT_FALSE(PlaybackStatusStops(status)) << status;
        }
        EXPECT_EQ(status, QL_END_OF_FILE);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rec.ServicePlayback(), QL_END_OF_FILE); // the end repeats
        rec.StopPlaying();
        const std::vector<uint8_t> out = testsupport::ReadFileBytes(sound::virtualcard::OutputFile(card.path(), 0).string());
        // The first 44 bytes are the WAV header. A file with nothing beyond it gives an empty
        // result rather than an invalid range.
        return out.size() > 44 ? std::vector<uint8_t>(out.begin() + 44, out.end()) : std::vector<uint8_t>();
    }

    TempDir card, files;
    // The clock is declared before the object that installs its address, so it is destroyed after
    // it and the pointer stays valid throughout.
    sys::ManualClock clock;
    sys::ScopedClock useClock { &clock };
    // A message box that the script was not told to expect becomes a test failure.
    platform::ModalScript script { [](const std::string& f) { ADD_FAILURE() << f; } };
};

TEST_F(Playback, ProcessingOffPlaysSampleExact)
{
    for (int bits : { 8, 16 })
        for (int channels : { 1, 2 }) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << channels << " channels");
            const std::string path = files.file("in" + std::to_string(bits) + std::to_string(channels) + ".wav");
            const std::vector<uint8_t> data = Wav(path, bits, channels, 20000);
            CAudioObjectRecord rec;
            ASSERT_EQ(rec.OpenFile(path), 0);
            // Playback from the start begins at 0.001 s: frame 8.
            const size_t skipped = 8 * channels * bits / 8;
            // The skipped part is counted in bytes: 8 for 8-bit mono, 32 for 16-bit stereo.
            // Everything after it must match to the last byte.
            EXPECT_EQ(PlayToEnd(rec), std::vector<uint8_t>(data.begin() + skipped, data.end()));
        }
}

// A frame of 16-bit stereo takes 4 bytes, so the byte count is divided by 4. From 160000 frames,
// slow should give about 312000 and fast about 88000, each within one percent.
TEST_F(Playback, SpeedsChangeTheLengthByTheirFactor)
{
    const std::string path = files.file("speech.wav");
    const int64_t frames = 8000 * 20;
    Wav(path, 16, 2, frames);
    for (int mode : { VB_SPEED_SLOW, VB_SPEED_FAST }) {
        LiveVoiceBoost.m_speedMode = mode;
        const double factor = mode == VB_SPEED_SLOW ? 1.95 : 0.55;
        CAudioObjectRecord rec;
        ASSERT_EQ(rec.OpenFile(path), 0);
        const double played = static_cast<double>(PlayToEnd(rec).size()) / 4;
        EXPECT_NEAR(played / frames, factor, factor * 0.01) << mode;
    }
}

TEST_F(Playback, PlayTwiceAndRestoringThePosition)
{
    const std::string path = files.file("a.wav");
    Wav(path, 16, 1, 16000);
    CAudioObjectRecord rec;
    // Expected boxes must be scripted before the call that raises them, since Play shows the box
    // before it returns.
    script.Expect("Tamberlyn Error", "No file specified. Please open a file before attempting to play.", IDOK);
    EXPECT_EQ(rec.Play(), 1);
    ASSERT_EQ(rec.OpenFile(path), 0);
    // Restoring is switched on before Play, so that stopping can return to the frame where
    // playback began.
    rec.SetRestorePosition(1);
    ASSERT_EQ(rec.Play(), 0);
    EXPECT_EQ(rec.UpdateCurrentFrame() > 0, true);
    script.Expect("Tamberlyn Error", "Already playing!", IDOK);
    // The refused second Play must leave the first one running, which the next lines confirm.
    EXPECT_EQ(rec.Play(), 1);
    EXPECT_EQ(rec.IsPlaying(), 1);
    // 600 ms is longer than one buffer but shorter than both, so servicing finds sound still
    // queued and reports 0, not a stall.
    clock.Advance(600);
    EXPECT_EQ(rec.ServicePlayback(), 0);
    EXPECT_EQ(rec.StopPlaying(), 0);
    // Playback began at 0.001 s: frame 8.
    EXPECT_EQ(rec.GetCurrentFrame(), 8);
}

TEST_F(Playback, AStallIsReportedApartFromTheLibrarysCodes)
{
    const std::string path = files.file("a.wav");
    Wav(path, 16, 1, 80000);
    CAudioObjectRecord rec;
    ASSERT_EQ(rec.OpenFile(path), 0);
    ASSERT_EQ(rec.Play(), 0);
    // Three seconds pass without servicing, but only one second was queued, so the output runs
    // dry. The file lasts ten seconds, which rules out the end of data as the cause.
    clock.Advance(3000);
    EXPECT_EQ(rec.ServicePlayback(), CAudioObjectRecord::kPlaybackStalled);
    EXPECT_FALSE(PlaybackStatusStops(CAudioObjectRecord::kPlaybackStalled));
    EXPECT_TRUE(PlaybackStatusStops(QL_CALLER_ERROR));
    EXPECT_TRUE(PlaybackStatusStops(QL_HARDWARE_ERROR));
    rec.StopPlaying();
}

// A needless rebuild would throw away the state of the processing chain, so switching monitoring
// on when it is already on must leave the chain alone.
TEST_F(Playback, MonitoringTwiceRebuildsTheChainOnce)
{
    const std::string path = files.file("a.wav");
    Wav(path, 16, 2, 1000);
    CAudioObjectRecord rec;
    ASSERT_EQ(rec.OpenFile(path), 0);
    AudioObjectFormat f {};
    AudioObjectFormatSet(&f, 8000, 2, QL_STYLE_SIGNED, 2);
    AudioObject* stream = AudioObjectNewMemRead(&f, nullptr, 0);
    std::vector<int32_t> buffer(4 * 64);
    int64_t out = 0;
    rec.SetMonitoring(1);
    // Processing follows the switch each time, so that any rebuild it asked for is done before the
    // mark is set or read.
    InlineVoiceBoostProcess(stream, buffer.data(), 64, &out);
    // A rebuild copies the live values over the chain's own: a mark there
    // shows whether the second call rebuilt.
    InlineVoiceBoost.m_midFreq = 1.0f;
    rec.SetMonitoring(1);
    InlineVoiceBoostProcess(stream, buffer.data(), 64, &out);
    EXPECT_EQ(InlineVoiceBoost.m_midFreq.load(), 1.0f);
    // Off and on again is a real change: the chain is rebuilt and the live value replaces the mark
    // of 1.0.
    rec.SetMonitoring(0);
    rec.SetMonitoring(1);
    InlineVoiceBoostProcess(stream, buffer.data(), 64, &out);
    EXPECT_EQ(InlineVoiceBoost.m_midFreq.load(), LiveVoiceBoost.m_midFreq.load());
    AudioObjectFree(stream);
}

// Keeps the posted texts and returns at once, so a test can check that a message was handed over
// without anyone answering it.
struct PostedBoxes : IRecorderHost {
    std::vector<std::string> texts;
    void PostBox(const std::string&, const std::string& text, unsigned) override { texts.push_back(text); }
};

TEST_F(Playback, ReadbackUsesSixBuffersOf186Ms)
{
    const std::string path = files.file("a.wav");
    Wav(path, 16, 2, 1000);
    CAudioObjectRecord rec;
    PostedBoxes host;
    rec.SetHost(&host);
    ASSERT_EQ(rec.OpenFile(path), 0);
    EXPECT_EQ(rec.StartLiveOutput(), 0);
    // The live output sets its own buffering, 6 times 186 ms or 1116 ms in all, in place of the
    // two 500 ms buffers from SetUp.
    EXPECT_EQ(AudioObjectPlayGetBufferCount(), 6);
    EXPECT_EQ(AudioObjectPlayGetBufferMs(), 186);
    EXPECT_TRUE(host.texts.empty());

    // A card that is not there: the box is posted, never waited for.
    CAudioObjectRecord other;
    other.SetHost(&host);
    other.SetSoundOutID(77);
    ASSERT_EQ(other.OpenFile(path), 0);
    EXPECT_NE(other.StartLiveOutput(), 0);
    // Both recorders share the host, so exactly one text means that the failed start posted once
    // and the good one not at all. No box is scripted, so a modal one would fail the test.
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_NE(host.texts[0].find("opening specified sound card (77) for playback of this file."), std::string::npos);
}

} // namespace
