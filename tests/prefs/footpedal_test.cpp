// The foot-pedal reader and its page: the key table, the poll tables on
// scripted keys and a scripted USB pedal, the USB set-up's outcomes and texts,
// polls on the ticker during page set-ups (no closed handle read), and the
// page alone in a sheet.
#include "tests/shell/ShellFixture.h"

#include "engine/workers/WorkerGlobals.h"
#include "platform/pedal/ScriptedPedal.h"
#include "platform/win/AsyncKeyState.h"
#include "platform/win/Controls.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "prefs/pedal/OptionSettingsFootPedal.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace platform::win;
using platform::pedal::ScriptedPedal;
namespace user = platform::win::user;

namespace {

// Polls a foot-pedal reader against a scripted keyboard and a scripted USB pedal and compares the
// event numbers it returns. The fixture installs both scripts as the global input sources, and the
// tests change them between polls. In the results 1 means the centre is held and 4 that it was let
// go, 5 is the left side, 6 the right and 0 nothing. Other tests run polls on a second thread
// against publishing and set-up, and the page tests open the same class in a property sheet and
// check which members its controls fill.
constexpr int kCtrl = 0x11;
constexpr int kShift = 0x10;

// The base fixture is set up first and taken down last. The global sources point at the members
// keys and pedal, so TearDown removes them before those members are destroyed. UsbUnsupported is
// global as well and is reset at both ends so that one test cannot affect the next.
class FootPedalTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        SetKeyStateSource(&keys);
        platform::pedal::SetBackend(&pedal);
        UsbUnsupported = 0;
    }
    void TearDown() override
    {
        SetKeyStateSource(nullptr);
        platform::pedal::SetBackend(nullptr);
        UsbUnsupported = 0;
        ShellTest::TearDown();
    }
    // Polls once per step, running the step's key change first.
    std::vector<int> Polls(OptionSettingsFootPedal& reader, const std::vector<std::function<void()>>& steps)
    {
        std::vector<int> events;
        for (const auto& step : steps) {
            // An empty step, written {}, polls again with nothing changed, so the result has one
            // event for each step.
            if (step)
                step();
            events.push_back(reader.PollPedal());
        }
        return events;
    }
    // Returns the key change as a function and presses nothing yet; Polls runs it just before its
    // own poll.
    std::function<void()> Press(int vk)
    {
        return [this, vk] { keys.Press(vk); };
    }
    std::function<void()> Release(int vk)
    {
        return [this, vk] { keys.Release(vk); };
    }
    // The bits are the whole state of the pedal, not a change to it: Report(0x02) after
    // Report(0x06) lets the centre go and keeps the left down.
    std::function<void()> Report(uint8_t bits)
    {
        return [this, bits] { pedal.Press(bits); };
    }
    // Publishes the reader's preferences with `change` made, as the view does.
    static void Change(OptionSettingsFootPedal& reader, const std::function<void(PedalPreferences&)>& change)
    {
        // Starting from m_values lets changes add up: a test that first clears the Control
        // requirements and later sets a key relies on both being in force.
        PedalPreferences p = reader.m_values;
        change(p);
        reader.SetPreferences(p);
    }

    ScriptedKeyboard keys;
    ScriptedPedal pedal;
};

using Events = std::vector<int>;

TEST_F(FootPedalTest, KeyTableHasTheSeventyFourKeys)
{
    OptionSettingsFootPedal reader;
    ASSERT_EQ(reader.m_keyNames.GetSize(), 74);
    struct Row {
        int index;
        const char* name;
        WORD code;
    };
    // The rows take both ends of each run, so a shift by one entry shows. F1 to F12 are entries 36
    // to 47 with codes 112 to 123, and A to Z are entries 48 to 73 with codes 65 to 90.
    const Row rows[] = { { 0, "none", 0 }, { 12, "DownArrow", 40 }, { 13, "UpArrow", 38 }, { 15, "Semicolon", 186 },
        { 25, "Quote", 222 }, { 26, "0", 48 }, { 34, "8", 56 }, { 35, "9", 57 }, { 36, "F1", 112 },
        { 47, "F12", 123 }, { 48, "A", 65 }, { 73, "Z", 90 } };
    for (const Row& r : rows) {
        EXPECT_EQ(reader.m_keyNames[r.index].str(), r.name);
        EXPECT_EQ(reader.GetKeyCode(r.index), r.code);
    }
    // A key index from a damaged preferences file is no key.
    EXPECT_EQ(reader.GetKeyCode(74), 0);
    // Entry 74 is the first past the end and -1 the last before the start; both give code 0, the
    // same as "none".
    EXPECT_EQ(reader.GetKeyCode(-1), 0);
}

TEST_F(FootPedalTest, VirtualKeysGiveTheCentreWhileHeldAndTheSidesOncePerPress)
{
    OptionSettingsFootPedal r;
    Change(r, [](PedalPreferences& p) { p.centerCtrl = p.leftCtrl = p.rightCtrl = 0; });
    // These are key codes, while the preferences hold table indexes: entry 15 has code 186, entry
    // 34 is '8' and entry 35 is '9'.
    const int center = 186, left = '8', right = '9';
    EXPECT_EQ(Polls(r, { Press(center), {}, {}, Release(center), {} }), (Events { 1, 1, 1, 4, 0 }));
    // A side fires at the poll that first sees it down and then stays silent while held. It needs
    // a release before it can fire again, as the second 5 shows.
    EXPECT_EQ(Polls(r, { Press(left), {}, Release(left), {}, Press(left), Release(left) }),
        (Events { 5, 0, 0, 0, 5, 0 }));
    EXPECT_EQ(Polls(r, { Press(right), {}, Release(right) }), (Events { 6, 0, 0 }));
    // The centre first: the left comes at the next poll while it is still down.
    EXPECT_EQ(Polls(r, { Press(center), Press(left), Release(center), {}, Release(left) }),
        (Events { 1, 1, 4, 5, 0 }));
    // Key 13 is the Up arrow, not the space bar.
    Change(r, [](PedalPreferences& p) { p.centerKey = 13; });
    EXPECT_EQ(Polls(r, { Press(' '), Release(' '), Press(38), Release(38) }), (Events { 0, 0, 1, 4 }));
}

TEST_F(FootPedalTest, VirtualKeysHonourTheControlAndShiftRequirements)
{
    OptionSettingsFootPedal r; // Control required on all three, Shift on none
    const int center = 186;
    // The centre counts only once Control is down as well, at the third poll. Shift is held too
    // and does not block it, since an extra modifier is not refused.
    EXPECT_EQ(Polls(r, { Press(center), Press(kShift), Press(kCtrl), Release(center), Release(kCtrl),
                           Release(kShift) }),
        (Events { 0, 0, 1, 4, 0, 0 }));
    Change(r, [](PedalPreferences& p) { p.centerShift = 1; });
    // Now both modifiers are needed. Letting Control go ends the press with a 4 although the
    // centre key is still down, and the later release of the key gives nothing.
    EXPECT_EQ(Polls(r, { Press(kCtrl), Press(center), Press(kShift), Release(kCtrl), Release(center) }),
        (Events { 0, 0, 1, 4, 0 }));
    // With virtual keys off, even the full combination gives no event.
    Change(r, [](PedalPreferences& p) { p.virtualKeys = 0; });
    EXPECT_EQ(Polls(r, { Press(kCtrl), Press(kShift), Press(center) }), (Events { 0, 0, 0 }));
}

// The ticker reads the preferences while the Preferences sheet's OK publishes
// new ones: every read is one whole set, never half of each.
TEST_F(FootPedalTest, ThePollReadsWholePreferencesWhileNewOnesArePublished)
{
    OptionSettingsFootPedal r;
    // One set keeps the defaults and the other overrides its fields throughout. A read that mixed
    // differing fields from the two would equal neither.
    PedalPreferences a;
    PedalPreferences b;
    b.virtualKeys = 0;
    b.leftKey = b.centerKey = b.rightKey = 1;
    b.centerCtrl = b.leftCtrl = b.rightCtrl = 0;
    b.centerShift = b.leftShift = b.rightShift = 1;
    b.centerRecAction = b.leftRecAction = b.rightRecAction = 0;
    b.centerEnabled = b.leftEnabled = b.rightEnabled = 0;
    b.centerMode = b.leftMode = 0;
    b.rightMode = 1;
    b.rewindSeconds = b.forwardSeconds = b.autoRewindSeconds = 1;
    r.SetPreferences(a);
    // The expected settings are worked out before the thread starts, so the thread compares
    // against values that no longer change.
    const FootPedalSettings settingsA = a.PollSettings(), settingsB = b.PollSettings();

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, reads { 0 };
    std::thread ticker([&] {
        while (!done.load()) {
            // A new set may be published between these two reads, so each is checked by itself
            // against both sets and they are not compared with each other.
            const PedalPreferences seen = r.Published();
            const FootPedalSettings settings = r.Settings();
            if (!(seen == a || seen == b))
                ++torn;
            if (!(settings == settingsA || settings == settingsB))
                ++torn;
            ++reads;
        }
    });
    // Goes on until there have been at least 20000 publications and 100 reads, so a ticker thread
    // that starts late still gets its share. Even rounds publish b and odd rounds publish a.
    for (int i = 0; i < 20000 || reads.load() < 100; ++i)
        r.SetPreferences(i % 2 ? a : b);
    done = true;
    ticker.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(FootPedalTest, UsbPedalGivesTheCentreWhileDownAndTheSidesOnRelease)
{
    OptionSettingsFootPedal r;
    // The argument 0 sets the pedal up without a message box.
    ASSERT_EQ(r.InitXkeysPedal(0), 1);
    // Bit 0x02 is the left side, 0x04 the centre and 0x08 the right. Unlike a virtual key, a USB
    // side gives nothing while down and its event at the poll that sees it released.
    EXPECT_EQ(Polls(r, { Report(0x02), {}, {}, Report(0x00), {} }), (Events { 0, 0, 0, 5, 0 }));
    EXPECT_EQ(Polls(r, { Report(0x04), {}, {}, Report(0x00), {} }), (Events { 1, 1, 1, 4, 0 }));
    EXPECT_EQ(Polls(r, { Report(0x08), Report(0x00) }), (Events { 0, 6 }));
    // Centre and left together: the left is seen at the poll after the centre
    // came up and fires when it is released.
    EXPECT_EQ(Polls(r, { Report(0x06), {}, Report(0x02), {}, Report(0x00) }), (Events { 1, 1, 4, 0, 5 }));
    // While the USB pedal answers the virtual keys are not read.
    Change(r, [](PedalPreferences& p) { p.centerCtrl = 0; });
    // The centre key needs no modifier here, so the zeros can only come from the USB pedal having
    // precedence.
    EXPECT_EQ(Polls(r, { Press(186), Release(186) }), (Events { 0, 0 }));
}

TEST_F(FootPedalTest, AGonePedalTurnsTheUsbPedalOffAndTheVirtualKeysOn)
{
    OptionSettingsFootPedal r;
    Change(r, [](PedalPreferences& p) { p.centerCtrl = 0; });
    ASSERT_EQ(r.InitXkeysPedal(0), 1);
    pedal.Unplug();
    // The poll that finds the pedal gone gives no event itself. It clears m_pedalPresent, and the
    // following polls read the virtual keys.
    EXPECT_EQ(r.PollPedal(), 0);
    EXPECT_EQ(r.m_pedalPresent.load(), 0);
    EXPECT_EQ(Polls(r, { Press(186), Release(186) }), (Events { 1, 4 }));
    EXPECT_EQ(pedal.misuse.load(), 0);
}

TEST_F(FootPedalTest, InitXkeysPedalOutcomesAndTheirTexts)
{
    // One set-up outcome: arrange prepares the pedal, wasPresent seeds the reader's earlier state,
    // and the rest is what must come back. The last two cases differ only in wasPresent, which
    // picks between the first-time text and the shorter one.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int wasPresent;
        int result;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        { "no HID support", [] { UsbUnsupported = 1; }, 1, 0, "Tamberlyn Warning",
            "USB Devices not supported on this Operating System." },
        { "no device", [this] { pedal.SetDevices({}); }, 0, 0, "Tamberlyn Warning",
            "Can't find any X-keys devices.  Make sure your USB Foot Pedal is plugged in." },
        { "keyboard interface first",
            [this] { pedal.SetDevices({ { { 0x0438, 6, 1, 0 }, "scripted:0" } }); }, 0, 0, "Tamberlyn Warning",
            "Error enumerating X-keys devices." },
        { "no access", [this] { pedal.SetOpenFails(true); }, 0, 0, "Tamberlyn Warning",
            "Error calling SetupInterface..." },
        { "first set-up", [] {}, 0, 1, "Tamberlyn",
            "Your USB footpedal is now operating correctly.  Please plug in your \nfoot pedal before starting "
            "Tamberlyn in order for it to work automatically." },
        { "again", [] {}, 1, 1, "Tamberlyn", "X-keys footpedal is operating correctly." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs silently and then with its message. The result must be the same both
        // times, and in the silent run the script expects no box.
        for (int show : { 0, 1 }) {
            // The earlier case's arrangement is still in the shared pedal, so a working device is
            // restored before this case makes its own change.
            pedal.SetDevices({ { { 0x0438, 1, 0x0C, 0 }, "scripted:0" } });
            pedal.SetOpenFails(false);
            UsbUnsupported = 0;
            c.arrange();
            std::vector<std::string> failures;
            platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
            if (show)
                script.Expect(c.title, c.text, IDOK);
            OptionSettingsFootPedal reader;
            reader.m_pedalPresent = c.wasPresent;
            // The latches start at 1 so that the check below can tell a reset from a value that
            // was 0 all along.
            reader.m_leftLatch = reader.m_centerLatch = reader.m_rightLatch = 1;
            EXPECT_EQ(reader.InitXkeysPedal(show), c.result);
            EXPECT_EQ(reader.m_pedalPresent.load(), c.result);
            // Only with USB support must the flag be 0; otherwise it is compared with itself and
            // may have either value.
            EXPECT_EQ(PedalDllMissing.load(), UsbUnsupported.load() ? PedalDllMissing.load() : 0);
            // A set-up that gets past the support check has to clear the latches even when it then
            // fails, as with no device.
            if (!UsbUnsupported.load()) {
                EXPECT_EQ(reader.m_leftLatch + reader.m_centerLatch + reader.m_rightLatch, 0);
            }
            EXPECT_TRUE(script.AllAnswered());
            EXPECT_TRUE(failures.empty()) << failures.front();
        }
    }
}

// The ticker polls every 20 ms while the page sets the pedal up again and
// again on the UI thread: no read ever reaches a closed handle.
TEST_F(FootPedalTest, PollsDuringPageSetUpsNeverReadAClosedHandle)
{
    OptionSettingsFootPedal reader;
    ASSERT_EQ(reader.InitXkeysPedal(0), 1);
    std::atomic<bool> stop { false };
    std::atomic<int> polls { 0 };
    std::thread ticker([&] {
        while (!stop.load()) {
            reader.PollPedal();
            ++polls;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // A second object stands for the page. It shares only the pedal backend with the reader, so
    // its set-ups reopen the device while the reader keeps polling.
    OptionSettingsFootPedal page;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(page.InitXkeysPedal(0), 1);
        // The mask keeps the three pedal bits: round 7 gives 0x06, centre and left, and round 9
        // gives 0x08, the right.
        if (i % 2)
            pedal.Press(static_cast<uint8_t>(i & 0x0E));
        // A thousand rounds of at least half a millisecond last half a second or more, enough for
        // about 25 polls at 20 ms, where the check below asks for more than 10.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    stop = true;
    ticker.join();
    EXPECT_GT(polls.load(), 10);
    EXPECT_EQ(pedal.misuse.load(), 0);
    // A failed read would have cleared this flag, as it does when the pedal is unplugged.
    EXPECT_EQ(reader.m_pedalPresent.load(), 1) << "no read failed";
}

// Adds the means to run the page in a real sheet on top of the scripted keys and pedal.
class FootPedalPageTest : public FootPedalTest {
protected:
    // Runs the page alone in a sheet; `act` works on the built page.
    void RunPage(OptionSettingsFootPedal& page, const std::function<void(CPropertySheet&)>& act)
    {
        std::vector<std::string> failures;
        platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
        CPropertySheet sheet("Preferences");
        sheet.AddPage(&page);
        // The step hands on the typed sheet instead of the CDialog it is given. act has to close
        // the sheet, since DoModal returns only then.
        script.ExpectSheet("Preferences", [&](CDialog&) { act(sheet); });
        sheet.DoModal();
        EXPECT_TRUE(script.AllAnswered());
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
    // The cast is unchecked, so the id must belong to a combo box on the page.
    static CComboBox& Combo(CWnd& page, int id) { return *static_cast<CComboBox*>(page.GetDlgItem(id)); }
};

TEST_F(FootPedalPageTest, PageShowsTheSettingsAndTakesThemOnOk)
{
    // The edition decides FeatureLeftRight, so it is chosen before the page is made.
    InitTamberlynFeatures(EDITION_POMBREY);
    ASSERT_TRUE(FeatureLeftRight);
    OptionSettingsFootPedal page;
    page.m_values.leftMode = 0;
    page.m_values.leftRecAction = 2;
    RunPage(page, [&](CPropertySheet& sheet) {
        for (const std::string& p : CheckLayout(page, "prefs_page254").problems)
            ADD_FAILURE() << p;
        EXPECT_EQ(Combo(page, 1301).GetCount(), 74);
        // The selection is the key's table index: 15 is the semicolon for the centre, and 34 below
        // is "8" for the left.
        EXPECT_EQ(Combo(page, 1301).GetCurSel(), 15);
        EXPECT_EQ(Combo(page, 1299).GetCurSel(), 34);
        EXPECT_EQ(Combo(page, 1307).GetCount(), 4);
        EXPECT_EQ(Combo(page, 1306).GetCount(), 3);
        EXPECT_EQ(Combo(page, 1306).GetCurSel(), 2);
        EXPECT_TRUE(page.IsDlgButtonChecked(1314));
        // The field 1007 holds the rewind seconds and is disabled while the left mode is 0;
        // clicking 1315 below switches the mode and enables it.
        EXPECT_FALSE(page.GetDlgItem(1007)->IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(1283)->IsWindowEnabled());
        // This click sets the centre mode to 0, which disables field 1283.
        user::Click(*page.GetDlgItem(1005));
        EXPECT_FALSE(page.GetDlgItem(1283)->IsWindowEnabled());
        user::Click(*page.GetDlgItem(1315));
        EXPECT_TRUE(page.GetDlgItem(1007)->IsWindowEnabled());
        user::Select(Combo(page, 1301), 13);
        user::Select(Combo(page, 1308), 2);
        user::SetText(*page.GetDlgItem(1007), "7");
        user::SetCheck(*page.GetDlgItem(1298), true);
        user::ClickId(sheet, IDOK);
    });
    // From here on the members are checked after the sheet has closed, so they show what OK stored
    // and not what the controls displayed.
    EXPECT_EQ(page.m_values.centerMode, 0);
    EXPECT_EQ(page.m_values.leftMode, 1);
    EXPECT_EQ(page.m_values.centerKey, 13);
    EXPECT_EQ(page.m_values.rightRecAction, 2);
    EXPECT_EQ(page.m_values.rewindSeconds, 7);
    EXPECT_EQ(page.m_values.centerShift, 1);
    EXPECT_EQ(page.m_pedalPresent.load(), 1) << "OK sets the pedal up without a message";
}

TEST_F(FootPedalPageTest, WithoutLeftRightTheToggleIsHiddenAndBothSidesStoreOne)
{
    InitTamberlynFeatures(EDITION_TESSALY);
    ASSERT_FALSE(FeatureLeftRight);
    OptionSettingsFootPedal page;
    // Both modes start at 0, so the ones found at the end can only come from the page.
    page.m_values.leftMode = 0;
    page.m_values.rightMode = 0;
    RunPage(page, [&](CPropertySheet& sheet) {
        EXPECT_FALSE(page.GetDlgItem(1314)->IsWindowVisible());
        EXPECT_FALSE(page.GetDlgItem(1319)->IsWindowVisible());
        // The hidden toggles leave no choice, so the page checks the other button on each side
        // whatever the members held.
        EXPECT_TRUE(page.IsDlgButtonChecked(1315));
        EXPECT_TRUE(page.IsDlgButtonChecked(1320));
        for (const std::string& p : CheckLayout(page, "prefs_page254_no_toggle").problems)
            ADD_FAILURE() << p;
        user::ClickId(sheet, IDOK);
    });
    EXPECT_EQ(page.m_values.leftMode, 1);
    EXPECT_EQ(page.m_values.rightMode, 1);
}

TEST_F(FootPedalPageTest, TestButtonShowsTheOutcome)
{
    OptionSettingsFootPedal page;
    // With no device on the scripted pedal, the test button must end in the warning expected
    // below.
    pedal.SetDevices({});
    std::vector<std::string> failures;
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    CPropertySheet sheet("Preferences");
    sheet.AddPage(&page);
    script.ExpectSheet("Preferences", [&](CDialog&) {
        user::ClickId(page, 1008);
        // Cancel closes the sheet without the set-up that OK would run, so only the button's own
        // message is expected.
        user::ClickId(sheet, IDCANCEL);
    });
    script.Expect("Tamberlyn Warning",
        "Can't find any X-keys devices.  Make sure your USB Foot Pedal is plugged in.", IDOK);
    // The box comes inside the sheet's step: the script sees the sheet first.
    sheet.DoModal();
    EXPECT_TRUE(failures.empty()) << failures.front();
}

} // namespace
