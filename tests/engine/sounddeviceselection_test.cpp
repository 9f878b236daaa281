// Choosing the sound devices on the virtual card: the missing-card dialog's
// answers and the exit question, with what the play object and the
// recorders are given afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "engine/recordarray/SoundDeviceSelection.h"
#include "MixerRigs.h"

using namespace mixertest;

namespace {

class FakeHost : public DeviceSelectionHost {
public:
    explicit FakeHost(const std::filesystem::path& folder) : m_folder(folder) { }
    int ShowMissingSoundCard(const std::string& r, const std::string& p, int playbackOnly) override
    {
        shown.push_back(r + "|" + p + "|" + std::to_string(playbackOnly));
        if (answer == kCardFound) // the user plugged the card in before OK
            std::filesystem::remove(m_folder / "unplugged");
        return answer;
    }
    bool ConfirmBox(const std::string& text) override
    {
        questions.push_back(text);
        return yes;
    }
    void WarningBox(const std::string& text) override { warnings.push_back(text); }
    void ExitProgram() override { ++exits; }
    void UpdateInputSourceText() override { }
    bool DetectRemovablePlaybackDevice(SoundDeviceSettings&) override { return false; }
    void DetectRemovableRecordingDevice(SoundDeviceSettings&) override { }

    int answer = kCancelled;
    bool yes = false;
    std::vector<std::string> shown, questions, warnings;
    int exits = 0;

private:
    std::filesystem::path m_folder;
};

struct Case {
    const char* what;
    int forPlayback;
    const char* unplugged; // lines of the unplugged file
    int answer;
    bool yes;
    int result;
    const char* dialog; // "" when it must not show
    int exits;
    int recorders[3]; // recording devices of elements 0..2
    int playOut;
};

} // namespace

TEST(SoundDeviceSelection, DialogAnswersAndTheExitQuestion)
{
    const std::string allInputs = "Virtual Input 1\nVirtual Input 2\nVirtual Input 3\nVirtual Input 4\n"
                                  "Virtual Input 5\nVirtual Input 6\nVirtual Input 7\nVirtual Input 8\n";
    const Case cases[] = {
        // Plugged in before OK: the named devices, found again by name.
        { "record, 1", 0, "Virtual Input 3\n", 1, false, 1, "Virtual Input 3|Virtual Output 2|0", 0, { 2, 4, 5 }, 1 },
        // The internal device while card 3 is out: the array names move up.
        { "record, 99", 0, "Virtual Input 3\n", 99, false, 1, "Virtual Input 3|Virtual Output 2|0", 0, { 0, 3, 4 }, 1 },
        { "record, 2", 0, "Virtual Input 3\n", 2, false, 0, "Virtual Input 3|Virtual Output 2|0", 0, { 7, 7, 7 }, 7 },
        { "no input, No", 0, allInputs.c_str(), 1, false, 0, "", 0, { 7, 7, 7 }, 7 },
        { "no input, Yes", 0, allInputs.c_str(), 1, true, 0, "", 1, { 7, 7, 7 }, 7 },
        // Headphones missing: the dialog for the playback device only.
        { "play, 1", 1, "", 1, false, 1, "Virtual Input 3|Virtual Output 2|1", 0, { 2, 4, 5 }, 1 },
        { "play, 99", 1, "", 99, false, 1, "Virtual Input 3|Virtual Output 2|1", 0, { 0, 4, 5 }, 0 },
        { "play, 2", 1, "", 2, false, 0, "Virtual Input 3|Virtual Output 2|1", 0, { 7, 7, 7 }, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualRig rig;
        WriteText(rig.folder() / "unplugged", c.unplugged);
        FakeHost host(rig.folder());
        host.answer = c.answer;
        host.yes = c.yes;

        SoundDeviceSettings settings;
        settings.m_recordDevice = "Virtual Input 3";
        settings.m_recordSource = "Line";
        settings.m_playbackDevice = "Virtual Output 2";
        settings.m_monitorDevice = c.forPlayback ? "Headphones" : "";
        CRecordArray array;
        array.InitRecordArrayObjects(0);
        array.SetRecordFileCount(3);
        array.m_recordingArrayNames[0] = "Virtual Input 5";
        array.m_recordingArrayNames[1] = "Virtual Input 6";
        for (int i = 0; i < 3; ++i)
            array.At(i)->SetSoundInID(7);
        CAudioObjectRecord play;
        play.SetSoundOutID(7);
        std::unique_ptr<CMixerControls> mixer;
        SoundDeviceSelection s { settings, mixer, &play, array, host };

        EXPECT_EQ(SelectSoundDevices(s, c.forPlayback), c.result);
        EXPECT_EQ(host.shown, *c.dialog ? std::vector<std::string> { c.dialog } : std::vector<std::string> {});
        EXPECT_EQ(host.questions.size(), *c.dialog ? 0u : 1u);
        EXPECT_EQ(host.exits, c.exits);
        EXPECT_TRUE(host.warnings.empty());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(array.At(i)->GetSoundInID(), c.recorders[i]) << "element " << i;
        EXPECT_EQ(play.GetSoundOutID(), c.playOut);
        ASSERT_NE(mixer, nullptr);
    }
}
