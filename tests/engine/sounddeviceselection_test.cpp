// Choosing the sound devices on the virtual card: the missing-card dialog's
// answers and the exit question, the removable recording device (always or
// found automatically) and the array's two warnings, with what the play
// object, the recorders and the input source are given afterwards.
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
    void DetectRemovableRecordingDevice(SoundDeviceSettings& settings) override
    {
        ++detections;
        if (!detectedRecord.empty())
            settings.m_removableRecordDevice = detectedRecord;
    }

    int answer = kCancelled;
    bool yes = false;
    std::vector<std::string> shown, questions, warnings;
    int exits = 0;
    int detections = 0;
    std::string detectedRecord; // what the automatic detection finds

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

namespace {

constexpr int kKept = 7; // a device no path below gives a recorder

struct RemovableCase {
    const char* what;
    int useRemovable, autoRemovable;
    const char* removable; // the removable recording device named beforehand
    const char* detected; // what the automatic detection finds ("" nothing)
    const char* recordDevice;
    const char* unplugged;
    const char* arrayFirst; // the first array device's name
    int result;
    const char* warning; // "" none
    int badDevice, valid;
    int recorders[3]; // recording devices of elements 0..2
    const char* source; // the input source selected afterwards
};

} // namespace

TEST(SoundDeviceSelection, RemovableDevicesAndArrayWarnings)
{
    const RemovableCase cases[] = {
        // Always use the removable card: it records with its own source, the
        // array's cards after it.
        { "removable present", 1, 0, "Virtual Input 6", "", "Virtual Input 3", "", "Virtual Input 7", 1, "", 0, 1,
            { 5, 6, 7 }, "Line In" },
        // Not plugged in: the default card as without the switch.
        { "removable absent", 1, 0, "Virtual Input 6", "", "Virtual Input 3", "Virtual Input 6\n",
            "Virtual Input 7", 1, "", 0, 1, { 2, 5, 6 }, "CD Audio" },
        // Automatic selection finds the card before it is looked for.
        { "automatic finds it", 1, 1, "", "Virtual Input 6", "Virtual Input 3", "", "Virtual Input 7", 1, "", 0, 1,
            { 5, 6, 7 }, "Line In" },
        // Automatic selection with the default card gone: the first card
        // with its first source (the rig's "Mic", not its chosen "Line"),
        // without the missing-card dialog.
        { "automatic, default gone", 0, 1, "", "", "Gone Card", "", "Virtual Input 7", 1, "", 0, 1,
            { kKept, kKept, kKept }, "Mic" },
        // An unknown array card with three recorders: not enough devices.
        { "unknown array card", 1, 0, "Virtual Input 6", "", "Virtual Input 3", "", "Unknown Soundcard", 0,
            kArrayBadDeviceWarning, 1, 1, { 5, kKept, kKept }, "Line In" },
        // The first array card is the recording card itself: the array is
        // invalid and its recorders keep their devices.
        { "array repeats the card", 1, 0, "Virtual Input 6", "", "Virtual Input 3", "", "Virtual Input 6", 0,
            kArraySameDeviceWarning, 0, 0, { 5, kKept, kKept }, "Line In" },
    };
    for (const RemovableCase& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualRig rig;
        WriteText(rig.folder() / "unplugged", c.unplugged);
        FakeHost host(rig.folder());
        host.detectedRecord = c.detected;

        SoundDeviceSettings settings;
        settings.m_recordDevice = c.recordDevice;
        settings.m_recordSource = "CD Audio";
        settings.m_playbackDevice = "Virtual Output 2";
        settings.m_removableRecordDevice = c.removable;
        settings.m_removableRecordSource = "Line In";
        settings.m_useRemovableRecord = c.useRemovable;
        settings.m_autoRemovableRecord = c.autoRemovable;
        CRecordArray array;
        array.InitRecordArrayObjects(0);
        array.SetRecordFileCount(3);
        array.m_recordingArrayNames[0] = c.arrayFirst;
        array.m_recordingArrayNames[1] = "Virtual Input 8";
        for (int i = 0; i < 3; ++i)
            array.At(i)->SetSoundInID(kKept);
        CAudioObjectRecord play;
        std::unique_ptr<CMixerControls> mixer;
        SoundDeviceSelection s { settings, mixer, &play, array, host };

        EXPECT_EQ(SelectSoundDevices(s, 0), c.result);
        EXPECT_TRUE(host.shown.empty()) << "no missing-card dialog";
        EXPECT_EQ(host.detections, c.autoRemovable);
        EXPECT_EQ(host.warnings, *c.warning ? std::vector<std::string> { c.warning } : std::vector<std::string> {});
        EXPECT_EQ(array.m_arrayBadDevice, c.badDevice);
        EXPECT_EQ(array.m_arrayValid, c.valid);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(array.At(i)->GetSoundInID(), c.recorders[i]) << "element " << i;
        ASSERT_NE(mixer, nullptr);
        EXPECT_EQ(mixer->RecordSourceName, c.source);
    }
}
