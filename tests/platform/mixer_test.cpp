// The mixer layer: the volume mapping, the virtual mixer's state file
// (malformed files, long names, injected failures, nothing written until a
// value changes) and ALSA volumes through the test control plugin, where
// every raw value comes back from the volume it reads as.
#include <gtest/gtest.h>

#include "platform/sound/MixerBackend.h"
#include "MixerRigs.h"

using namespace mixertest;
using sound::MixerResult;

// Going from raw to volume and back must lose nothing, both for coarse ranges such as 0 to 31,
// where steps lie far apart on the volume scale, and for 0 to 65535, where each raw value needs a
// volume of its own.
TEST(MixerVolume, EveryRawValueOfTheTestedRangesComesBack)
{
    for (long max : { 31L, 100L, 65535L })
        for (long raw = 0; raw <= max; ++raw)
            ASSERT_EQ(sound::VolumeToRaw(sound::RawToVolume(raw, 0, max), 0, max), raw) << max;
    // Only the distance from the minimum and the width of the range count: -5 in -10 to 0 and 5 in
    // 0 to 10 both lie halfway.
    EXPECT_EQ(sound::RawToVolume(-5, -10, 0), sound::RawToVolume(5, 0, 10));
    EXPECT_EQ(sound::RawToVolume(31, 0, 31), 65535u);
    EXPECT_EQ(sound::VolumeToRaw(65535, 0, 31), 31);
}

TEST(VirtualMixer, MalformedStateFilesFailTheOpen)
{
    // A well-formed line placed first in many cases, so that the line after it is what decides the
    // outcome.
    const std::string dst = "destination 0x7 \"Rec\" 2\n";
    // Pairs on either side of a limit: a mixer name may have 31 characters but not 32, and the
    // other names 63 but not 64.
    const std::string long31(31, 'n'), long32(32, 'n'), long63(63, 'l'), long64(64, 'l');
    // The flag tells whether the open must succeed, which holds for the first two cases only. The
    // case with '\0' is put together as a std::string, since a plain literal would end at the zero
    // byte and the rest of the line would be lost.
    const std::vector<std::pair<std::string, bool>> cases = {
        { dst + "source 0x1003 \"" + long63 + "\"\ncontrol volume \"" + long63 + "\" 5\n", true },
        { "mixer \"" + long31 + "\"\n" + dst, true },
        { "mixer \"" + long32 + "\"\n" + dst, false },
        { dst + "source 0x1003 \"" + long64 + "\"\n", false },
        { "destination 0x7 \"" + long64 + "\" 2\n", false },
        { dst + "control volume \"" + long64 + "\" 5\n", false },
        { dst + "control mux \"L\" \"" + long64 + "\" 1\n", false },
        { dst + "control mux \"L\" \"a\" 1 \"b\"\n", false },
        { dst + "control mux \"L\"\n", false },
        { dst + "control volume \"V\" 65536\n", false },
        { dst + "control mute \"M\" 2\n", false },
        { dst + "control volume \"V\" 99999999999999999999\n", false },
        { dst + "control volume \"V\" 0x\n", false },
        { dst + "control knob \"V\" 1\n", false },
        { dst + "control volume \"V\"\n", false },
        { "source 0x1003 \"Mic\"\n", false },
        { "control volume \"V\" 1\n", false },
        { "destination 0x7 \"Rec\" 0\n", false },
        { "destination 0x7 \"Rec\" 9\n", false },
        { "destination 0x7 \"Rec 2\n", false },
        { "destination 0x7 \"R\"x 2\n", false },
        { "destination 0x7 \"R\x01\" 2\n", false },
        { std::string("destination 0x7 \"R") + '\0' + "\" 2\n", false },
        { "fail open 0\n", false },
        { "fail reboot 1\n", false },
        { "speakers\n", false },
        { std::string(70000, '#'), false },
        { [] {
              // A single line of this form is acceptable; the file with nine of them must be
              // refused as a whole.
              std::string s;
              for (int i = 0; i < 9; ++i)
                  s += "destination 0x4 \"S\" 2\n";
              return s;
          }(),
            false },
        { [&] {
              // The same idea for controls: one such line after the destination is fine, seventeen
              // are not.
              std::string s = dst;
              for (int i = 0; i < 17; ++i)
                  s += "control volume \"V\" 1\n";
              return s;
          }(),
            false },
    };
    VirtualRig rig;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The file is replaced before each Open, and each case starts with an empty mixer pointer,
        // so no case depends on the one before.
        WriteText(rig.StateFile(true, 0), cases[i].first);
        std::unique_ptr<sound::Mixer> mixer;
        const MixerResult r = sound::Mixer::Open(0, 0, mixer);
        EXPECT_EQ(r == MixerResult::Ok, cases[i].second) << "case " << i;
        // Whatever is wrong with the file, the result has to be Error and no other failure code.
        EXPECT_EQ(r == MixerResult::Ok ? MixerResult::Ok : MixerResult::Error, r) << "case " << i;
    }
}

TEST(VirtualMixer, DefaultTopologyIsNotWrittenUntilAValueChanges)
{
    VirtualRig rig;
    // Without a state file the mixer falls back on its built-in lines and controls, which are what
    // this test examines.
    std::filesystem::remove(rig.StateFile(false, 0));
    // The mixer is looked up by name because its number depends on which other mixers are present.
    const int outMixer = MixerNumber("Virtual Output 1");
    ASSERT_GE(outMixer, 0);
    std::unique_ptr<sound::Mixer> mixer;
    ASSERT_EQ(sound::Mixer::Open(outMixer, 0, mixer), MixerResult::Ok);
    sound::MixerLine speakers, wave;
    ASSERT_EQ(mixer->Destination(sound::kDstSpeakers, speakers), MixerResult::Ok);
    ASSERT_EQ(mixer->Source(speakers.destination, 0, wave), MixerResult::Ok);
    EXPECT_EQ(wave.name, "Wave");
    std::vector<sound::MixerControl> controls;
    ASSERT_EQ(mixer->Controls(speakers, controls), MixerResult::Ok);
    ASSERT_EQ(controls.size(), 2u);
    std::vector<uint32_t> v;
    ASSERT_EQ(mixer->GetValues(controls[0].id, v), MixerResult::Ok);
    // Setting the value just read changes nothing, so the state file must still be missing
    // afterwards. The next call sets 123 and must create it.
    ASSERT_EQ(mixer->SetValues(controls[0].id, v), MixerResult::Ok); // the value read
    EXPECT_FALSE(std::filesystem::exists(rig.StateFile(false, 0)));
    ASSERT_EQ(mixer->SetValues(controls[0].id, { 123 }), MixerResult::Ok);
    EXPECT_NE(ReadText(rig.StateFile(false, 0)).find("control volume \"Master Volume\" 123\n"), std::string::npos);
    // A second object sees the change; no temporary file is left behind.
    std::unique_ptr<sound::Mixer> second;
    // The second mixer is opened after the write while the first is still open, so 123 has to
    // reach it from outside the first object.
    ASSERT_EQ(sound::Mixer::Open(outMixer, 0, second), MixerResult::Ok);
    ASSERT_EQ(second->GetValues(controls[0].id, v), MixerResult::Ok);
    EXPECT_EQ(v, std::vector<uint32_t> { 123 });
    // The search covers the whole folder, so a leftover with ".new-" in its name is found
    // whichever state file it belonged to.
    for (const auto& entry : std::filesystem::directory_iterator(rig.folder()))
        EXPECT_EQ(entry.path().string().find(".new-"), std::string::npos) << entry.path();
}

TEST(VirtualMixer, InjectedFailuresCarryTheirResult)
{
    VirtualRig rig;
    // These lines do not disturb the open; each makes one later operation fail with the result of
    // its number. Here 11 comes back from ListTexts as InvalidParam and 7 from SetValues as
    // NoMemory.
    WriteText(rig.StateFile(true, 0), std::string(kMuxState) + "fail set 7\nfail texts 11\n");
    std::unique_ptr<sound::Mixer> mixer;
    ASSERT_EQ(sound::Mixer::Open(0, 0, mixer), MixerResult::Ok);
    std::vector<std::string> texts;
    EXPECT_EQ(mixer->ListTexts(7, texts), MixerResult::InvalidParam);
    EXPECT_EQ(mixer->SetValues(1, { 1 }), MixerResult::NoMemory);
    // The new text affects the next Open, which has to fail although the same mixer number opened
    // before.
    WriteText(rig.StateFile(true, 0), std::string(kMuxState) + "fail open 1\n");
    EXPECT_EQ(sound::Mixer::Open(0, 0, mixer), MixerResult::Error);
}

TEST(AlsaMixer, MapsTheTestCardAndRoundTripsEveryRawValue)
{
    AlsaRig rig;
    const std::string name = rig.DeviceName(alsatest::kPlayDevice);
    // Device names are cut to 31 characters, so the full description is shortened before
    // comparing.
    EXPECT_EQ(name, std::string(alsatest::kDescription).substr(0, 31));
    const int id = rig.MuxMixer();
    ASSERT_GE(id, 0);
    std::unique_ptr<sound::Mixer> mixer;
    ASSERT_EQ(sound::Mixer::Open(id, 0, mixer), MixerResult::Ok);
    EXPECT_EQ(mixer->caps().name, name);

    sound::MixerLine speakers, wave, wavein;
    ASSERT_EQ(mixer->Destination(sound::kDstSpeakers, speakers), MixerResult::Ok);
    ASSERT_EQ(mixer->Destination(sound::kDstWaveIn, wavein), MixerResult::Ok);
    ASSERT_EQ(speakers.connections, 1u);
    ASSERT_EQ(mixer->Source(speakers.destination, 0, wave), MixerResult::Ok);
    EXPECT_EQ(wave.name, "Wave");
    EXPECT_EQ(wave.componentType, sound::kSrcWaveOut);
    std::vector<sound::MixerControl> master, pcm, rec;
    ASSERT_EQ(mixer->Controls(speakers, master), MixerResult::Ok);
    ASSERT_EQ(mixer->Controls(wave, pcm), MixerResult::Ok);
    ASSERT_EQ(mixer->Controls(wavein, rec), MixerResult::Ok);
    // The order matters, because the code below uses index 0 as the volume and index 1 as the
    // mute. The recording line has a third control, the choice of input.
    ASSERT_EQ(master.size(), 2u);
    EXPECT_EQ(master[0].type, sound::kCtlVolume);
    EXPECT_EQ(master[1].type, sound::kCtlMute);
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[2].type, sound::kCtlMux);
    std::vector<std::string> texts;
    ASSERT_EQ(mixer->ListTexts(rec[2].id, texts), MixerResult::Ok);
    EXPECT_EQ(texts, (std::vector<std::string> { "Line", "Mic", "Mix" }));

    // Reaches the card's elements directly by name, so raw values can be set and checked without
    // going through the mixer under test.
    AlsaRig::Ctl ctl(alsatest::kPlayDevice);
    ASSERT_TRUE(ctl.ok());
    // Sets a raw value on both channels, reads it as a volume, moves the element away and writes
    // the volume back. A fatal check in here leaves only this lambda, not the whole test.
    auto roundTrip = [&](const char* element, uint32_t controlId, long max) {
        for (long raw = 0; raw <= max; ++raw) {
            ctl.Set(element, { raw, raw });
            std::vector<uint32_t> v;
            ASSERT_EQ(mixer->GetValues(controlId, v), MixerResult::Ok);
            // The element must differ from raw before the write, or a SetValues that did nothing
            // would pass. So it goes to 0, or to 1 when raw is 0 itself.
            ctl.Set(element, { raw == 0 ? 1 : 0, raw == 0 ? 1 : 0 });
            ASSERT_EQ(mixer->SetValues(controlId, v), MixerResult::Ok);
            ASSERT_EQ(ctl.Get(element, 2), (std::vector<long> { raw, raw })) << element << " " << raw;
        }
    };
    roundTrip("Master Playback Volume", master[0].id, 31);
    roundTrip("PCM Playback Volume", pcm[0].id, 65535);

    // The loudest channel moves to the value; the other keeps the balance.
    ctl.Set("Master Playback Volume", { 10, 20 });
    std::vector<uint32_t> v;
    ASSERT_EQ(mixer->GetValues(master[0].id, v), MixerResult::Ok);
    // With channels at 10 and 20 the volume read is that of the louder one.
    EXPECT_EQ(v[0], sound::RawToVolume(20, 0, 31));
    ASSERT_EQ(mixer->SetValues(master[0].id, { 65535 }), MixerResult::Ok);
    // The louder channel goes from 20 to 31 and the other is scaled alike: 10 * 31 / 20 is 15.5,
    // which is rounded to 16.
    EXPECT_EQ(ctl.Get("Master Playback Volume", 2), (std::vector<long> { 16, 31 }));
    // The mute is the playback switch inverted.
    ASSERT_EQ(mixer->SetValues(master[1].id, { 1 }), MixerResult::Ok);
    EXPECT_EQ(ctl.Get("Master Playback Switch", 2), (std::vector<long> { 0, 0 }));
    ASSERT_EQ(mixer->SetValues(master[1].id, { 0 }), MixerResult::Ok);
    EXPECT_EQ(ctl.Get("Master Playback Switch", 2), (std::vector<long> { 1, 1 }));
}
