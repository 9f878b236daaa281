// The Hardware page and the removable-device detection on the virtual card:
// the detection rules as one table (list file, "USB" in the name or on the
// bus, the one-input card, the source rule), a record start reaching it, the
// page by edition, the close question, the buffer lists, a device change, the
// input-source warning, and the recording-array device dialog.
#include "tests/shell/ShellFixture.h"

#include "TestSupport.h"
#include "engine/mixer/CMixerControls.h"
#include "engine/recordarray/SoundDeviceSelection.h"
#include "engine/recorder/CAudioObjectRecord.h"
#include "platform/sound/VirtualCard.h"
#include "platform/win/Controls.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/PropertySheet.h"
#include "platform/win/UserInput.h"
#include "prefs/file/PrefsRecord.h"
#include "prefs/sheet/DeviceArrayDialog.h"
#include "prefs/sheet/HardwarePage.h"
#include "shell/view/CSndEditView.h"
#include "shell/view/StartupArguments.h"

#include <fstream>

using namespace platform::win;
namespace user = platform::win::user;
using testsupport::TempDir;

namespace {

// Taken before any test moves the current folder.
const std::string kScreens = ScreensFolder();

// Lists no source, so the recording source found for this card stays empty. The next text has one
// source and no control line, which is enough to have its card picked although neither name nor
// bus says USB.
constexpr const char* kBareMixer = "destination 0x7 \"Recording Control\" 2\n";
constexpr const char* kOneInputMixer = "destination 0x7 \"Recording Control\" 2\nsource 0x1003 \"Mic\"\n";

// Gives each test its own card folder and program folder. The environment variable,
// ProgramDirString and CurrentFilePath are process-wide, so whatever SetUp points at these folders
// has to be put back in TearDown.
class HardwareTest : public ScriptedShellTest {
protected:
    void SetUp() override
    {
        ScriptedShellTest::SetUp();
        view = std::make_unique<CSndEditView>();
        // Must come before the mixer's Init below, so that the mixer is set up against this test's
        // card folder.
        setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
        savedProgramDir = ProgramDirString;
        ProgramDirString = CString(program.path().string());
        CurrentFilePath.Empty();
        view->m_pMixer = std::make_unique<CMixerControls>();
        view->m_pMixer->Init(0, 0);
    }
    void TearDown() override
    {
        // The view and its mixer go first, while the variable and the folders are still in place.
        // The folders are members and outlive TearDown.
        view.reset();
        unsetenv(sound::kVirtualCardVariable);
        ProgramDirString = savedProgramDir;
        CurrentFilePath.Empty();
        ScriptedShellTest::TearDown();
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        // Binary mode keeps the CR LF of the list files as written. Opening truncates, so writing
        // an empty text clears a file, and the temporary stream closes at the end of the
        // statement, so the next read sees the whole text.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file of the virtual card's folder.
    void Write(const std::string& name, const std::string& text) { WriteFile(card.path() / name, text); }
    CString ComboText(CWnd& page, int id)
    {
        auto* combo = static_cast<CComboBox*>(page.GetDlgItem(id));
        CString text;
        // With nothing selected GetCurSel is negative, and the result is then an empty string
        // instead of a read at a bad index.
        if (combo->GetCurSel() >= 0)
            combo->GetLBText(combo->GetCurSel(), text);
        return text;
    }

    TempDir card, program;
    CString savedProgramDir;
    std::unique_ptr<CSndEditView> view;
};

// Each row is run twice over the same files: once through the device host, which fills the
// settings, and once through a fresh page, whose return value is checked too.
TEST_F(HardwareTest, RemovableRecordingDetection)
{
    struct Case {
        const char* what;
        std::string devices;          // the virtual card's "devices" file
        // No value means the file does not exist, which differs from a file with an empty line:
        // that one matches every card.
        std::optional<std::string> list; // "RemovableDevices.txt"
        std::vector<std::pair<std::string, std::string>> mixers; // extra mixer files
        std::string unplugged;
        // What the page returns. It is 1 not only for a card found but also when there is no input
        // at all; the device is then empty and the source is "internal".
        int found;
        std::string device, source;
    };
    // The two ways of matching settle ties differently. By the list the search goes on after a
    // hit, so Beta Mic at input 5 beats Alpha Mic at input 2, and an empty line ends at Virtual
    // Input 8. By USB it stops at the first hit, so input 2 beats input 3. In the C-Media row the
    // name ends in "US", so only the third tab-separated field can mark the card as USB.
    const Case cases[] = {
        { "usb in any case, no list", "input 3\tLogitech usb Headset\n", std::nullopt, {}, "", 1,
            "Logitech usb Headset", "Microphone" },
        { "lower-case line of a CR LF list", "input 2\tDesk Conference Mic\n", "conference\r\n", {}, "", 1,
            "Desk Conference Mic", "Microphone" },
        { "two list matches: the later one", "input 2\tAlpha Mic\ninput 5\tBeta Mic\n", "alpha\r\nbeta", {}, "", 1,
            "Beta Mic", "Microphone" },
        { "a USB-bus card whose cut name lost USB", "input 4\tC-Media Headset, US\tusb\n", std::nullopt, {}, "", 1,
            "C-Media Headset, US", "Microphone" },
        { "the first USB card ends the pass", "input 2\tUSB Mic A\ninput 3\tUSB Mic B\n", std::nullopt, {}, "", 1,
            "USB Mic A", "Microphone" },
        { "a card without sources gets no source", "input 3\tUSB Bare\n", std::nullopt,
            { { "mixer-input3.txt", kBareMixer } }, "", 1, "USB Bare", "" },
        { "the card with one input and no controls", "", std::nullopt, { { "mixer-input6.txt", kOneInputMixer } },
            "", 1, "Virtual Input 6", "Mic" },
        { "an empty list line matches every card: the last", "", "\r\n", {}, "", 1, "Virtual Input 8",
            "Microphone" },
        { "nothing matches", "", std::nullopt, {}, "", 0, "", "" },
        { "no input device at all", "", std::nullopt, {},
            "Virtual Input 1\nVirtual Input 2\nVirtual Input 3\nVirtual Input 4\nVirtual Input 5\nVirtual Input "
            "6\nVirtual Input 7\nVirtual Input 8\n",
            1, "", "internal" },
    };
    for (const Case& c : cases) {
        // Rows write only the files they need, so mixer files and a list left by the row before
        // would change the result of this one.
        std::filesystem::remove_all(card.path());
        std::filesystem::create_directories(card.path());
        std::filesystem::remove(program.path() / "RemovableDevices.txt");
        Write("devices", c.devices);
        Write("unplugged", c.unplugged);
        for (const auto& [file, text] : c.mixers)
            Write(file, text);
        if (c.list)
            WriteFile(program.path() / "RemovableDevices.txt", *c.list);
        // The view is shared by all rows. Without this, a name stored by an earlier row could pass
        // for a find in this one.
        view->m_devices.record.removableDevice.Empty();
        view->m_devices.record.removableSource.Empty();
        // A record start asks through the device host.
        SoundDeviceSettings settings;
        view->m_deviceHost.DetectRemovableRecordingDevice(settings);
        EXPECT_EQ(settings.m_removableRecordDevice, c.device) << c.what;
        EXPECT_EQ(settings.m_removableRecordSource, c.source) << c.what;
        // Built after the card files are written, and new for each row. It keeps its result in its
        // own m_devices, not in the settings checked above.
        COptionSettingsDevices page(view->m_pMixer.get());
        EXPECT_EQ(page.DetectRemovableRecordingDevice(nullptr), c.found) << c.what;
        EXPECT_EQ(page.m_devices.record.removableDevice.str(), c.device) << c.what;
    }
}

// The host has to report the card in the settings and also store it in the view's playback
// devices. Once the devices file is emptied, a new page must find nothing, so the earlier hit may
// not be reused.
TEST_F(HardwareTest, RemovablePlaybackDetection)
{
    Write("devices", "output 2\tSpeakers, usb Audio\n");
    SoundDeviceSettings settings;
    EXPECT_TRUE(view->m_deviceHost.DetectRemovablePlaybackDevice(settings));
    EXPECT_EQ(settings.m_removablePlaybackDevice, "Speakers, usb Audio");
    EXPECT_EQ(view->m_devices.playback.removableDevice.str(), "Speakers, usb Audio");
    Write("devices", "");
    COptionSettingsDevices page(view->m_pMixer.get());
    EXPECT_EQ(page.DetectRemovablePlaybackDevice(nullptr), 0);
}

class HardwareSheetTest : public HardwareTest {
protected:
    // Runs the sheet on the Hardware page; `step` acts on the page.
    int RunHardware(const std::function<void(CDialog&, CPropertyPage&)>& step, platform::ModalScript& script)
    {
        // The step runs while the sheet is modal and has to click OK or Cancel itself to end it.
        // It is held by reference, so the sheet must run before this method returns. Index 2 is
        // the same page that RunPreferencesSheet is asked to open.
        script.ExpectSheet("Preferences", [&](CDialog& d) {
            step(d, *static_cast<CPropertySheet&>(d).GetPage(2));
        });
        return view->RunPreferencesSheet(2);
    }
};

TEST_F(HardwareSheetTest, ControlsByEdition)
{
    struct Case {
        int edition;
        bool arrayShown, editShown, recordEnabled, sourceEnabled, liveShown, monitorEnabled, diskEnabled;
    };
    // EDITION_VANTREL is the exception: it alone hides 1465, enables 1431 and disables 1007.
    // EDITION_TESSALY alone enables the device and source lists while hiding the array controls.
    const Case cases[] = {
        { EDITION_LISKET, false, false, false, false, true, false, true },
        { EDITION_TOBRIN, false, false, false, false, true, false, true },
        { EDITION_HALDEN, true, true, true, true, true, false, true },
        { EDITION_VANTREL, false, false, false, false, false, true, false },
        { EDITION_POMBREY, true, true, true, true, true, false, true },
        { EDITION_TESSALY, false, false, true, true, true, false, true },
    };
    for (const Case& c : cases) {
        InitTamberlynFeatures(c.edition);
        // Cleared for every edition, or the 1 left by EDITION_VANTREL would still be there for the
        // edition after it.
        view->m_devices.playback.liveMonitoring = 0;
        platform::ModalScript script(Fail());
        RunHardware(
            [&](CDialog& d, CPropertyPage& page) {
                auto shown = [&](int id) { return page.GetDlgItem(id)->IsWindowVisible() != 0; };
                auto enabled = [&](int id) { return page.GetDlgItem(id)->IsWindowEnabled() != 0; };
                EXPECT_EQ(shown(1037), c.arrayShown) << c.edition;
                EXPECT_EQ(shown(1477), c.editShown) << c.edition;
                EXPECT_EQ(enabled(1035), c.recordEnabled) << c.edition;
                EXPECT_EQ(enabled(1041), c.sourceEnabled) << c.edition;
                EXPECT_EQ(shown(1465), c.liveShown) << c.edition;
                EXPECT_EQ(enabled(1431), c.monitorEnabled) << c.edition;
                EXPECT_EQ(enabled(1007), c.diskEnabled) << c.edition;
                user::ClickId(d, IDCANCEL);
            },
            script);
        // The sheet was cancelled, so the 1 for EDITION_VANTREL does not depend on OK being
        // pressed.
        EXPECT_EQ(view->m_devices.playback.liveMonitoring, c.edition == EDITION_VANTREL ? 1 : 0);
    }
}

TEST_F(HardwareSheetTest, CloseQuestionYesFreesTheRecordingSideNoKeepsIt)
{
    // This edition enables 1035 and 1007 by itself, as the table above shows, so finding them
    // disabled below is due to the answer No.
    InitTamberlynFeatures(EDITION_TESSALY);
    for (const int answer : { IDYES, IDNO }) {
        // A file has to be open for the question to come. Path, device and interval are set anew
        // in each round, so the No round cannot pass or fail on what the Yes round stored.
        CurrentFilePath = "/tmp/open.wav";
        view->m_devices.record.device = "Virtual Input 1";
        view->m_devices.record.diskUpdateMs = 500;
        platform::ModalScript script(Fail());
        script.Expect("Tamberlyn Confirmation",
            "You can't modify the recording devices of your currently open file.\nDo you want to close this file "
            "now?",
            answer);
        script.ExpectSheet("Preferences", [&](CDialog& d) {
            CPropertyPage& page = *static_cast<CPropertySheet&>(d).GetPage(2);
            EXPECT_EQ(page.GetDlgItem(1035)->IsWindowEnabled() != 0, answer == IDYES);
            EXPECT_EQ(page.GetDlgItem(1007)->IsWindowEnabled() != 0, answer == IDYES);
            if (answer == IDYES) {
                // Indexes count from zero, so 2 picks "Virtual Input 3". After No nothing is
                // edited, yet OK is still clicked: that must leave "Virtual Input 1" and 500 as
                // they were.
                user::Select(*page.GetDlgItem(1035), 2);
                user::SetText(*page.GetDlgItem(1007), "750");
            }
            user::ClickId(d, IDOK);
        });
        // The result is 1 for both answers, as No only locks the recording side and the sheet goes
        // on to its OK.
        EXPECT_EQ(view->RunPreferencesSheet(2), 1);
        EXPECT_TRUE(script.AllAnswered());
        EXPECT_EQ(view->m_devices.record.device.str(), answer == IDYES ? "Virtual Input 3" : "Virtual Input 1");
        EXPECT_EQ(view->m_devices.record.diskUpdateMs, answer == IDYES ? 750 : 500);
    }
}

// The lists store the value behind an entry, not its index: entry 2 gives 6 buffers in one list
// and 375 ms in the other.
TEST_F(HardwareSheetTest, BufferListsStoreTheirValues)
{
    PlayBufferCount = 2;
    PlayBufferMs = 500;
    platform::ModalScript script(Fail());
    RunHardware(
        [&](CDialog& d, CPropertyPage& page) {
            EXPECT_EQ(ComboText(page, 1248).str(), "500 mSec.");
            user::Select(*page.GetDlgItem(1247), 2);
            user::Select(*page.GetDlgItem(1248), 2);
            user::Select(*page.GetDlgItem(1246), 1);
            user::ClickId(d, IDOK);
        },
        script);
    EXPECT_EQ(PlayBufferCount.load(), 6);
    EXPECT_EQ(PlayBufferMs.load(), 375);
    EXPECT_EQ(RecordPriority, 1);
    // These are globals that the fixture does not restore, so the test resets them for the tests
    // that follow.
    PlayBufferCount = 2;
    PlayBufferMs = 500;
    RecordPriority = 0;
}

TEST_F(HardwareSheetTest, AHotPluggedCardAppearsWhenTheListDropsDown)
{
    Write("unplugged", "Virtual Input 8\n");
    // SetUp already ran Init with all eight inputs plugged in. It is repeated so that the mixer
    // starts from the seven left.
    view->m_pMixer->Init(0, 0);
    platform::ModalScript script(Fail());
    RunHardware(
        [&](CDialog& d, CPropertyPage& page) {
            auto* combo = static_cast<CComboBox*>(page.GetDlgItem(1035));
            EXPECT_EQ(combo->GetCount(), 7);
            Write("unplugged", "");
            // Stands in for the user opening the list. The card came back while the page was
            // already open, and this notification is what makes the page fill the list again, from
            // 7 entries to 8.
            page.NotifyFromChild(1035, CBN_DROPDOWN, combo->GetSafeHwnd());
            EXPECT_EQ(combo->GetCount(), 8);
            user::ClickId(d, IDCANCEL);
        },
        script);
}

TEST_F(HardwareSheetTest, ASourceTheCardRefusesIsReported)
{
    InitTamberlynFeatures(EDITION_TESSALY);
    // Describes a card with two sources and a selector that stands on "Microphone"; the last line
    // makes the card refuse a change. It has to be in place before the sheet opens on this device.
    Write("mixer-input1.txt",
        "destination 0x7 \"Recording Control\" 2\ncontrol mux \"Recording Source\" \"Microphone\" 1 \"Line In\" 0\nsource 0x1003 "
        "\"Microphone\"\nsource 0x1002 \"Line In\"\nfail set 1\n");
    view->m_devices.record.device = "Virtual Input 1";
    platform::ModalScript script(Fail());
    script.ExpectSheet("Preferences", [&](CDialog& d) {
        CPropertyPage& page = *static_cast<CPropertySheet&>(d).GetPage(2);
        user::Select(*page.GetDlgItem(1041), 1);
        user::ClickId(d, IDCANCEL);
    });
    // Expected after the sheet because the selection made inside the sheet brings it up.
    script.Expect("Tamberlyn Warning",
        "Your sound card does not support recording from this input source.  Please choose another source.", IDOK);
    view->RunPreferencesSheet(2);
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(HardwareTest, DeviceArrayDialogDefaultsAndNames)
{
    // Leaves inputs 1 to 4, so the valid indexes in each combo are 0 to 3.
    Write("unplugged", "Virtual Input 5\nVirtual Input 6\nVirtual Input 7\nVirtual Input 8\n");
    platform::ModalScript script(Fail());
    script.ExpectDialog(287, [&](CDialog& d) {
        auto& dialog = static_cast<CEditDeviceArray&>(d);
        auto* first = static_cast<CComboBox*>(d.GetDlgItem(1035));
        // A stored name no longer present shows the first device; case counts.
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(1036))->GetCurSel(), 0);
        EXPECT_EQ(CEditDeviceArray::FindExact(*first, "virtual input 2"), -1);
        EXPECT_EQ(CEditDeviceArray::FindExact(*first, "Virtual Input 2"), 1);
        user::Select(*first, 1);
        user::ClickId(d, 1008);
        // Button 1008 gives the combos after the first the devices that follow it, stopping at the
        // last one: from index 1 the row is 1, 2, 3 and then 3 again. Starting at the last index,
        // 3, all six end up there.
        const int expected[] = { 1, 2, 3, 3, 3, 3 };
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(1035 + k))->GetCurSel(), expected[k]) << k;
        user::Select(*first, 3);
        user::ClickId(d, 1008);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(1035 + k))->GetCurSel(), 3) << k;
        EXPECT_EQ(dialog.m_deviceCount, 4);
        user::ClickId(d, IDOK);
    });
    CEditDeviceArray dialog;
    // "Gone" matches no device, which is the case checked on combo 1036 above. OK replaces all six
    // names with the combos' texts, so neither it nor the empty names survive.
    dialog.m_names = { "Virtual Input 1", "Gone", "", "", "", "" };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    for (const CString& n : dialog.m_names)
        EXPECT_EQ(n.str(), "Virtual Input 4");
    EXPECT_TRUE(script.AllAnswered());

    // Without input devices: six empty combos and six empty names.
    Write("unplugged",
        "Virtual Input 1\nVirtual Input 2\nVirtual Input 3\nVirtual Input 4\nVirtual Input 5\nVirtual Input "
        "6\nVirtual Input 7\nVirtual Input 8\n");
    script.ExpectDialog(287, [&](CDialog& d) {
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(1035 + k))->GetCount(), 0);
        user::ClickId(d, IDOK);
    });
    // The same dialog object is run again, still holding six times "Virtual Input 4". With nothing
    // to choose from, OK must clear those names and not keep them.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    for (const CString& n : dialog.m_names)
        EXPECT_TRUE(n.IsEmpty());
}

TEST_F(HardwareTest, DeviceArrayDialogPicture)
{
    platform::ModalScript script(Fail());
    script.ExpectDialog(287, [&](CDialog& d) {
        const LayoutReport report = CheckLayout(d, "prefs-dialog287", kScreens);
        EXPECT_FALSE(report.picture.empty());
        // Reports each layout problem without leaving the step. A fatal assertion would return
        // before the Cancel click that ends the modal dialog.
        for (const std::string& p : report.problems)
            ADD_FAILURE() << p;
        user::ClickId(d, IDCANCEL);
    });
    CEditDeviceArray dialog;
    dialog.DoModal();
}

} // namespace
