// The Recording Options page in the sheet: the quality radios each edition
// shows and what a radio sets, the "Type:" list both ways, the MP3 bit rate OK
// stores, the MP3 list per rate and channels, a refusing encoder, a stored
// rate outside the four radios, stored rates no device offers, and the Halden
// array types.
#include "tests/shell/ShellFixture.h"

#include "TestSupport.h"
#include "engine/mixer/CMixerControls.h"
#include "platform/sound/VirtualCard.h"
#include "platform/win/Controls.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PropertySheet.h"
#include "platform/win/UserInput.h"
#include "prefs/sheet/RecordingOptionsPage.h"
#include "shell/view/CSndEditView.h"

#include <limits>

using namespace platform::win;
namespace user = platform::win::user;
using testsupport::TempDir;

namespace {

// Shared set-up for the Recording Options tests. A test sets fields of the view, lets Run open the
// page, act on it and press OK, and then reads what was stored in the same view.
class RecordingOptionsTest : public ScriptedShellTest {
protected:
    void SetUp() override
    {
        ScriptedShellTest::SetUp();
        view = std::make_unique<CSndEditView>();
        setenv(sound::kVirtualCardVariable, card.path().c_str(), 1);
        CurrentFilePath.Empty();
        view->m_pMixer = std::make_unique<CMixerControls>();
        view->m_pMixer->Init(0, 0);
        // A known start that the tests alter field by field: 22050 Hz, two bytes per sample, mono,
        // format 1, which the page shows as "WAV", and recording type 1, which it shows as radio
        // 1132.
        view->m_recordFormat.rateIn = view->m_recordFormat.rateOut = 22050.0f;
        view->m_recordFormat.widthIn = view->m_recordFormat.widthOut = 2;
        view->m_recordFormat.channelsIn = view->m_recordFormat.channelsOut = 1;
        view->m_recordFormat.soundFormatIndex = 1;
        view->m_defaultRecordingType = 1;
        view->m_soundQualities.m_mp3Bitrate = 48000;
    }
    void TearDown() override
    {
        view.reset();
        unsetenv(sound::kVirtualCardVariable);
        ScriptedShellTest::TearDown();
    }
    // Runs the sheet on Recording Options; `step` acts on the page, then OK.
    void Run(const std::function<void(CPropertyPage&)>& step)
    {
        platform::ModalScript script(Fail());
        script.ExpectSheet("Preferences", [&](CDialog& d) {
            // The sheet opens on Files, so page 1 has to be selected before the step can use its
            // controls. The step runs before OK, so it sees the page and not the stored result.
            user::SelectPage(d, 1);
            step(*static_cast<CPropertySheet&>(d).GetPage(1));
            user::ClickId(d, IDOK);
        });
        // ASSERT leaves this helper only. The caller goes on with its own checks even when the
        // sheet did not end with OK.
        ASSERT_EQ(view->RunPreferencesSheet(0), 1);
    }
    // Returns a copy of the list, so that one taken before a click can still be compared with one
    // taken after the page has refilled the control.
    static std::vector<std::string> Items(CWnd& page, int id)
    {
        auto* combo = static_cast<CComboBox*>(page.GetDlgItem(id));
        std::vector<std::string> items;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString t;
            combo->GetLBText(i, t);
            items.push_back(t.str());
        }
        return items;
    }
    // Gives the visible radios as offsets from 1131, so 1138 is reported as 7. All nine controls
    // must exist in each edition, since the unused ones are hidden and not missing.
    static std::vector<int> ShownRadios(CWnd& page)
    {
        std::vector<int> shown;
        for (int id = 1131; id <= 1139; ++id)
            if (page.GetDlgItem(id)->IsWindowVisible())
                shown.push_back(id - 1131);
        return shown;
    }

    TempDir card;
    std::unique_ptr<CSndEditView> view;
};

TEST_F(RecordingOptionsTest, RadiosByEdition)
{
    const std::pair<int, std::vector<int>> cases[] = {
        { EDITION_LISKET, { 1, 2, 6, 7, 8 } },
        { EDITION_TOBRIN, { 1, 2, 6, 7, 8 } },
        { EDITION_HALDEN, { 0, 7 } },
        { EDITION_VANTREL, {} },
        { EDITION_POMBREY, { 0, 1, 2, 6, 7, 8 } },
        { EDITION_TESSALY, { 1, 2, 6, 7, 8 } },
    };
    for (const auto& [edition, radios] : cases) {
        InitTamberlynFeatures(edition);
        // "Meeting (2-channel)" needs the left/right feature.
        std::vector<int> expected;
        // Radio 7 is dropped when the left/right feature is off. Halden's { 0, 7 } would then
        // become { 0 }, while Vantrel's list is empty either way.
        for (int r : radios)
            if (r != 7 || FeatureLeftRight)
                expected.push_back(r);
        Run([&](CPropertyPage& page) { EXPECT_EQ(ShownRadios(page), expected) << edition; });
    }
}

TEST_F(RecordingOptionsTest, DictationSetsItsFormatsAndSwitches)
{
    // Starts at 44100 Hz stereo, away from the fixture's 22050 Hz mono, so the checks below depend
    // on the click having changed the formats.
    view->m_recordFormat.rateIn = view->m_recordFormat.rateOut = 44100.0f;
    view->m_recordFormat.channelsIn = view->m_recordFormat.channelsOut = 2;
    Run([&](CPropertyPage& page) {
        user::ClickId(page, 1133);
        for (int id : { 1046, 1050, 1051, 1054, 1021, 1022 })
            EXPECT_TRUE(page.IsDlgButtonChecked(id)) << id;
        EXPECT_EQ(Items(page, 1060)[static_cast<CComboBox*>(page.GetDlgItem(1060))->GetCurSel()], "WAV");
        EXPECT_TRUE(page.IsDlgButtonChecked(1231));
        EXPECT_FALSE(page.IsDlgButtonChecked(1233));
    });
    EXPECT_EQ(view->m_defaultRecordingType, 2);
    EXPECT_EQ(view->m_recordFormat.soundFormatIndex, 1);
}

// Checks the two mappings between list position and recording type as plain static calls, with no
// page open. They follow the global feature and edition settings, so these are switched between
// the groups of checks.
TEST_F(RecordingOptionsTest, TypeListBothWays)
{
    FeatureLeftRight = 1;
    for (int p = 0; p <= 7; ++p)
        EXPECT_EQ(COptionSettingsSndAttrib::PositionFromType(COptionSettingsSndAttrib::TypeFromPosition(p)),
            p == 2 ? 2 : p)
            << p;
    EXPECT_EQ(COptionSettingsSndAttrib::PositionFromType(7), 4);
    EXPECT_EQ(COptionSettingsSndAttrib::PositionFromType(5), 2);
    // Without the feature the list has another order: position 4 now means type 3, and type 3
    // leads back to 4. Type 7 has no place in this table and lands on position 2, which belongs to
    // type 1. With the feature on it had position 4.
    FeatureLeftRight = 0;
    const std::pair<int, int> without[] = { { 0, 2 }, { 1, 8 }, { 2, 1 }, { 3, 6 }, { 4, 3 }, { 5, 0 }, { 6, 4 } };
    for (const auto& [position, type] : without)
        EXPECT_EQ(COptionSettingsSndAttrib::TypeFromPosition(position), type) << position;
    EXPECT_EQ(COptionSettingsSndAttrib::PositionFromType(3), 4);
    EXPECT_EQ(COptionSettingsSndAttrib::PositionFromType(7), 2);
    InitTamberlynFeatures(EDITION_HALDEN);
    EXPECT_EQ(COptionSettingsSndAttrib::TypeFromPosition(5), 21);
    EXPECT_EQ(COptionSettingsSndAttrib::TypeFromPosition(13), 20);
    EXPECT_EQ(COptionSettingsSndAttrib::PositionFromType(16), 0);
}

// Type 4 has no radio of its own here. The page checks 1132 instead, and OK stores type 1 although
// nothing was clicked.
TEST_F(RecordingOptionsTest, AStoredCdTypeShowsAsMeeting)
{
    view->m_defaultRecordingType = 4;
    Run([&](CPropertyPage& page) { EXPECT_TRUE(page.IsDlgButtonChecked(1132)); });
    EXPECT_EQ(view->m_defaultRecordingType, 1);
}

TEST_F(RecordingOptionsTest, Mp3BitRateStoredByOk)
{
    // Custom with MP3: the chosen item; WAV: 80000 stereo, 48000 mono.
    view->m_defaultRecordingType = 5;
    view->m_recordFormat.soundFormatIndex = 3;
    Run([&](CPropertyPage& page) {
        const auto items = Items(page, 1343);
        // The item is found by its label because the list changes with rate and channels. The
        // label counts in thousands, so "64 kbps" is stored as 64000.
        const auto at = std::find(items.begin(), items.end(), "64 kbps");
        ASSERT_NE(at, items.end());
        user::Select(*page.GetDlgItem(1343), static_cast<int>(at - items.begin()));
    });
    EXPECT_EQ(view->m_mp3BitRate, 64000);

    // From here no control is touched. With WAV the stored bit rate follows the channels out, so
    // the 64000 from the first run gives way to 80000 and then to 48000.
    view->m_recordFormat.soundFormatIndex = 1;
    view->m_recordFormat.channelsOut = 2;
    Run([&](CPropertyPage&) { });
    EXPECT_EQ(view->m_mp3BitRate, 80000);
    view->m_recordFormat.channelsOut = 1;
    Run([&](CPropertyPage&) { });
    EXPECT_EQ(view->m_mp3BitRate, 48000);
}

TEST_F(RecordingOptionsTest, Mp3ListFollowsRateAndChannels)
{
    view->m_defaultRecordingType = 5;
    Run([&](CPropertyPage& page) {
        user::ClickId(page, 1053); // 8 kHz out
        // Copied before the next clicks, because the same control is refilled when the rate or the
        // channels change.
        const auto low = Items(page, 1343);
        user::ClickId(page, 1056); // 44.1 kHz
        user::ClickId(page, 1023); // stereo
        const auto high = Items(page, 1343);
        ASSERT_FALSE(low.empty());
        ASSERT_FALSE(high.empty());
        EXPECT_NE(low, high);
        for (const std::string& item : high)
            EXPECT_NE(item.find(" kbps"), std::string::npos);
    });
}

TEST_F(RecordingOptionsTest, AStoredRateOutsideTheRadiosAndARefusingEncoder)
{
    // 48000 Hz checks no radio; the encoder refuses 96000 Hz: a beep, an empty
    // list, and OK keeps both the stored rates and the bit rate.
    view->m_defaultRecordingType = 5;
    view->m_recordFormat.rateIn = 48000.0f;
    view->m_recordFormat.rateOut = 96000.0f;
    view->m_recordFormat.soundFormatIndex = 3;
    view->m_soundQualities.m_mp3Bitrate = 56000;
    view->m_mp3BitRate = 56000;
    // The count runs on through the whole process, so the test notes it first and expects exactly
    // one more.
    const int beeps = platform::BeepCount();
    Run([&](CPropertyPage& page) {
        for (int id = 1045; id <= 1048; ++id)
            EXPECT_FALSE(page.IsDlgButtonChecked(id)) << id;
        EXPECT_TRUE(Items(page, 1343).empty());
        EXPECT_EQ(platform::BeepCount(), beeps + 1);
    });
    EXPECT_FLOAT_EQ(view->m_recordFormat.rateIn, 48000.0f);
    EXPECT_FLOAT_EQ(view->m_recordFormat.rateOut, 96000.0f);
    EXPECT_EQ(view->m_mp3BitRate, 56000);
}

TEST_F(RecordingOptionsTest, StoredRatesNoDeviceOffersOpenWithinTheOfferedRates)
{
    // A rate that is not a number, or far beyond what any device offers:
    // the page holds the nearest rate offered, and OK stores that.
    struct Case {
        float stored;
        float kept;
    };
    // These values are hard to limit: comparisons with NaN are false, and converting any of the
    // four to an int is undefined. NaN ends at 22050, and the others end at 8000 or 96000,
    // whichever end is nearer.
    const Case cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 22050.0f },
        { 1e30f, 96000.0f },
        { -1e30f, 8000.0f },
        { std::numeric_limits<float>::infinity(), 96000.0f },
    };
    view->m_defaultRecordingType = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        view->m_recordFormat.rateIn = c.stored;
        view->m_recordFormat.rateOut = c.stored;
        Run([](CPropertyPage&) {});
        EXPECT_FLOAT_EQ(view->m_recordFormat.rateIn, c.kept);
        EXPECT_FLOAT_EQ(view->m_recordFormat.rateOut, c.kept);
    }
}

// The device count stays at 3 and only the variant changes. Variant 256 checks radio 1131 and
// stores type 16; variant 2 checks 1138 and stores type 10.
TEST_F(RecordingOptionsTest, HaldenArrayTypeByDeviceCountAndVariant)
{
    InitTamberlynFeatures(EDITION_HALDEN);
    view->m_devices.record.arrayCount = 3;
    view->m_multichannelFormat = 256;
    Run([&](CPropertyPage& page) { EXPECT_TRUE(page.IsDlgButtonChecked(1131)); });
    EXPECT_EQ(view->m_defaultRecordingType, 16);
    view->m_multichannelFormat = 2;
    Run([&](CPropertyPage& page) { EXPECT_TRUE(page.IsDlgButtonChecked(1138)); });
    EXPECT_EQ(view->m_defaultRecordingType, 10);
}

TEST_F(RecordingOptionsTest, MicPlacementIsKept)
{
    view->m_defaultRecordingType = 5;
    // The two places hold different values on purpose. A 1 after OK shows that the 0 from the
    // sound qualities did not overwrite the stored placement.
    view->m_recordFormat.micPlacement = 1;
    view->m_soundQualities.m_micPlacement = 0;
    Run([&](CPropertyPage&) { });
    EXPECT_EQ(view->m_recordFormat.micPlacement, 1);
}

// Both VoiceBoost buttons of the page open the preferences dialog for recording:
// its caption names the record and the speed sliders, edits and labels are hidden.
TEST_F(RecordingOptionsTest, VoiceBoostButtonsOpenTheDialogWithoutSpeedControls)
{
    struct Case {
        int button;
        const char* caption;
    };
    for (const Case c : { Case { 1459, "Recording VoiceBoost Options" }, Case { 1460, "Export VoiceBoost Options" } }) {
        SCOPED_TRACE(c.button);
        platform::ModalScript script(Fail());
        // The dialog opens inside the click on the button, while the sheet's step is still
        // running. Its own step must close it before the sheet's step can go on to Cancel.
        script
            .ExpectSheet("Preferences",
                [&](CDialog& d) {
                    user::SelectPage(d, 1);
                    user::ClickId(*static_cast<CPropertySheet&>(d).GetPage(1), c.button);
                    user::ClickId(d, IDCANCEL);
                })
            .ExpectDialog(284, [&](CDialog& d) {
                EXPECT_EQ(d.GetWindowText().str(), c.caption);
                for (int id : { 1442, 1443, 1010, 1011, 1487, 1488 })
                    EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
                // These controls must stay visible, which shows that the speed controls alone were
                // hidden and not the whole dialog.
                for (int id : { 1439, 1440, 1441, 1447, 1448, 1420 })
                    EXPECT_TRUE(d.GetDlgItem(id)->IsWindowVisible()) << id;
                user::ClickId(d, 1468);
            });
        EXPECT_EQ(view->RunPreferencesSheet(0), 0);
    }
}

} // namespace
