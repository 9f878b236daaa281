// The missing-sound-card dialog on the virtual sound card: retry finds a device
// only by its exact name, playback-only mode minds the playback device alone,
// a device still missing keeps the dialog open with a warning, the internal
// device ends with 99, Exit ends the program with 0, Cancel gives 2.
#include "ShellFixture.h"

#include "engine/soundcard/CMissingSoundCardDlg.h"
#include "platform/sound/WaveDevice.h"
#include "platform/win/ModalService.h"
#include "platform/win/System.h"
#include "platform/win/UserInput.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <vector>

using namespace platform::win;
namespace user = platform::win::user;

namespace {

// Runs the dialog against a virtual card in a temporary folder, which an environment variable
// points to from SetUp until TearDown. Two tests call the dialog object directly without opening a
// window. The other three queue a handler in a ModalScript; DoModal then hands it the open dialog,
// and it sets and clicks controls by id. The handler must therefore be queued before DoModal and
// has to leave the dialog closed, or DoModal would not return. What the script reports through
// Fail() is collected in failures and checked in TearDown.
class MissingSoundCardTest : public ShellTest {
protected:
    testsupport::TempDir card;
    std::vector<std::string> failures;
    void SetUp() override
    {
        ShellTest::SetUp();
        setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
    }
    void TearDown() override
    {
        // The environment outlives the fixture, so without this later tests in the same process
        // would still be pointed at this test's folder.
        unsetenv(sound::kVirtualCardVariable);
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty vector.
        EXPECT_TRUE(failures.empty()) << failures.front();
        ShellTest::TearDown();
    }
    platform::ModalScript::FailureFn Fail()
    {
        // The callback captures this, so a script holding it must not outlive the fixture; the
        // tests keep their scripts as locals.
        return [this](const std::string& m) { failures.push_back(m); };
    }
};

TEST_F(MissingSoundCardTest, RetryMatchesDeviceNamesExactly)
{
    struct Case {
        const char* recording;
        const char* playback;
        int bits;
    };
    // Inputs up to 8 and outputs up to 2 are found here, while input 9 and output 3 are not. A
    // lower-case name or a trailing blank is enough to miss, and two misses combine with OR into
    // one result.
    const Case cases[] = {
        { "Virtual Input 1", "Virtual Output 1", 0 },
        { "Virtual Input 8", "Virtual Output 2", 0 },
        { "USB Headset", "Virtual Output 1", CMissingSoundCardDlg::kInputMissing },
        { "Virtual Input 1", "USB Headset", CMissingSoundCardDlg::kOutputMissing },
        { "USB Mic", "USB Speaker", CMissingSoundCardDlg::kInputMissing | CMissingSoundCardDlg::kOutputMissing },
        { "virtual input 1", "Virtual Output 1 ", CMissingSoundCardDlg::kInputMissing | CMissingSoundCardDlg::kOutputMissing },
        { "Virtual Input 9", "Virtual Output 3", CMissingSoundCardDlg::kInputMissing | CMissingSoundCardDlg::kOutputMissing },
        // The mixer finds devices by name only: no name, no device (the
        // playback-only check empties the recording name and reads bit 0 alone).
        { "", "", CMissingSoundCardDlg::kInputMissing | CMissingSoundCardDlg::kOutputMissing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.recording) + " / " + c.playback);
        CMissingSoundCardDlg dlg;
        dlg.SetDeviceNames(c.recording, c.playback);
        EXPECT_EQ(dlg.RetryDevices(), c.bits);
    }
}

TEST_F(MissingSoundCardTest, PlaybackOnlyEmptiesTheRecordingName)
{
    CMissingSoundCardDlg dlg;
    // Set before the names are given: the recording name is expected to be empty as soon as
    // SetDeviceNames returns.
    dlg.m_playbackOnly = 1;
    dlg.SetDeviceNames("USB Headset", "Virtual Output 2");
    EXPECT_TRUE(dlg.m_recordingDeviceName.IsEmpty());
    EXPECT_EQ(dlg.m_playbackDeviceName, "Virtual Output 2");
}

TEST_F(MissingSoundCardTest, StartsOnRetryWithItsCaptionAndNames)
{
    std::string caption, recording, playback;
    std::vector<std::string> choices;
    int checked = 0;
    platform::ModalScript script(Fail());
    // The texts are copied out inside the handler, while the controls exist, and compared after
    // DoModal has returned.
    script.ExpectDialog(258, [&](CDialog& d) {
        caption = d.GetWindowText().str();
        // A radio's text wraps in its box: read it as one line.
        for (int id : { 1005, 1006, 1007, IDOK, 1279 }) {
            std::string text = d.GetDlgItem(id)->GetWindowText().str();
            std::replace(text.begin(), text.end(), '\n', ' ');
            choices.push_back(text);
        }
        recording = d.GetDlgItem(1503)->GetWindowText().str();
        playback = d.GetDlgItem(1502)->GetWindowText().str();
        // Gives the id of the checked button in the range: 1005 is retry, 1006 the internal device
        // and 1007 exit.
        checked = d.GetCheckedRadioButton(1005, 1007);
        user::ClickId(d, 1279);
    });
    CMissingSoundCardDlg dlg;
    dlg.SetDeviceNames("USB Headset", "Virtual Output 1");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "Tamberlyn  - Missing Sound Card");
    EXPECT_EQ(recording, "USB Headset");
    EXPECT_EQ(playback, "Virtual Output 1");
    EXPECT_EQ(checked, 1005);
    EXPECT_EQ(choices,
        (std::vector<std::string> { "Plug in the removable sound card device and click OK.",
            "Use the internal sound card recording device.", "Exit Tamberlyn now, without making any changes.", "OK",
            "Cancel" }));
}

TEST_F(MissingSoundCardTest, OkByChoice)
{
    struct Case {
        const char* what;
        int playbackOnly;
        const char* recording;
        const char* playback;
        int radio;
        bool stillMissing; // a warning, then Cancel
        int result;
    };
    const Case cases[] = {
        { "playback only, recording absent", 1, "USB Headset", "Virtual Output 1", 1005, false, IDOK },
        { "both present", 0, "Virtual Input 2", "Virtual Output 1", 1005, false, IDOK },
        { "recording absent", 0, "USB Headset", "Virtual Output 1", 1005, true, IDCANCEL },
        { "playback only, playback absent", 1, "Virtual Input 1", "USB Headset", 1005, true, IDCANCEL },
        { "internal device", 0, "USB Headset", "USB Speaker", 1006, false, 99 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ModalScript script(Fail());
        // Stays -1 unless the handler had to cancel, so a dialog that closed on OK cannot pass for
        // one that stayed open.
        int boxesBeforeCancel = -1;
        script.ExpectDialog(258, [&](CDialog& d) {
            user::SetCheck(*d.GetDlgItem(c.radio), true);
            user::ClickId(d, IDOK);
            // An unexpectedly open dialog is cancelled too, so the case fails on its result
            // instead of hanging.
            if (DialogStillOpen(d)) {
                // Counts the dialog itself and the warning raised by the OK click, hence 2 when a
                // device is still missing.
                boxesBeforeCancel = static_cast<int>(script.Seen().size());
                user::ClickId(d, 1279);
            }
        });
        // Queued after the dialog because the warning appears second, while the dialog's handler
        // is still running.
        if (c.stillMissing)
            script.Expect("Tamberlyn Warning", "Can't find the missing sound card yet.", IDOK);
        CMissingSoundCardDlg dlg;
        dlg.m_playbackOnly = c.playbackOnly;
        dlg.SetDeviceNames(c.recording, c.playback);
        EXPECT_EQ(dlg.DoModal(), c.result);
        if (c.stillMissing) {
            // The dialog stayed open after the warning.
            EXPECT_EQ(boxesBeforeCancel, 2);
            ASSERT_EQ(script.Seen().size(), 2u);
            // Entry 0 is the dialog, entry 1 the warning.
            EXPECT_EQ(script.Seen()[1].flags & MB_TASKMODAL, MB_TASKMODAL);
        }
        EXPECT_TRUE(script.AllAnswered());
    }
}

TEST_F(MissingSoundCardTest, ExitEndsTheProgramWithZero)
{
    TestProcessControl exits;
    // The replacement is a local object, so the previous one must be put back before this test
    // returns.
    ProcessControl* previous = SetProcessControl(&exits);
    platform::ModalScript script(Fail());
    script.ExpectDialog(258, [&](CDialog& d) {
        user::SetCheck(*d.GetDlgItem(1007), true);
        user::ClickId(d, IDOK);
        // The hook returned instead of ending the process; close the dialog.
        if (DialogStillOpen(d))
            user::ClickId(d, 1279);
    });
    CMissingSoundCardDlg dlg;
    dlg.SetDeviceNames("USB Headset", "USB Speaker");
    // The result is ignored, since it depends on how the dialog closes once the exit call has
    // returned; the recorded call and its code are what count.
    dlg.DoModal();
    SetProcessControl(previous);
    EXPECT_EQ(exits.calls, 1);
    EXPECT_EQ(exits.lastCode, 0);
}

} // namespace
