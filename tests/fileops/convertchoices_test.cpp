// The Convert command's and the MP3 dialogs' choices without windows: the
// source texts, the channel-pair lines of a six-file recording, the output
// format of each radio, the codec index and the proposed names.
#include <gtest/gtest.h>

#include "fileops/export/ConvertChoices.h"

namespace {

using namespace convertchoices;

// Rates that have a text of their own are shown in kHz, others as plain Hz. The two functions
// differ here: 8000 gives "8.0 kHz." for MP3 input, and 48000 falls back to "48000 Hz.". Sizes,
// channel counts and types outside the known ones give a question mark or "unknown".
TEST(ConvertChoices, SourceTexts)
{
    EXPECT_EQ(DescribeSourceFormat(44100, 2, 2, 2), "44.1 kHz., 16-bit, stereo, WAV file.");
    EXPECT_EQ(DescribeSourceFormat(22050, 1, 1, 256), "22.05 kHz., 8-bit, mono, MP3 file.");
    EXPECT_EQ(DescribeSourceFormat(11025, 3, 4, 9), "11025 Hz., ?-bit, ?-channel, unknown file.");
    EXPECT_EQ(DescribeMp3Input(8000, 2, 1), "8.0 kHz., 16-bit, mono");
    EXPECT_EQ(DescribeMp3Input(48000, 2, 2), "48000 Hz., 16-bit, stereo");
}

TEST(ConvertChoices, ChannelPairsOfASixFileRecording)
{
    EXPECT_EQ(ChannelPairLines(6), (std::vector<std::string> { "Stereo", "Channels 1-2", "Channels 3-4",
                                       "Channels 5-6", "Channels 7-8", "Channels 9-10" }));
    EXPECT_EQ(ChannelPairLines(1), std::vector<std::string> { "Stereo" });
    // Six files end at "Channels 9-10", two channels more per file; nine files would reach 15-16
    // by that count, but the list stops at 11-12.
    EXPECT_EQ(ChannelPairLines(9).back(), "Channels 11-12");
    EXPECT_TRUE(ChannelPairListEnabled(0, 6));
    EXPECT_FALSE(ChannelPairListEnabled(1, 6));
    EXPECT_FALSE(ChannelPairListEnabled(0, 2));
}

TEST(ConvertChoices, OutputFormatAndCodec)
{
    // Left and right both give one channel, just as mono does, so only monoMix tells the three
    // apart: 0, 1 and 2.
    struct Case {
        int radio, channels, mix;
    } cases[] = { { CONVERT_MONO, 1, 0 }, { CONVERT_STEREO, 2, 0 }, { CONVERT_LEFT, 1, 1 }, { CONVERT_RIGHT, 1, 2 } };
    for (const Case& c : cases) {
        const ConvertOutput o = OutputForRadio(c.radio);
        EXPECT_EQ(o.rate, 22050);
        EXPECT_EQ(o.bytesPerSample, 2);
        EXPECT_EQ(o.channels, c.channels);
        EXPECT_EQ(o.monoMix, c.mix);
    }
    EXPECT_EQ(CodecIndex(8000), 0);
    EXPECT_EQ(CodecIndex(22050), 1);
    EXPECT_EQ(CodecIndex(44100), 2);
}

// A name without an extension is kept. One whose extension is already the wanted one gets "Copy",
// so the proposal is not the source itself; another extension is replaced, and it may be given
// with or without its dot. SameBaseName compares neither folder nor extension.
TEST(ConvertChoices, ProposedNames)
{
    EXPECT_EQ(ConvertDefaultName("/rec/Hearing.wav"), "/rec/Hearing_converted");
    EXPECT_EQ(OutputDefaultName("/rec/Hearing_converted", "wav"), "/rec/Hearing_converted");
    EXPECT_EQ(OutputDefaultName("/rec/Hearing.wav", "wav"), "/rec/HearingCopy.wav");
    EXPECT_EQ(OutputDefaultName("/rec/Hearing.wav", ".mp3"), "/rec/Hearing.mp3");
    EXPECT_TRUE(SameBaseName("/out/Hearing.mp3", "/rec/Hearing.wav"));
    EXPECT_FALSE(SameBaseName("/out/Hearing_converted.wav", "/rec/Hearing.wav"));
}

} // namespace
