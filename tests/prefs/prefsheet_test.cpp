// The Preferences sheet as a user drives it: its pages by edition and with the
// foot pedal, the start page, OK and Cancel, the Files page's folders and the
// Options page's window rules and speed factors, and pictures of every page
// in the six editions.
#include "tests/shell/ShellFixture.h"

#include "TestSupport.h"
#include "engine/records/CVoiceBoost.h"
#include "platform/sound/VirtualCard.h"
#include "platform/win/Controls.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/PropertySheet.h"
#include "platform/win/UserInput.h"
#include "prefs/sheet/PreferencesSheet.h"
#include "shell/view/CSndEditView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace platform::win;
namespace user = platform::win::user;
using testsupport::TempDir;

namespace {

// Taken before any test moves the current folder.
const std::string kScreens = ScreensFolder();
// The Options page's place in every edition with a Markers page before it.
constexpr int kOptionsPage = 4;

// Shared set-up for the sheet tests. A test queues its steps on a ModalScript, then calls
// RunPreferencesSheet, which does not return until the sheet closes, so the queued step plays the
// user from inside that call. The tests expect 1 back after OK and 0 after Cancel. What OK stored
// is then read from the view or from the global VoiceBoost records.
class PrefSheetTest : public ScriptedShellTest {
protected:
    void SetUp() override
    {
        ScriptedShellTest::SetUp();
        view = std::make_unique<CSndEditView>();
        // The environment belongs to the whole process, so this value would outlive the test if
        // TearDown did not unset it. The final 1 replaces a value that is already there.
        setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
        // Both records are globals outside the view, so a new view does not reset them. Without
        // this, the 1.95 and 0.55 stored by the slider test could be the next test's starting
        // values.
        LiveVoiceBoost.SetFactoryDefaults();
        PlaybackVoiceBoost.SetFactoryDefaults();
        CurrentFilePath.Empty();
        // The path from TempDir has no slash at its end, so one is added here. The Cancel test
        // relies on it when it appends "DravelArchive/" directly to this value.
        view->m_defaultDir = CString(files.path().string() + "/");
        view->m_pMixer = std::make_unique<CMixerControls>();
        view->m_pMixer->Init(0, 0);
    }
    // The view goes first, while the card variable and both folders still exist. The base class is
    // torn down last, the reverse of SetUp.
    void TearDown() override
    {
        view.reset();
        unsetenv(sound::kVirtualCardVariable);
        LiveVoiceBoost.SetFactoryDefaults();
        PlaybackVoiceBoost.SetFactoryDefaults();
        ScriptedShellTest::TearDown();
    }
    // Reads the captions from the page objects without selecting a page. That matters to the first
    // test, which calls this and then expects page 0 to be still unbuilt.
    static std::vector<std::string> Captions(CPropertySheet& sheet)
    {
        std::vector<std::string> c;
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            c.push_back(sheet.GetPage(i)->GetCaption().str());
        return c;
    }
    // A non-zero state counts as checked, so a box in a third, undetermined state would also read
    // as true.
    static bool Checked(CWnd& page, int id) { return page.IsDlgButtonChecked(id) != 0; }
    // The control must exist on a page that has been built, because the pointer from GetDlgItem is
    // used without a check.
    static bool Enabled(CWnd& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != 0; }

    // card gives the path for the virtual card variable and files holds the default folder. Both
    // are members, so they last until after TearDown has destroyed the view.
    TempDir card, files;
    std::unique_ptr<CSndEditView> view;
};

// Runs the sheet once per edition, opened at index 2. Vantrel has no Markers page, so its Options
// page moves from 4 to 3, but Hardware comes before the gap and keeps index 2 in all three cases.
TEST_F(PrefSheetTest, PagesFollowTheEditionAndTheFootPedalAndStartPageTwoIsHardware)
{
    struct Case {
        int edition;
        int footPedal;
        std::vector<std::string> captions;
    };
    // Every edition but Vantrel has the Markers page.
    const Case cases[] = {
        { EDITION_POMBREY, 1, { "Files", "Recording Options", "Hardware", "Markers", "Options", "Foot Pedal" } },
        { EDITION_TOBRIN, 0, { "Files", "Recording Options", "Hardware", "Markers", "Options" } },
        { EDITION_VANTREL, 1, { "Files", "Recording Options", "Hardware", "Options", "Foot Pedal" } },
    };
    for (const Case& c : cases) {
        InitTamberlynFeatures(c.edition);
        // Set after the edition, so the case's own value stands whatever InitTamberlynFeatures
        // chose.
        FeatureFootPedal = c.footPedal;
        // A new script for each case, so AllAnswered below speaks for this edition alone.
        platform::ModalScript script(Fail());
        script.ExpectSheet("Preferences", [&](CDialog& d) {
            auto& sheet = static_cast<CPropertySheet&>(d);
            EXPECT_EQ(Captions(sheet), c.captions) << c.edition;
            EXPECT_EQ(sheet.GetActiveIndex(), 2);
            EXPECT_EQ(sheet.GetActivePage()->GetCaption().str(), "Hardware");
            // Only the page shown is built; no Apply button.
            EXPECT_TRUE(sheet.GetPage(2)->IsBuilt());
            EXPECT_FALSE(sheet.GetPage(0)->IsBuilt());
            EXPECT_EQ(d.GetDlgItem(ID_APPLY_NOW), nullptr);
            user::ClickId(d, IDCANCEL);
        });
        EXPECT_EQ(view->RunPreferencesSheet(2), 0);
        EXPECT_TRUE(script.AllAnswered());
    }
}

// A first start (no preferences file) in the two editions whose defaults
// differ: Edit/Preferences shows the start values on every page.
TEST_F(PrefSheetTest, AFreshProfileOpensThePagesShowingTheDefaults)
{
    // How a control is turned into the text that is compared: Check gives "1" or "0", Text gives
    // the window text, and Selected gives the index of the chosen item. The file type list is the
    // exception and gives the item's label, such as "WAV".
    enum How { Check, Text, Selected };
    // One control and its expected start value in each edition. The page is named by caption, not
    // by index, so a row does not depend on which pages come before it.
    struct Row {
        const char* page;
        int id;
        How how;
        const char* tobrin;
        const char* halden;
    };
    // clang-format off
    const Row rows[] = {
        { "Files", IDC_FILES_PAGE_USE_LAST_DIR, Check, "0", "0" },
        { "Recording Options", IDC_RECORDING_TYPE_MEETING, Check, "1", "0" },
        { "Recording Options", IDC_RECORDING_TYPE_MULTICHANNEL, Check, "0", "1" },
        { "Recording Options", IDC_RECORDING_RATE_IN_22K, Check, "1", "1" },
        { "Recording Options", IDC_RECORDING_RATE_OUT_22K, Check, "1", "1" },
        { "Recording Options", IDC_RECORDING_BITS16_IN, Check, "1", "1" },
        { "Recording Options", IDC_RECORDING_BITS16_OUT, Check, "1", "0" },
        { "Recording Options", IDC_RECORDING_BITS8_OUT, Check, "0", "1" },
        { "Recording Options", IDC_RECORDING_MONO_IN, Check, "1", "0" },
        { "Recording Options", IDC_RECORDING_STEREO_IN, Check, "0", "1" },
        { "Recording Options", IDC_RECORDING_STEREO_OUT, Check, "0", "1" },
        { "Recording Options", IDC_RECORDING_FILE_TYPE, Selected, "WAV", "MP3" },
        { "Recording Options", IDC_RECORDING_APPEND, Check, "1", "1" },
        { "Hardware", IDC_HARDWARE_DISK_UPDATE, Text, "5000", "5000" },
        { "Hardware", IDC_HARDWARE_ALLOW_SPEAKER, Check, "1", "1" },
        { "Hardware", IDC_HARDWARE_LIVE_MONITORING, Check, "1", "1" },
        { "Hardware", IDC_HARDWARE_FORCE_44K_PLAYBACK, Check, "0", "0" },
        { "Hardware", IDC_HARDWARE_FORCE_44K_RECORD, Check, "0", "0" },
        { "Hardware", IDC_HARDWARE_USE_REMOVABLE_RECORD, Check, "0", "0" },
        { "Hardware", IDC_HARDWARE_AUTO_RECORD, Check, "0", "0" },
        { "Hardware", IDC_HARDWARE_USE_REMOVABLE_PLAYBACK, Check, "0", "0" },
        { "Hardware", IDC_HARDWARE_AUTO_PLAYBACK, Check, "0", "0" },
        { "Hardware", IDC_HARDWARE_ARRAY_COUNT, Text, "1", "1" },
        { "Options", IDC_DISPLAY_PAGE_LOW_NOTES, Check, "1", "1" },
        { "Options", IDC_DISPLAY_PAGE_LOW_DB, Text, "50", "50" },
        { "Options", IDC_DISPLAY_PAGE_LOW_SECONDS, Text, "15", "15" },
        { "Options", IDC_DISPLAY_PAGE_POPUP, Check, "1", "1" },
        { "Options", IDC_DISPLAY_PAGE_SMALL, Check, "1", "1" },
        { "Options", IDC_DISPLAY_PAGE_LAYOUT_FIRST, Check, "1", "1" },
        { "Options", IDC_DISPLAY_PAGE_TOUCH, Check, "0", "0" },
        { "Options", IDC_DISPLAY_PAGE_FULL_SCREEN, Check, "0", "0" },
        { "Options", IDC_DISPLAY_PAGE_NOTES_MODE, Check, "1", "1" },
        { "Options", IDC_DISPLAY_PAGE_LIVE_TRANSCRIPTION, Check, "1", "1" },
        { "Options", IDC_DISPLAY_PAGE_ACCESSIBILITY, Check, "0", "0" },
        { "Foot Pedal", IDC_PEDAL_CENTER_ENABLE, Check, "1", "0" },
        { "Foot Pedal", IDC_PEDAL_LEFT_ENABLE, Check, "1", "0" },
        { "Foot Pedal", IDC_PEDAL_RIGHT_ENABLE, Check, "1", "0" },
        { "Foot Pedal", IDC_PEDAL_VIRTUAL_KEYS, Check, "1", "0" },
        { "Foot Pedal", IDC_PEDAL_CENTER_WHILE_PRESSED, Check, "1", "1" },
        { "Foot Pedal", IDC_PEDAL_LEFT_REWIND, Check, "1", "1" },
        { "Foot Pedal", IDC_PEDAL_RIGHT_TOGGLE, Check, "1", "1" },
        { "Foot Pedal", IDC_PEDAL_LEFT_KEY_COMBO, Selected, "34", "34" },
        { "Foot Pedal", IDC_PEDAL_CENTER_KEY_COMBO, Selected, "15", "15" },
        { "Foot Pedal", IDC_PEDAL_RIGHT_KEY_COMBO, Selected, "35", "35" },
        { "Foot Pedal", IDC_PEDAL_CENTER_CTRL, Check, "1", "1" },
        { "Foot Pedal", IDC_PEDAL_CENTER_SHIFT, Check, "0", "0" },
        { "Foot Pedal", IDC_PEDAL_LEFT_CTRL, Check, "1", "1" },
        { "Foot Pedal", IDC_PEDAL_LEFT_SHIFT, Check, "0", "0" },
        { "Foot Pedal", IDC_PEDAL_RIGHT_CTRL, Check, "1", "1" },
        { "Foot Pedal", IDC_PEDAL_RIGHT_SHIFT, Check, "0", "0" },
        { "Foot Pedal", IDC_PEDAL_CENTER_ACTION, Selected, "3", "3" },
        { "Foot Pedal", IDC_PEDAL_LEFT_ACTION, Selected, "2", "2" },
        { "Foot Pedal", IDC_PEDAL_RIGHT_ACTION, Selected, "1", "1" },
        { "Foot Pedal", IDC_PEDAL_LEFT_SECONDS, Text, "10", "10" },
        { "Foot Pedal", IDC_PEDAL_RIGHT_SECONDS, Text, "10", "10" },
        { "Foot Pedal", IDC_PEDAL_AUTO_REWIND, Text, "5", "5" },
    };
    // clang-format on
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // getenv returns null when the variable is unset, and building a std::string from null is
    // undefined. Stopping here also keeps remove_all below from running on a path that was never
    // set.
    ASSERT_NE(config, nullptr);
    for (int edition : { EDITION_TOBRIN, EDITION_HALDEN }) {
        SCOPED_TRACE("edition " + std::to_string(edition));
        // Done in each round and before the view is made, so that a preferences file left by the
        // first edition cannot supply the second one's values. A folder that does not exist is no
        // error for remove_all.
        std::filesystem::remove_all(std::string(config) + "/Tamberlyn");
        InitTamberlynFeatures(edition);
        // The table has Foot Pedal rows, and without this feature the caption lookup below would
        // not find that page and the step would stop.
        FeatureFootPedal = 1;
        FeatureLeftRight = 1;
        CFrameWnd frame;
        // A view of its own, because SetUp has already given the fixture's view a default folder
        // and a mixer, which a first start would not have.
        CSndEditView fresh;
        ASSERT_TRUE(CreateMainWindow(frame, fresh));
        platform::ModalScript script(Fail());
        script.ExpectSheet("Preferences", [&](CDialog& d) {
            auto& sheet = static_cast<CPropertySheet&>(d);
            for (const Row& r : rows) {
                const std::vector<std::string> captions = Captions(sheet);
                const auto at = std::find(captions.begin(), captions.end(), r.page);
                // end() would turn into an index one past the last page. ASSERT returns from the
                // lambda only, so the rest of the test body still runs and the failure is what
                // marks the test.
                ASSERT_NE(at, captions.end()) << r.page;
                const int index = static_cast<int>(at - captions.begin());
                // The page has to be selected before its controls are looked up, since a page is
                // built when it is shown. Rows of the same page simply select it again.
                user::SelectPage(d, index);
                CWnd& page = *sheet.GetPage(index);
                CWnd* control = page.GetDlgItem(r.id);
                ASSERT_NE(control, nullptr) << r.page << " " << r.id;
                std::string seen;
                if (r.how == Check) {
                    seen = page.IsDlgButtonChecked(r.id) ? "1" : "0";
                } else if (r.how == Text) {
                    seen = control->GetWindowText().str();
                } else {
                    auto* combo = static_cast<CComboBox*>(control);
                    CString text;
                    // With nothing selected the index is negative and there is no label to fetch.
                    // The file type then reads as empty text, and the other lists read as the
                    // negative number, so neither matches an expected value.
                    if (combo->GetCurSel() >= 0)
                        combo->GetLBText(combo->GetCurSel(), text);
                    seen = r.id == IDC_RECORDING_FILE_TYPE ? text.str() : std::to_string(combo->GetCurSel());
                }
                EXPECT_EQ(seen, edition == EDITION_HALDEN ? r.halden : r.tobrin) << r.page << " " << r.id;
            }
            user::ClickId(d, IDCANCEL);
        });
        // Goes through the frame's command, as the menu does, instead of calling the view's sheet
        // function directly.
        EXPECT_TRUE(frame.RunCommand(ID_PREFERENCES));
        EXPECT_TRUE(script.AllAnswered());
    }
}

// Cancel must drop typed text but keep the folders that were filled in on opening. The prefix and
// the level start at "Court" and 40, away from the typed "Other" and "10", so a value that leaked
// through would show.
TEST_F(PrefSheetTest, CancelLeavesTheViewButForTheExportFolders)
{
    view->m_filePrefix = "Court";
    view->m_lowLevelDb = 40;
    // Emptied so that the sheet has something to fill in. The backup folder becomes the default
    // folder itself, while the two archive folders become subfolders of it.
    view->m_lanArchiveDir.Empty();
    view->m_webArchiveDir.Empty();
    view->m_backupDir.Empty();
    platform::ModalScript script(Fail());
    script.ExpectSheet("Preferences", [&](CDialog& d) {
        auto& sheet = static_cast<CPropertySheet&>(d);
        // Page 0 needs no SelectPage because the sheet is opened on it.
        CPropertyPage& files = *sheet.GetPage(0);
        user::SetText(*files.GetDlgItem(1042), "Other");
        user::SelectPage(d, kOptionsPage);
        // The number 1007 is used again on other pages: it is the default folder on Files, the
        // disk update on Hardware, the low level here and the auto rewind on Foot Pedal. It must
        // be looked up through its own page.
        user::SetText(*sheet.GetPage(kOptionsPage)->GetDlgItem(1007), "10");
        user::ClickId(d, IDCANCEL);
    });
    EXPECT_EQ(view->RunPreferencesSheet(0), 0);
    EXPECT_EQ(view->m_filePrefix.str(), "Court");
    EXPECT_EQ(view->m_lowLevelDb, 40);
    // Filled in and made when the sheet opened, kept after Cancel.
    EXPECT_EQ(view->m_backupDir, view->m_defaultDir);
    EXPECT_EQ(view->m_lanArchiveDir.str(), view->m_defaultDir.str() + "DravelArchive/");
    EXPECT_EQ(view->m_webArchiveDir.str(), view->m_defaultDir.str() + "DravelWebcast/");
    EXPECT_TRUE(std::filesystem::is_directory(view->m_lanArchiveDir.str()));
    EXPECT_TRUE(std::filesystem::is_directory(view->m_webArchiveDir.str()));
}

// OK is pressed with Files the only page shown. The Hardware page was never built, so it has no
// control values to store, and the device name and the 1234 ms must come through unchanged.
TEST_F(PrefSheetTest, OkWithHardwareUnseenAsksNothingAndKeepsTheDevices)
{
    // An open file would make the Hardware and Recording Options pages ask to close it.
    CurrentFilePath = "/tmp/open.wav";
    // The folder is made before its path is typed, so the test covers a folder that already
    // exists.
    std::filesystem::create_directories(files.path() / "rec");
    view->m_devices.record.device = "Virtual Input 2";
    view->m_devices.record.diskUpdateMs = 1234;
    platform::ModalScript script(Fail());
    script.ExpectSheet("Preferences", [&](CDialog& d) {
        auto& sheet = static_cast<CPropertySheet&>(d);
        user::SetText(*sheet.GetPage(0)->GetDlgItem(1007), files.path().string() + "/rec");
        user::ClickId(d, IDOK);
    });
    EXPECT_EQ(view->RunPreferencesSheet(0), 1);
    EXPECT_TRUE(script.AllAnswered());
    // The sheet itself is the one dialog seen. A question about the open file would have made it
    // two.
    EXPECT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(view->m_devices.record.device.str(), "Virtual Input 2");
    EXPECT_EQ(view->m_devices.record.diskUpdateMs, 1234);
    // Typed without a trailing slash, stored with one.
    EXPECT_EQ(view->m_defaultDirRaw.str(), files.path().string() + "/rec/");
    CurrentFilePath.Empty();
}

// The first browse is accepted and the second cancelled. Only the accepted one may change its
// field, and OK then carries both fields into the view.
TEST_F(PrefSheetTest, BrowseTakesTheChosenFolderWithASlashAndCancelKeepsTheField)
{
    FeatureLanArchive = FeatureWebArchive = 1;
    const std::string web = view->m_webArchiveDir.str();
    platform::ModalScript script(Fail());
    script.ExpectSheet("Preferences", [&](CDialog& d) {
        auto& sheet = static_cast<CPropertySheet&>(d);
        CPropertyPage& page = *sheet.GetPage(0);
        const std::string before = page.GetDlgItem(1011)->GetWindowText().str();
        // The folder dialog opens and closes within the click, so the field can be read on the
        // next line. Its answer is queued below, after the sheet's step, and the two answers stand
        // in the order of the clicks.
        user::ClickId(page, 1263);
        EXPECT_EQ(page.GetDlgItem(1011)->GetWindowText().str(), "/srv/lan/");
        user::ClickId(page, 1265);
        EXPECT_EQ(page.GetDlgItem(1013)->GetWindowText().str(), web);
        // Shows that the field really changed and did not already hold the chosen folder.
        EXPECT_NE(before, "/srv/lan/");
        user::ClickId(d, IDOK);
    });
    // The scripted answer has no slash at its end, while the field and the stored folder are
    // expected to have one, so the slash is added on the way.
    script.Expect("Choose LAN Archive folder", "", IDOK, "/srv/lan", "Folder");
    script.Expect("Choose default Webcast Archive folder", "", IDCANCEL, "", "Folder");
    EXPECT_EQ(view->RunPreferencesSheet(0), 1);
    EXPECT_EQ(view->m_lanArchiveDir.str(), "/srv/lan/");
    EXPECT_EQ(view->m_webArchiveDir.str(), web);
}

// The Options page: each row clicks one box from a starting state and reads
// the four window options and which of them may be changed.
TEST_F(PrefSheetTest, WindowOptionRules)
{
    // The "before" values go into the view, click is the id of the box to press, and the rest is
    // what the page must then show. The ids are 1521 for popup, 1520 for small, 1527 for touch and
    // 1535 for full screen.
    struct Case {
        const char* what;
        int popup, small, touch, full; // before
        int click;
        int popupAfter, smallAfter, touchAfter, fullAfter;
        bool smallEnabled, touchEnabled, fullEnabled;
    };
    // The rows follow three rules. Small can be changed while popup is on and both touch and full
    // screen are off. Touch can be changed while small is off. Full screen needs small and touch
    // both off. In the first row, clicking touch also checks full screen, so small and full screen
    // are locked and touch alone stays free.
    const Case cases[] = {
        { "touch with full screen off checks full screen", 1, 0, 0, 0, 1527, 1, 0, 1, 1, false, true, false },
        { "popup off clears small", 1, 1, 0, 0, 1521, 0, 0, 0, 0, false, true, true },
        { "full screen locks small", 1, 0, 0, 0, 1535, 1, 0, 0, 1, false, true, true },
        { "small on locks touch and full screen", 1, 0, 0, 0, 1520, 1, 1, 0, 0, true, false, false },
        { "popup on with nothing else frees small", 0, 0, 0, 0, 1521, 1, 0, 0, 0, true, true, true },
    };
    // The view is shared by the cases and OK stores into it, so all four options are set again
    // each time. Otherwise a case would start from the result of the one before.
    for (const Case& c : cases) {
        view->m_popupEnabled = c.popup;
        view->m_smallWindow = c.small;
        view->m_touchScreen = c.touch;
        view->m_fullScreenOnly = c.full;
        platform::ModalScript script(Fail());
        script.ExpectSheet("Preferences", [&](CDialog& d) {
            user::SelectPage(d, kOptionsPage);
            CPropertyPage& page = *static_cast<CPropertySheet&>(d).GetPage(kOptionsPage);
            user::ClickId(page, c.click);
            EXPECT_EQ(Checked(page, 1521), c.popupAfter != 0) << c.what;
            EXPECT_EQ(Checked(page, 1520), c.smallAfter != 0) << c.what;
            EXPECT_EQ(Checked(page, 1527), c.touchAfter != 0) << c.what;
            EXPECT_EQ(Checked(page, 1535), c.fullAfter != 0) << c.what;
            EXPECT_EQ(Enabled(page, 1520), c.smallEnabled) << c.what;
            EXPECT_EQ(Enabled(page, 1527), c.touchEnabled) << c.what;
            EXPECT_EQ(Enabled(page, 1535), c.fullEnabled) << c.what;
            user::ClickId(d, IDOK);
        });
        ASSERT_EQ(view->RunPreferencesSheet(0), 1);
        EXPECT_EQ(view->m_smallWindow, c.smallAfter) << c.what;
        EXPECT_EQ(view->m_fullScreenOnly, c.fullAfter) << c.what;
    }
}

// OK is pressed twice in one step. The first press meets text that is refused and leaves the sheet
// open, and the second stores the limited values.
TEST_F(PrefSheetTest, TypedSpeedsAreClampedAndANonNumberIsRefused)
{
    platform::ModalScript script(Fail());
    script.ExpectSheet("Preferences", [&](CDialog& d) {
        user::SelectPage(d, kOptionsPage);
        CPropertyPage& page = *static_cast<CPropertySheet&>(d).GetPage(kOptionsPage);
        // A harder case than plain letters: the C library's number parsers accept "nan", and each
        // ordering comparison with it is false, so a range check alone could let it pass.
        user::SetText(*page.GetDlgItem(1010), "nan");
        user::ClickId(d, IDOK); // refused: the sheet stays open
        // Each value lies beyond the 1.0 end of its range. Slow down runs up to 2, so 0.1 is
        // raised to 1.0; speed up runs down to 0.5, so 7 is lowered to 1.0.
        user::SetText(*page.GetDlgItem(1010), "0.1");
        user::SetText(*page.GetDlgItem(1011), "7");
        user::ClickId(d, IDOK);
    });
    // Queued after the sheet although the message appears while the sheet's step is still running,
    // at the first OK.
    script.Expect("Tamberlyn", "Please enter a number.", IDOK);
    EXPECT_EQ(view->RunPreferencesSheet(0), 1);
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_slowDown, 1.0f);
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_speedUp, 1.0f);
    EXPECT_FLOAT_EQ(PlaybackVoiceBoost.m_slowDown, 1.0f);
    EXPECT_FLOAT_EQ(PlaybackVoiceBoost.m_speedUp, 1.0f);
}

// Two sheets in a row on one view: the first stores the slider ends, the second starts from them
// and presses the defaults button.
TEST_F(PrefSheetTest, SpeedSlidersEndsAndDefaultsReachBothRecords)
{
    platform::ModalScript script(Fail());
    script.ExpectSheet("Preferences", [&](CDialog& d) {
        user::SelectPage(d, kOptionsPage);
        CPropertyPage& page = *static_cast<CPropertySheet&>(d).GetPage(kOptionsPage);
        // Position 100 is the far end of both sliders, but the factors move opposite ways: slow
        // down rises to 2 and speed up falls to 0.5. The edit beside each slider must follow it.
        user::DragSlider(*page.GetDlgItem(1442), 100);
        user::DragSlider(*page.GetDlgItem(1443), 100);
        EXPECT_EQ(page.GetDlgItem(1010)->GetWindowText().str(), "2");
        EXPECT_EQ(page.GetDlgItem(1011)->GetWindowText().str(), "0.5");
        user::ClickId(d, IDOK);
    });
    EXPECT_EQ(view->RunPreferencesSheet(0), 1);
    EXPECT_FLOAT_EQ(PlaybackVoiceBoost.m_slowDown, 2.0f);
    EXPECT_FLOAT_EQ(PlaybackVoiceBoost.m_speedUp, 0.5f);

    // The records now hold 2 and 0.5, so the 1.95 and 0.55 expected after this sheet can come only
    // from button 1490.
    script.ExpectSheet("Preferences", [&](CDialog& d) {
        user::SelectPage(d, kOptionsPage);
        CPropertyPage& page = *static_cast<CPropertySheet&>(d).GetPage(kOptionsPage);
        user::ClickId(page, 1490);
        // Font size 0 shows "13"; "16" is chosen.
        auto* font = static_cast<CComboBox*>(page.GetDlgItem(1540));
        CString text;
        font->GetLBText(font->GetCurSel(), text);
        EXPECT_EQ(text.str(), "13");
        // The argument is the item's index, while OK stores the size the item names: index 5
        // becomes 16.
        user::Select(*font, 5);
        user::ClickId(d, IDOK);
    });
    EXPECT_EQ(view->RunPreferencesSheet(0), 1);
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_slowDown, 1.95f);
    EXPECT_FLOAT_EQ(PlaybackVoiceBoost.m_speedUp, 0.55f);
    EXPECT_EQ(view->m_notesFontSize, 16);
}

// Draws each page and then the whole sheet in every edition listed. Each layout problem is
// reported as a failure of its own, so one run lists them all.
TEST_F(PrefSheetTest, EveryPageInTheSixEditions)
{
    const std::pair<int, const char*> editions[] = { { EDITION_LISKET, "lisket" }, { EDITION_TOBRIN, "tobrin" },
        { EDITION_HALDEN, "halden" }, { EDITION_VANTREL, "vantrel" }, { EDITION_POMBREY, "pombrey" },
        { EDITION_TESSALY, "tessaly" } };
    for (const auto& [edition, name] : editions) {
        InitTamberlynFeatures(edition);
        FeatureFootPedal = 1;
        platform::ModalScript script(Fail());
        // name comes from a structured binding, which C++17 does not let a lambda capture by plain
        // reference, so it is captured as a copy under the same name.
        script.ExpectSheet("Preferences", [&, name = name](CDialog& d) {
            auto& sheet = static_cast<CPropertySheet&>(d);
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                user::SelectPage(d, i);
                CPropertyPage& page = *sheet.GetPage(i);
                std::string caption = page.GetCaption().str();
                // Makes the caption fit for a picture name: "Recording Options" becomes
                // "recording-options", giving "prefs-tobrin-recording-options". The cast to
                // unsigned char is needed because tolower is undefined for negative values other
                // than EOF.
                for (char& ch : caption)
                    ch = ch == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                const LayoutReport report = CheckLayout(page, std::string("prefs-") + name + "-" + caption, kScreens);
                EXPECT_FALSE(report.picture.empty());
                for (const std::string& p : report.problems)
                    ADD_FAILURE() << name << ": " << p;
            }
            // Taken after the loop, so the picture of the sheet shows its last page.
            const LayoutReport sheetReport = CheckLayout(d, std::string("prefs-") + name + "-sheet", kScreens);
            EXPECT_FALSE(sheetReport.picture.empty());
            for (const std::string& p : sheetReport.problems)
                ADD_FAILURE() << name << ": " << p;
            user::ClickId(d, IDCANCEL);
        });
        view->RunPreferencesSheet(0);
    }
}

// Changes one value on each of four pages, presses OK and reads the file back. The pedal feature
// must be on, because the last value is typed on the page after Options.
TEST_F(PrefSheetTest, AfterOkThePreferencesFileHoldsTheChangedValues)
{
    InitTamberlynFeatures(EDITION_TESSALY);
    FeatureFootPedal = 1;
    platform::ModalScript script(Fail());
    script.ExpectSheet("Preferences", [&](CDialog& d) {
        auto& sheet = static_cast<CPropertySheet&>(d);
        user::SetText(*sheet.GetPage(0)->GetDlgItem(1042), "Hearing");
        user::SelectPage(d, 2);
        user::SetText(*sheet.GetPage(2)->GetDlgItem(1007), "2500");
        user::SelectPage(d, kOptionsPage);
        user::SetText(*sheet.GetPage(kOptionsPage)->GetDlgItem(1007), "44");
        user::SelectPage(d, kOptionsPage + 1);
        user::SetText(*sheet.GetPage(kOptionsPage + 1)->GetDlgItem(1007), "7");
        user::ClickId(d, IDOK);
    });
    view->OnPreferences();
    EXPECT_TRUE(script.AllAnswered());

    // A second view does the reading, so the values compared come from the file and not from what
    // the first view still holds in memory.
    CSndEditView reader;
    std::string folder;
    // The two calls report success in opposite ways: GetPrefsDirectory returns 0, ReadPreferences
    // returns true.
    ASSERT_EQ(reader.GetPrefsDirectory(&folder), 0);
    ASSERT_TRUE(reader.ReadPreferences(folder));
    EXPECT_EQ(reader.m_filePrefix.str(), "Hearing");
    EXPECT_EQ(reader.m_devices.record.diskUpdateMs, 2500);
    EXPECT_EQ(reader.m_lowLevelDb, 44);
    EXPECT_EQ(reader.m_pedalPrefs.rewindSeconds, 7);
}

} // namespace
