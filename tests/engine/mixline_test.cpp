// Mixer lines over the virtual mixer and over ALSA (through the test control
// plugin): finding sources by code and by name, the slot rules, selection in
// single- and multiple-select lists and through a mute, missing controls,
// and the change notifications a line opened with a window receives.
#include <gtest/gtest.h>

#include "engine/mixer/CMixLine.h"
#include "MixerRigs.h"

using namespace mixertest;

namespace {

template <class Rig> class MixLineTest : public ::testing::Test {
protected:
    // The values of a line's destination list (MUX, else MIXER).
    std::vector<uint32_t> ListValues(CMixLine& line)
    {
        const auto& slot = line.muxControl.filled ? line.muxControl : line.mixerControl;
        std::vector<uint32_t> v;
        EXPECT_EQ(line.GetHandle()->GetValues(slot.control.id, v), sound::MixerResult::Ok);
        return v;
    }
    int Code(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const CMixLine::ErrMixer& e) {
            return e.code;
        }
        return 0;
    }
    Rig rig;
};

using Rigs = ::testing::Types<VirtualRig, AlsaRig>;
TYPED_TEST_SUITE(MixLineTest, Rigs);

TYPED_TEST(MixLineTest, EdgeCases)
{
    const int mux = this->rig.MuxMixer(), mixer = this->rig.MixerMixer();
    ASSERT_GE(mux, 0);
    ASSERT_GE(mixer, 0);
    std::string name = "unchanged";

    // The microphone is found by its type as connection 1, behind the line.
    {
        CMixLine line;
        line.OpenLine(0, 10, mux, 0, 0, name);
        EXPECT_EQ(name, "Mic");
        EXPECT_EQ(line.srcLine.source, 1u);
        EXPECT_EQ(line.srcType, 0);
        EXPECT_EQ(line.dstType, 10);
    }
    // Bad codes, before any line is read.
    {
        CMixLine line;
        line.Open(mux, 0, 0);
        for (int code : { 3, 4103 }) {
            EXPECT_EQ(this->Code([&] { line.OpenLine(code, 10, mux, 0, 0, name); }), 8) << code;
            EXPECT_EQ(line.dstType, CMixLine::kNone) << code;
        }
        EXPECT_EQ(this->Code([&] { line.OpenLine(0, 5, mux, 0, 0, name); }), 9);
        EXPECT_EQ(this->Code([&] { line.OpenLine(0, 15, mux, 0, 0, name); }), 8);
        EXPECT_EQ(this->Code([&] { line.OpenLine(0, 9, mux, 0, 0, name); }), 9); // no headphones
        EXPECT_EQ(this->Code([&] { line.OpenLine(1, 10, mux, 0, 0, name); }), 8); // no CD here
    }
    // A source without controls takes the destination's volume and switch.
    {
        CMixLine line;
        line.OpenLine(11, 10, mux, 0, 0, name);
        EXPECT_EQ(name, "Mix");
        EXPECT_EQ(line.volumeControl.control.id, line.masterVolControl.control.id);
        EXPECT_EQ(line.muteControl.control.type, sound::kCtlOnOff);
        EXPECT_TRUE(line.muxControl.filled);
    }
    // By name, a source without a mute of its own gets the destination's.
    {
        CMixLine line;
        line.OpenLineByName("Wave", 8, mux, 0, 0);
        EXPECT_TRUE(line.volumeControl.filled);
        EXPECT_EQ(line.muteControl.control.id, line.masterMuteControl.control.id);
        EXPECT_EQ(line.muteControl.control.type, sound::kCtlMute);
        // Mute path: un-muting writes 0 and then reads as selected.
        line.SelectInMux(0);
        EXPECT_FALSE(line.IsSelectedInMux());
        line.SelectInMux(1);
        std::vector<uint32_t> v;
        ASSERT_EQ(line.GetHandle()->GetValues(line.muteControl.control.id, v), sound::MixerResult::Ok);
        EXPECT_EQ(v, std::vector<uint32_t> { 0 });
        EXPECT_TRUE(line.IsSelectedInMux());
    }
    // Single-select list: select(1) chooses the source alone, select(0) item 0.
    {
        CMixLine line;
        line.OpenLine(0, 10, mux, 0, 0, name);
        ASSERT_TRUE(line.muxControl.filled);
        line.SelectInMux(1);
        EXPECT_EQ(this->ListValues(line), (std::vector<uint32_t> { 0, 1, 0 }));
        EXPECT_TRUE(line.IsSelectedInMux());
        line.SelectInMux(0);
        EXPECT_EQ(this->ListValues(line), (std::vector<uint32_t> { 1, 0, 0 }));
        EXPECT_FALSE(line.IsSelectedInMux());
    }
    // Multiple-select list: only the source's item changes.
    {
        CMixLine line;
        line.OpenLine(0, 10, mixer, 0, 0, name);
        ASSERT_TRUE(line.mixerControl.filled);
        ASSERT_FALSE(line.muxControl.filled);
        EXPECT_EQ(this->ListValues(line), (std::vector<uint32_t> { 1, 0, 0 }));
        line.SelectInMux(1);
        EXPECT_EQ(this->ListValues(line), (std::vector<uint32_t> { 1, 0, 1 }));
        line.SelectInMux(0);
        EXPECT_EQ(this->ListValues(line), (std::vector<uint32_t> { 1, 0, 0 }));
    }
    // No volume control: error 10.
    {
        CMixLine line;
        line.OpenLine(1, 10, mixer, 0, 0, name);
        EXPECT_EQ(name, "CD");
        EXPECT_FALSE(line.HasVolumeControl());
        EXPECT_EQ(this->Code([&] { line.SetVolume(1000); }), 10);
    }
    // Source n == connections: 15, the name left alone.
    {
        CMixLine line;
        line.Open(mux, 0, 0);
        int connections = 0, controls = 0;
        EXPECT_EQ(line.enumerateDestSourceCount(10, connections, controls), 1);
        EXPECT_EQ(connections, 3);
        EXPECT_EQ(controls, 1);
        std::string kept = "kept";
        EXPECT_EQ(line.getDestSourceName(10, connections, kept), 15);
        EXPECT_EQ(kept, "kept");
        EXPECT_EQ(line.getDestSourceName(10, 1, kept), static_cast<int>(sound::kSrcMicrophone));
        EXPECT_EQ(kept, "Mic");
    }
}

TYPED_TEST(MixLineTest, LiveLinesAndOpenErrors)
{
    {
        CMixLine a, b;
        EXPECT_EQ(CMixLine::FirstLive(), &b);
        EXPECT_EQ(b.NextLive(), &a);
    }
    EXPECT_EQ(CMixLine::FirstLive(), nullptr);
    CMixLine line;
    EXPECT_EQ(this->Code([&] { line.Open(999, 0, 0); }), 4);
    EXPECT_EQ(line.mixerID, -1);
    EXPECT_EQ(line.GetHandle(), nullptr);
    line.Open(this->rig.MuxMixer(), 0, 0);
    EXPECT_EQ(line.mixerID, this->rig.MuxMixer());
    EXPECT_GE(line.caps.cDestinations, 2u);
}

// Changes made through another mixer object reach a line opened with a
// window as one notification carrying its handle; its own writes and
// anything after Close post nothing.
TYPED_TEST(MixLineTest, NotifiesChangesMadeElsewhere)
{
    Posts posts;
    const int mux = this->rig.MuxMixer();
    const unsigned watchersBefore = sound::Mixer::WatcherCount();
    CMixLine watched;
    watched.OpenLineByName("Wave", 8, mux, 0x77, 0);
    EXPECT_EQ(sound::Mixer::WatcherCount(), watchersBefore + 1);

    watched.SetVolume(static_cast<uint32_t>(watched.GetVolume() ^ 0x8000));
    EXPECT_TRUE(posts.Wait(0).empty()) << "its own change";

    {
        CMixLine other;
        other.OpenLineByName("Wave", 8, mux, 0, 0);
        other.SetVolume(static_cast<uint32_t>(other.GetVolume() ^ 0x4000));
    }
    auto got = posts.Wait(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, 0x77u);
    EXPECT_EQ(got[0].message, sound::MM_MIXM_CONTROL_CHANGE);
    EXPECT_EQ(got[0].wParam, reinterpret_cast<uintptr_t>(watched.GetHandle()));

    watched.Close(true);
    EXPECT_EQ(sound::Mixer::WatcherCount(), watchersBefore);
    posts.Clear();
    CMixLine other;
    other.OpenLineByName("Wave", 8, mux, 0, 0);
    other.SetVolume(static_cast<uint32_t>(other.GetVolume() ^ 0x2000));
    EXPECT_TRUE(posts.Wait(0).empty()) << "after Close";
}

} // namespace

// The virtual mixer's file rewritten by hand is a change made elsewhere too.
TEST(VirtualMixLine, RewritingTheStateFileNotifies)
{
    VirtualRig rig;
    Posts posts;
    CMixLine watched;
    watched.Open(rig.MuxMixer(), 0x55, 0);
    std::string text = ReadText(rig.StateFile(true, 0));
    const std::string from = "\"Mic Volume\" 30000", to = "\"Mic Volume\" 30001";
    text.replace(text.find(from), from.size(), to);
    WriteText(rig.StateFile(true, 0), text);
    auto got = posts.Wait(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, reinterpret_cast<uintptr_t>(watched.GetHandle()));
    posts.Clear();
    WriteText(rig.StateFile(true, 0), text); // the same values again
    EXPECT_TRUE(posts.Wait(0).empty());
}
