// The mixer controls over the virtual card and over ALSA's test devices:
// numbered names, the three Init forms and their result bits, the general
// and playback lines, record-source selection, swallowed errors, the format
// check's fallback order, and that nothing but the Set calls and the
// selection writes to the mixers.
#include <gtest/gtest.h>

#include "engine/mixer/CMixerControls.h"
#include "MixerRigs.h"

using namespace mixertest;

// Devices with the same description can only be told apart by a suffix on their listed name. The
// test finds the first plain name and a later numbered one, then looks the numbered name up again
// and expects the same index back.
TEST(MixerControlsAlsa, EqualDeviceNamesAreNumberedAndFoundByName)
{
    AlsaRig rig;
    CMixerControls mc;
    mc.Init(0, 0);
    // Listed names hold at most the first 31 characters of the description, so the lookup has to
    // use the cut form.
    const std::string cut = std::string(alsatest::kDescription).substr(0, 31);
    const int first = mc.GetSoundInIDFromName(cut);
    ASSERT_GE(first, 0);
    int second = -1;
    // The number in brackets is the device's own index, not a count of duplicates: a repeat at
    // index 4 must be listed as the cut name followed by "(4)". If there are several repeats, the
    // loop keeps the last.
    for (int i = first + 1; i < mc.GetNumInputDevs(); ++i)
        if (std::string(mc.GetSoundInName(i)) == cut + "(" + std::to_string(i) + ")")
            second = i;
    ASSERT_GT(second, first);
    EXPECT_EQ(mc.GetSoundInIDFromName(cut + "(" + std::to_string(second) + ")"), second);
    EXPECT_GE(mc.GetMixerIDFromName(cut), 0);
    // 999 is the answer for an unknown mixer name, while an unknown sound device falls back to
    // index 0 in Init.
    EXPECT_EQ(mc.GetMixerIDFromName("no such mixer"), 999);
    EXPECT_EQ(mc.GetSoundInName(mc.GetNumInputDevs()), nullptr);
}

// The controls of both test devices are dumped as text before anything is opened, and each later
// dump must match that text exactly. Any stray write by Init, by the enumeration or by the format
// check would show up as a difference.
TEST(MixerControlsAlsa, InitTouchesNoValueAndSelectionChangesOnlyTheList)
{
    AlsaRig rig;
    AlsaRig::Ctl play(alsatest::kPlayDevice), capture(alsatest::kCaptureDevice);
    const std::string before = play.Dump() + capture.Dump();
    const std::string n = rig.DeviceName(alsatest::kPlayDevice);
    CMixerControls mc;
    // The same name serves as input and output here. A result of 0 means that both lookups
    // succeeded.
    EXPECT_EQ(mc.Init(n, n, 0x10, 0), 0);
    EXPECT_EQ(mc.SoundInName, n);
    ASSERT_NE(mc.pPlaybackLine, nullptr);
    EXPECT_TRUE(mc.PlaybackVolumeAvailable());
    int count = 0, controls = 0;
    EXPECT_EQ(mc.GetRecordSourceCount(count, controls), 1);
    EXPECT_EQ(count, 3);
    std::string name;
    // The return value is the source's type code and the name comes back through the argument. The
    // number passed in is a position in the list, and position 0 is "Line" on this device.
    EXPECT_EQ(mc.GetRecordSourceName(0, name), static_cast<int>(sound::kSrcLine));
    EXPECT_EQ(name, "Line");
    mc.IsOutputSupported(1, 2, 44100, 16, 0);
    mc.SelectRecordSourceByName("Line"); // already selected
    EXPECT_EQ(play.Dump() + capture.Dump(), before);
    // Writing back the value just read must be lossless. A rounding error in the volume
    // conversion, in either direction, would alter the dump.
    mc.SetPlaybackVolume(mc.GetPlaybackVolume()); // the value read
    EXPECT_EQ(play.Dump() + capture.Dump(), before);

    // SelectRecordSource takes a source code, not a list position: 0 picks "Mic" although position
    // 0 in the list is "Line".
    EXPECT_EQ(mc.SelectRecordSource(0), 1);
    EXPECT_EQ(mc.RecordSourceName, "Mic");
    EXPECT_EQ(play.GetEnum("Capture Source"), 1u);
    // Putting the enum back by hand and comparing again proves that the selection changed this one
    // control and nothing else.
    play.SetEnum("Capture Source", 0);
    EXPECT_EQ(play.Dump() + capture.Dump(), before);
    mc.FreeMixLines();
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own rig and
// may rewrite or delete state files freely.
class MixerControlsVirtual : public ::testing::Test {
protected:
    VirtualRig rig;
};

// The result is a bit mask: 1 for an output name that was not found, 2 for an input name. A
// missing name falls back to device 0, so "nowhere" with "Virtual Output 2" gives 2, input 0 and
// output 1.
TEST_F(MixerControlsVirtual, InitByNamesGivesItsBits)
{
    struct Case {
        const char* in;
        const char* out;
        int result, inID, outID;
    };
    const Case cases[] = {
        { "Virtual Input 3", "Virtual Output 2", 0, 2, 1 },
        { "nowhere", "Virtual Output 2", 2, 0, 1 },
        { "Virtual Input 3", "nowhere", 1, 2, 0 },
        { "nowhere", "nowhere", 3, 0, 0 },
    };
    for (const Case& c : cases) {
        CMixerControls mc;
        EXPECT_EQ(mc.Init(c.in, c.out, 0, 0), c.result) << c.in << " / " << c.out;
        EXPECT_EQ(mc.SoundInID, c.inID);
        EXPECT_EQ(mc.SoundOutID, c.outID);
        EXPECT_EQ(mc.SoundInName, mc.GetSoundInName(c.inID));
        EXPECT_EQ(mc.SoundOutName, mc.GetSoundOutName(c.outID));
        // The mixer is not passed in: Init picks it by the name of the chosen output device, so
        // that name and the mixer's name have to agree.
        EXPECT_EQ(mc.MixerID, mc.GetMixerIDFromName(mc.SoundOutName));
        EXPECT_NE(mc.pPlaybackLine, nullptr);
    }
    CMixerControls mc;
    mc.Init(99, 2, 0, 0); // both out of range
    EXPECT_EQ(mc.SoundInID, 0);
    EXPECT_EQ(mc.SoundOutID, 0);
    // Negative IDs take the same fallback to device 0 as IDs past the end.
    mc.Init(-1, -1, 0, 0);
    EXPECT_EQ(mc.SoundOutID, 0);
    EXPECT_EQ(mc.CurSoundOutID, 0);
}

TEST_F(MixerControlsVirtual, NoMixerNamedLikeThePlaybackDevice)
{
    // The state file has to be replaced before Init, which looks for a mixer with the playback
    // device's name. With the mixer called "Renamed" that lookup gives 999 and no line is opened.
    WriteText(rig.StateFile(false, 0), "mixer \"Renamed\"\ndestination 0x4 \"Speakers\" 2\n"
                                       "control volume \"Master Volume\" 1000\ncontrol mute \"Master Mute\" 0\n"
                                       "source 0x1008 \"Wave\"\ncontrol volume \"Wave Volume\" 1000\n");
    CMixerControls mc;
    mc.Init(0, 0, 0x10, 0);
    EXPECT_EQ(mc.MixerID, 999);
    EXPECT_EQ(mc.GetMixLine()->GetHandle(), nullptr);
    EXPECT_EQ(mc.pPlaybackLine, nullptr);
    // Without a line the calls must neither throw nor crash: getters give 0 and the rest report
    // false.
    EXPECT_EQ(mc.GetPlaybackVolume(), 0);
    EXPECT_FALSE(mc.PlaybackVolumeAvailable());
    EXPECT_FALSE(mc.SetSpeakersMute(1));
    uint16_t v = 7;
    EXPECT_FALSE(mc.SetMasterVolume(100));
    EXPECT_FALSE(mc.GetMasterVolume(v));
    EXPECT_EQ(sound::Mixer::WatcherCount(), 0u) << "enumeration leaves no watcher";
}

// The steps build on each other: each failed selection must also undo the one before it, and the
// watcher count must return to 0 once the lines are freed.
TEST_F(MixerControlsVirtual, LinesVolumesAndMutes)
{
    CMixerControls mc;
    mc.Init(0, 0, 0x10, 0);
    EXPECT_EQ(sound::Mixer::WatcherCount(), 2u); // the general and the playback line
    uint16_t master = 0;
    ASSERT_TRUE(mc.GetMasterVolume(master));
    EXPECT_EQ(master, 49152);
    EXPECT_TRUE(mc.SetMasterVolume(1234));
    ASSERT_TRUE(mc.GetMasterVolume(master));
    EXPECT_EQ(master, 1234);
    mc.SetPlaybackVolume(2000);
    EXPECT_EQ(mc.GetPlaybackVolume(), 2000);
    // Muting first matters, because otherwise the 0 looked for in the state file would not prove
    // that SetPlaybackMute wrote anything.
    EXPECT_TRUE(mc.SetSpeakersMute(1));
    mc.SetPlaybackMute(0); // through the speakers' mute: un-muted
    EXPECT_NE(ReadText(rig.StateFile(false, 0)).find("control mute \"Master Mute\" 0\n"), std::string::npos);

    // Code 3 matches no source, so the call returns 0 and leaves no record line, and the record
    // volume reads as 0.
    EXPECT_EQ(mc.SelectRecordSource(3), 0);
    EXPECT_EQ(mc.pRecordLine, nullptr);
    EXPECT_EQ(mc.GetRecordVolume(), 0);
    EXPECT_EQ(mc.SelectRecordSource(0), 1);
    EXPECT_EQ(mc.RecordSourceName, "Mic");
    EXPECT_TRUE(mc.HasRecordVolume());
    mc.SetRecordVolume(5000);
    EXPECT_EQ(mc.GetRecordVolume(), 5000);
    // A failed selection by name also drops the "Mic" line that was open, so later volume calls
    // cannot reach the earlier source.
    EXPECT_EQ(mc.SelectRecordSourceByName("CD"), 0); // no such source here
    EXPECT_EQ(mc.pRecordLine, nullptr);
    mc.SetRecordVolume(5000); // without a record line: nothing
    EXPECT_EQ(mc.GetRecordVolume(), 0);
    mc.FreeMixLines();
    EXPECT_EQ(sound::Mixer::WatcherCount(), 0u);
}

// This recording destination has one source with a volume but no list and no mute, so there is
// nothing to switch. Selecting an existing source still counts as success, while a name that is
// absent still gives 0.
TEST_F(MixerControlsVirtual, SelectionWithNeitherListNorMuteSucceeds)
{
    WriteText(rig.StateFile(true, 0), "destination 0x7 \"Rec\" 2\nsource 0x1003 \"Mic\"\n"
                                      "control volume \"Mic Volume\" 5\n");
    CMixerControls mc;
    mc.Init(0, 0, 0, 0);
    EXPECT_EQ(mc.SelectRecordSource(0), 1);
    EXPECT_EQ(mc.SelectRecordSourceByName("Mic"), 1);
    EXPECT_EQ(mc.SelectRecordSourceByName("Line"), 0);
}

TEST_F(MixerControlsVirtual, NothingIsWrittenButTheSetCallsAndTheSelection)
{
    // With the recording state files gone, the card runs on its defaults, and even an unneeded
    // write would show as a file that appears.
    std::filesystem::remove(rig.StateFile(true, 0));
    std::filesystem::remove(rig.StateFile(true, 1));
    // The snapshot holds names and contents, so created, deleted and edited files all count. It is
    // sorted because directory iteration has no fixed order.
    auto files = [&] {
        std::vector<std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(rig.folder()))
            all.push_back(e.path().filename().string() + ":" + ReadText(e.path()));
        std::sort(all.begin(), all.end());
        return all;
    };
    const auto before = files();
    {
        CMixerControls mc;
        mc.Init(0x10, 0);
        mc.Init(1, 1, 0x10, 0);
        EXPECT_EQ(mc.Init("Virtual Input 1", "Virtual Output 1", 0x10, 0), 0);
        int count = 0, controls = 0;
        EXPECT_EQ(mc.GetRecordSourceCount(count, controls), 1);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(controls, 1);
        std::string name;
        EXPECT_EQ(mc.GetRecordSourceName(1, name), static_cast<int>(sound::kSrcLine));
        EXPECT_EQ(name, "Line In");
        // Three sources occupy positions 0 to 2, so 3 is the first position past the end and gives
        // 15.
        EXPECT_EQ(mc.GetRecordSourceName(3, name), 15);
        EXPECT_EQ(mc.SelectRecordSourceByName("Microphone"), 1); // already chosen
        mc.IsOutputSupported(1, 2, 44100, 16, 0);
        // Set calls that repeat the current value must not create or alter a state file either.
        mc.SetPlaybackVolume(mc.GetPlaybackVolume());
        mc.SetRecordVolume(mc.GetRecordVolume());
        uint16_t master = 0;
        EXPECT_TRUE(mc.GetMasterVolume(master));
        EXPECT_TRUE(mc.SetMasterVolume(master));
        EXPECT_EQ(files(), before);

        // Code 1 is "CD Audio", although position 1 in the list above was "Line In". This is the
        // first real change, so the file is now written, with the untouched volumes beside the new
        // selection.
        EXPECT_EQ(mc.SelectRecordSource(1), 1);
        const std::string after = ReadText(rig.StateFile(true, 0));
        EXPECT_NE(after.find("\"Microphone\" 0 \"Line In\" 0 \"CD Audio\" 1\n"), std::string::npos);
        for (const char* kept : { "\"Recording Volume\" 49152\n", "\"Microphone Volume\" 32768\n",
                 "\"Line In Volume\" 32768\n", "\"CD Audio Volume\" 32768\n" })
            EXPECT_NE(after.find(kept), std::string::npos) << kept;
        std::filesystem::remove(rig.StateFile(true, 0));
        EXPECT_EQ(mc.SelectRecordSource(0), 1); // back to the default: no longer a change
    }
    // The inner block ends first, so this also checks that destroying the controls releases their
    // watchers without a call to FreeMixLines.
    EXPECT_EQ(sound::Mixer::WatcherCount(), 0u);
}

// The probe replaces the real device queries, so the order of attempts can be recorded and success
// placed at any step.
TEST(MixerControlsFormats, FallBackFromDeviceToMappingToMapperToAnOpen)
{
    struct Case {
        int acceptAt; // the call that accepts (0-based), -1 none
        int result;
        int calls;
    };
    const Case cases[] = { { 0, 0, 1 }, { 1, 0, 2 }, { 2, 0, 3 }, { 3, 0, 4 }, { -1, 1, 4 } };
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        std::vector<uint16_t> tags;
        CMixerControls::OutputProbe probe;
        // The call is logged before the comparison, so the log's size minus one is the 0-based
        // number of this call: with acceptAt 1, the second query is the one accepted.
        probe.query = [&](int device, const sound::WaveFormat& f, bool mapped) {
            tags.push_back(f.tag);
            calls.push_back(std::to_string(device) + (mapped ? " mapped" : ""));
            return static_cast<int>(calls.size()) - 1 == c.acceptAt ? sound::Result::Ok : sound::Result::BadFormat;
        };
        probe.openDefault = [&](const sound::WaveFormat&) {
            calls.push_back("open");
            return c.acceptAt == 3 ? sound::Result::Ok : sound::Result::Failed;
        };
        CMixerControls::SetOutputProbe(probe);
        CMixerControls mc;
        EXPECT_EQ(mc.IsOutputSupported(4, 1, 8000, 16, 2), c.result);
        const std::vector<std::string> all = { "2", "2 mapped", "-1 mapped", "open" };
        // The calls must stop at the first acceptance: acceptAt 1 leaves just "2" and "2 mapped".
        // When all four attempts fail, the result is 1.
        EXPECT_EQ(calls, std::vector<std::string>(all.begin(), all.begin() + c.calls));
        EXPECT_EQ(tags[0], sound::kTagPcm); // 16-bit AU is linear PCM
        tags.clear();
        calls.clear();
        mc.IsOutputSupported(4, 1, 8000, 8, 2);
        EXPECT_EQ(tags[0], sound::kTagMuLaw);
    }
    // The probe is static and its lambdas refer to locals of the loop, so it must be cleared
    // before other code checks a format.
    CMixerControls::SetOutputProbe({});
}
