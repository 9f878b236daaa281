// The VoiceBoost dialogs as a user drives them: the values dialog (Update,
// OK, Cancel, factory values, numbers it refuses, the speed radios), ".vbd"
// files (their bytes, a format-1 file, a cut file, a write fault at each
// stage), the real-time options dialog (slider conversions, the cutoff a
// bit-rate class edits, the microphone radios, Enter, Escape and the Options
// button), the recording preferences dialog, and pictures of all three.
#include "tests/shell/ShellFixture.h"

#include "TestSupport.h"
#include "engine/records/CVoiceBoost.h"
#include "platform/files/SafeFiles.h"
#include "platform/win/Controls.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/ModalService.h"
#include "platform/win/UserInput.h"
#include "prefs/voiceboost/CEditVoiceBoostDlg.h"
#include "prefs/voiceboost/CRealTimeVoiceBoost.h"
#include "prefs/voiceboost/VoiceBoostFile.h"
#include "prefs/voiceboost/VoiceBoostPrefsDlg.h"
#include "shell/view/CSndEditView.h"

#include <cerrno>
#include <cstring>

using namespace platform::win;
namespace user = platform::win::user;
using testsupport::TempDir;

namespace {

// The four records are globals that outlive a test, so they go back to factory values both before
// and after each one. A value left behind would otherwise show up in the next test's dialogs.
void ResetRecords()
{
    for (CVoiceBoost* r : { &LiveVoiceBoost, &PlaybackVoiceBoost, &RecordVoiceBoost, &ExportVoiceBoost })
        r->SetFactoryDefaults();
}

// Script mismatches go through Fail() into failures and are checked in TearDown, when the test
// body's own script object is already gone. A derived fixture must call both SetUp and TearDown
// here, or it loses the reset and that check.
class VoiceBoostDialogsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ResetRecords();
    }
    void TearDown() override
    {
        ResetRecords();
        EXPECT_TRUE(failures.empty()) << failures.front();
        ShellTest::TearDown();
    }
    platform::ModalScript::FailureFn Fail()
    {
        // The callback holds this, so it may be called only while the fixture lives. A ModalScript
        // local to a test body ends before that.
        return [this](const std::string& m) { failures.push_back(m); };
    }
    static std::string Text(CWnd& d, int id) { return d.GetDlgItem(id)->GetWindowText().str(); }
    // The cast is unchecked: id must name a slider, not an edit or a radio button.
    static int Pos(CWnd& d, int id) { return static_cast<CSliderCtrl*>(d.GetDlgItem(id))->GetPos(); }

    std::vector<std::string> failures;
    TempDir files;
};

// The stored form written out from the field table: format 7, the twenty
// parameters, the microphone, the speeds, the spare, the two switches, the
// spare int.
std::vector<uint8_t> StoredBytes(const VoiceBoostValues& v, int customSettings, int enabled)
{
    std::vector<uint8_t> b;
    // Writes the float's bit pattern, low byte first, through memcpy because reading it through a
    // cast pointer would break the aliasing rules.
    auto f = [&](float x) {
        uint32_t u;
        std::memcpy(&u, &x, 4);
        testsupport::PutLE32(b, u);
    };
    // 2 bytes here and 27 fields of 4 bytes after it make 110. This is the file's order, not the
    // dialog's: m_rumbleFreq comes twentieth here, at offsets 78 to 81, but twelfth in kTyped.
    testsupport::PutLE16(b, 7);
    for (float x : { v.m_dcTimeConst, v.m_deEsser, v.m_noiseSuppression, v.m_agc2Gain, v.m_agcTimeConst,
             v.m_agcThreshold, v.m_bassFreq, v.m_midFreq, v.m_hiFreq, v.m_agc1Gain, v.m_midGain, v.m_hiGainHigh,
             v.m_hiGainLow, v.m_hiGainMedium, v.m_lowPassHigh, v.m_lowPassLow, v.m_lowPassMedium, v.m_limiterDown,
             v.m_limiterUp, v.m_rumbleFreq })
        f(x);
    testsupport::PutLE32(b, static_cast<uint32_t>(v.m_farMic));
    f(v.m_speedUp);
    f(v.m_slowDown);
    f(v.m_spareFloat);
    testsupport::PutLE32(b, static_cast<uint32_t>(customSettings));
    testsupport::PutLE32(b, static_cast<uint32_t>(enabled));
    testsupport::PutLE32(b, 0);
    return b;
}

// The 22 edits of dialog 242 in the order of the field table, with a value
// inside every clamp for each.
const std::pair<int, const char*> kTyped[] = { { 1014, "0.02" }, { 1209, "0.25" }, { 1008, "0.35" },
    { 1009, "0.2" }, { 1010, "0.7" }, { 1013, "0.4" }, { 1011, "0.75" }, { 1012, "0.85" }, { 1206, "3500" },
    { 1207, "6000" }, { 1208, "20000" }, { 1007, "150" }, { 1198, "220" }, { 1199, "0.3" }, { 1200, "1400" },
    { 1201, "0.6" }, { 1202, "2600" }, { 1203, "1.5" }, { 1204, "0.25" }, { 1205, "0.125" }, { 1434, "0.6" },
    { 1435, "1.8" } };

TEST_F(VoiceBoostDialogsTest, UpdateAppliesLiveAndOkAlsoKeepsThePlaybackSettings)
{
    CSndEditView view;
    platform::ModalScript script(Fail());
    // Each OnEditVoiceBoost call below uses up one scripted dialog, in this order. The callback
    // runs while that call is still inside the modal dialog, so the checks after the call see the
    // state left by closing it.
    script
        .ExpectDialog(242,
            [&](CDialog& d) {
                EXPECT_EQ(Text(d, 1007), "100");
                EXPECT_EQ(Text(d, 1009), "0.18");
                EXPECT_TRUE(d.IsDlgButtonChecked(1447));
                user::SetText(*d.GetDlgItem(1007), "250");
                user::Click(*d.GetDlgItem(1448)); // Slow
                user::ClickId(d, 1432);
                EXPECT_FLOAT_EQ(LiveVoiceBoost.m_rumbleFreq.load(), 250.0f);
                EXPECT_EQ(LiveVoiceBoost.m_speedMode.load(), VB_SPEED_SLOW);
                user::ClickId(d, IDCANCEL);
            })
        .ExpectDialog(242, [&](CDialog& d) {
            EXPECT_EQ(Text(d, 1007), "250");
            user::SetText(*d.GetDlgItem(1007), "500");
            user::PressKey(*d.GetDlgItem(1007), Qt::Key_Return); // Enter is Update
            // 500 is over the upper limit and is taken as 400. PlaybackVoiceBoost stays at 100
            // until OK.
            EXPECT_FLOAT_EQ(LiveVoiceBoost.m_rumbleFreq.load(), 400.0f);
            EXPECT_FLOAT_EQ(PlaybackVoiceBoost.m_rumbleFreq.load(), 100.0f);
            user::ClickId(d, IDOK);
        });
    view.OnEditVoiceBoost();
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_rumbleFreq.load(), 250.0f) << "Cancel keeps what Update applied";
    EXPECT_FLOAT_EQ(PlaybackVoiceBoost.m_rumbleFreq.load(), 100.0f);
    view.OnEditVoiceBoost();
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_rumbleFreq.load(), 400.0f);
    EXPECT_FLOAT_EQ(PlaybackVoiceBoost.m_rumbleFreq.load(), 400.0f);
    // Slow was applied in the first dialog and not touched in the second, so OK there carries it
    // over to the playback settings.
    EXPECT_EQ(PlaybackVoiceBoost.m_speedMode.load(), VB_SPEED_SLOW);
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(VoiceBoostDialogsTest, FactoryDefaultsThenOkSetsAllTwentyTwoValues)
{
    // The view first: applying its recording type gives the values in use
    // the playback settings.
    CSndEditView view;
    // These values differ from the factory ones, so a default that is not put back shows in the
    // snapshot comparison at the end.
    LiveVoiceBoost.Update([](VoiceBoostValues& v) {
        v.m_rumbleFreq = 300;
        v.m_dcTimeConst = 0.5f;
        v.m_hiGainHigh = 2;
        v.m_speedUp = 0.8f;
        v.m_speedMode = VB_SPEED_FAST;
    });
    platform::ModalScript script(Fail());
    script.ExpectDialog(242, [&](CDialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(1449));
        user::ClickId(d, 1211);
        EXPECT_EQ(Text(d, 1007), "100");
        EXPECT_TRUE(d.IsDlgButtonChecked(1447)) << "the radios follow the factory speed mode";
        EXPECT_FLOAT_EQ(LiveVoiceBoost.m_rumbleFreq.load(), 300.0f) << "nothing applied before OK";
        user::ClickId(d, IDOK);
    });
    view.OnEditVoiceBoost();
    // A fresh record serves as the expected result. Comparing snapshots covers the whole set of
    // values, not just the five changed above.
    CVoiceBoost factory;
    EXPECT_EQ(LiveVoiceBoost.Snapshot(), factory.Snapshot());
    EXPECT_EQ(PlaybackVoiceBoost.Snapshot(), factory.Snapshot());
}

TEST_F(VoiceBoostDialogsTest, TextThatIsNotANumberIsReportedAndNotTaken)
{
    CSndEditView view;
    platform::ModalScript script(Fail());
    // "1e39" is well formed but lies above the float range, which ends near 3.4e38, so it is
    // refused just as "inf" is.
    const char* refused[] = { "abc", "inf", "nan", "-inf", "1e39", "" };
    script.ExpectDialog(242, [&](CDialog& d) {
        for (const char* text : refused) {
            SCOPED_TRACE(text);
            // A valid 200 goes in beside the bad text. The record still holding 100 afterwards
            // shows that one bad field holds back the whole update, not only its own value.
            user::SetText(*d.GetDlgItem(1007), "200");
            user::SetText(*d.GetDlgItem(1014), text);
            user::ClickId(d, 1432);
            EXPECT_FLOAT_EQ(LiveVoiceBoost.m_rumbleFreq.load(), 100.0f);
            EXPECT_FLOAT_EQ(LiveVoiceBoost.m_dcTimeConst.load(), 0.01f);
        }
        // The last refused text is still in 1014, so OK meets the same box as Update did.
        user::ClickId(d, IDOK);
        EXPECT_TRUE(DialogStillOpen(d)) << "OK with a bad field stays open";
        user::ClickId(d, IDCANCEL);
    });
    // One box for each of the six Updates and one for OK make seven, hence the <= in the loop.
    for (size_t i = 0; i <= std::size(refused); ++i)
        script.Expect("Tamberlyn", "Please enter a number.", IDOK);
    view.OnEditVoiceBoost();
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(VoiceBoostDialogsTest, SavedFileIsTheStoredRecordAndLoadsBack)
{
    const std::string path = files.file("court.vbd");
    CSndEditView view;
    platform::ModalScript script(Fail());
    script.ExpectDialog(242, [&](CDialog& d) {
        for (const auto& [id, text] : kTyped)
            user::SetText(*d.GetDlgItem(id), text);
        // Save takes the texts on screen, not the values in use. The factory button then
        // overwrites the edits, so what stands in them after loading can only have come from the
        // file.
        user::ClickId(d, 1212);
        EXPECT_FLOAT_EQ(LiveVoiceBoost.m_rumbleFreq.load(), 100.0f) << "Save applies nothing";
        user::ClickId(d, 1211);
        EXPECT_EQ(Text(d, 1007), "100");
        user::ClickId(d, 1213);
        // The comparison is by text, so each value must pass through float, file and formatting
        // and still print as it was typed, such as 0.125 or 20000.
        for (const auto& [id, text] : kTyped)
            EXPECT_EQ(Text(d, id), text) << id;
        user::ClickId(d, IDCANCEL);
    });
    script.Expect("Save As", "VoiceBoost Data (*.vbd)", IDOK, path, "FileSave");
    script.Expect("Open", "VoiceBoost Data (*.vbd)", IDOK, path, "FileOpen");
    view.OnEditVoiceBoost();
    EXPECT_TRUE(script.AllAnswered());

    CVoiceBoost expected;
    // These are the values of kTyped again, by field name: 1014 is m_dcTimeConst, 1209 is
    // m_agcTimeConst and so on. A change to one list has to be made in the other.
    expected.Update([](VoiceBoostValues& v) {
        v.m_dcTimeConst = 0.02f, v.m_agcTimeConst = 0.25f, v.m_agcThreshold = 0.35f, v.m_agc2Gain = 0.2f;
        v.m_deEsser = 0.7f, v.m_noiseSuppression = 0.4f, v.m_limiterDown = 0.75f, v.m_limiterUp = 0.85f;
        v.m_lowPassLow = 3500, v.m_lowPassMedium = 6000, v.m_lowPassHigh = 20000, v.m_rumbleFreq = 150;
        v.m_bassFreq = 220, v.m_agc1Gain = 0.3f, v.m_midFreq = 1400, v.m_midGain = 0.6f, v.m_hiFreq = 2600;
        v.m_hiGainLow = 1.5f, v.m_hiGainMedium = 0.25f, v.m_hiGainHigh = 0.125f, v.m_speedUp = 0.6f;
        v.m_slowDown = 1.8f;
    });
    const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
    EXPECT_EQ(bytes.size(), 110u);
    // The expected bytes come from StoredBytes and not from the saving code. A field saved in the
    // wrong place would fail here even if loading made the same mistake and the round trip above
    // passed.
    EXPECT_EQ(bytes, StoredBytes(expected.Snapshot(), 0, 0));
}

TEST_F(VoiceBoostDialogsTest, FormatOneFileLoadsOnlyTheFirstNineteen)
{
    std::vector<uint8_t> b;
    testsupport::PutLE16(b, 1);
    // The values run from 0.5 to 18.5 with a different one in each slot, so a shifted field shows.
    // The nineteenth, 0.5 + 18, lands in m_limiterUp, and 2 + 19 * 4 gives the 78 bytes.
    for (int i = 0; i < 19; ++i) {
        const float x = 0.5f + static_cast<float>(i);
        uint32_t u;
        std::memcpy(&u, &x, 4);
        testsupport::PutLE32(b, u);
    }
    ASSERT_EQ(b.size(), 78u);
    const std::string path = files.file("old.vbd");
    testsupport::WriteFileBytes(path, b);

    CVoiceBoost record;
    // These four fields are not among the nineteen. They get known values first, so fields left
    // alone can be told from fields reset: m_rumbleFreq would read 100 and not 222 after a reset.
    record.Update([](VoiceBoostValues& v) {
        v.m_rumbleFreq = 222;
        v.m_farMic = 0;
        v.m_speedUp = 0.7f;
        v.m_slowDown = 1.4f;
    });
    EXPECT_EQ(voiceboost::LoadVoiceBoostFile(path, record), "");
    const VoiceBoostValues v = record.Snapshot();
    EXPECT_FLOAT_EQ(v.m_dcTimeConst, 0.5f);
    EXPECT_FLOAT_EQ(v.m_limiterUp, 18.5f);
    EXPECT_FLOAT_EQ(v.m_rumbleFreq, 222.0f);
    EXPECT_EQ(v.m_farMic, 0);
    EXPECT_FLOAT_EQ(v.m_speedUp, 0.7f);
    EXPECT_FLOAT_EQ(v.m_slowDown, 1.4f);
}

TEST_F(VoiceBoostDialogsTest, ACutFileChangesNothing)
{
    const std::string path = files.file("cut.vbd");
    CVoiceBoost source;
    source.m_rumbleFreq = 333;
    ASSERT_EQ(voiceboost::SaveVoiceBoostFile(path, source), "");
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(path);
    // The cuts fall before the format number, inside it, inside the fifteenth float (which starts
    // at 2 + 14 * 4 = 58), one byte short of the end of m_rumbleFreq at 82, and one byte short of
    // the whole 110.
    for (size_t keep : { size_t(0), size_t(1), size_t(60), size_t(81), size_t(109) }) {
        SCOPED_TRACE(keep);
        testsupport::WriteFileBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + keep));
        CVoiceBoost record;
        record.m_deEsser = 0.123f;
        // The snapshot has to stay equal even when 109 good bytes precede the cut, so loading must
        // not touch the record until the whole file has been read.
        const VoiceBoostValues before = record.Snapshot();
        EXPECT_EQ(voiceboost::LoadVoiceBoostFile(path, record), "Failed to read VoiceBoost data file!");
        EXPECT_EQ(record.Snapshot(), before);
    }
    // A file that cannot be opened has a message of its own, apart from the one for a file that
    // ends too soon.
    CVoiceBoost record;
    EXPECT_EQ(voiceboost::LoadVoiceBoostFile(files.file("missing.vbd"), record),
        "Error attempting to open VoiceBoost data file!");
}

TEST_F(VoiceBoostDialogsTest, AWriteFaultAtEachStageKeepsTheOldFile)
{
    const std::string path = files.file("keep.vbd");
    CVoiceBoost old;
    old.m_rumbleFreq = 60;
    ASSERT_EQ(voiceboost::SaveVoiceBoostFile(path, old), "");
    const std::vector<uint8_t> before = testsupport::ReadFileBytes(path);
    struct Case {
        platform::WriteFault fault;
        const char* message;
    };
    // ENOSPC and EDQUOT both count as disk full, but only when creating the file fails. Once
    // writing has begun the message is the same for EIO and ENOSPC. The 109 of the last case is
    // one less than the 110 bytes of a whole file.
    const Case cases[] = {
        { { 0, EIO, true, true }, "Error attempting to create VoiceBoost data file!" },
        { { 0, ENOSPC, true, true }, "Error attempting to create VoiceBoost data file -- disk full!" },
        { { 0, EDQUOT, true, true }, "Error attempting to create VoiceBoost data file -- disk full!" },
        { { 0, ENOSPC, false, true }, "Failed to write VoiceBoost data file!" },
        { { 50, EIO, false, true }, "Failed to write VoiceBoost data file!" },
        { { 109, ENOSPC, false, true }, "Failed to write VoiceBoost data file!" },
    };
    CVoiceBoost changed;
    changed.m_rumbleFreq = 390;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        platform::SimulateWriteFault(c.fault);
        EXPECT_EQ(voiceboost::SaveVoiceBoostFile(path, changed), c.message);
        // The fault is set through a free function and not on the record, so it is cleared at once
        // to keep it from later writes.
        platform::SimulateWriteFault(std::nullopt);
        // The old bytes survive even a fault late in the writing, which rules out saving by
        // truncating and rewriting the file in place.
        EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    }
    // Through the dialog the failure is a box, and the values in use stay.
    CSndEditView view;
    platform::ModalScript script(Fail());
    script.ExpectDialog(242, [&](CDialog& d) {
        user::SetText(*d.GetDlgItem(1007), "390");
        // The fault is in force only around the click on Save, so nothing else the dialog does can
        // meet it.
        platform::SimulateWriteFault(platform::WriteFault { 0, ENOSPC, true, true });
        user::ClickId(d, 1212);
        platform::SimulateWriteFault(std::nullopt);
        user::ClickId(d, IDCANCEL);
    });
    script.Expect("Save As", "VoiceBoost Data (*.vbd)", IDOK, path, "FileSave");
    script.Expect("Tamberlyn error", "Error attempting to create VoiceBoost data file -- disk full!", IDOK);
    view.OnEditVoiceBoost();
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_rumbleFreq.load(), 100.0f);
}

// The real-time dialog is modeless and held by the view. These tests therefore need a view in a
// shown main window, and they drive the controls directly where the other tests script a modal
// dialog.
class RealTimeTest : public VoiceBoostDialogsTest {
protected:
    void SetUp() override
    {
        VoiceBoostDialogsTest::SetUp();
        frame = std::make_unique<CFrameWnd>();
        owned = std::make_unique<CSndEditView>();
        ASSERT_TRUE(CreateMainWindow(*frame, *owned));
        frame->GetMainWindow()->show();
    }
    void TearDown() override
    {
        // The order matters: the dialog goes before the view that holds it, the view before its
        // frame, and the base TearDown comes last, when none of these windows is left to use the
        // records it resets.
        owned->m_pRealTimeVoiceBoost.reset();
        owned.reset();
        frame.reset();
        VoiceBoostDialogsTest::TearDown();
    }
    CRealTimeVoiceBoost& Open(int bitrateClass = 5)
    {
        // The class is set before the button is pressed, since it decides which cutoff the high
        // filter slider edits; 5 selects m_lowPassHigh. The returned reference belongs to the
        // view, so do not keep using it past the next opening.
        view().m_fileFormat.bitrateClass = bitrateClass;
        view().OnOptionsButton();
        return *view().m_pRealTimeVoiceBoost;
    }
    CSndEditView& view() { return *owned; }
    std::unique_ptr<CFrameWnd> frame;
    std::unique_ptr<CSndEditView> owned;
};

TEST_F(RealTimeTest, SlidersConvertAsTheTableSays)
{
    CRealTimeVoiceBoost& d = Open();
    // The loop binds to a member of a temporary result, and that keeps the whole result alive
    // until the loop ends.
    for (const std::string& p : CheckLayout(d, "prefs_dialog283").problems)
        ADD_FAILURE() << p;
    EXPECT_EQ(Pos(d, 1439), 31) << "noise suppression 0.3";
    EXPECT_EQ(Text(d, 1007), "0.3");
    // Position 31 stands for 0.2945, not for 0.3. Opening leaves the 0.3 as it is, but a release
    // at the very same position replaces it with the step's own value.
    user::DragSlider(*d.GetDlgItem(1439), 31);
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_noiseSuppression.load(), 0.2945f);
    EXPECT_EQ(Text(d, 1007), "0.2945");
    struct Case {
        int slider, position;
        std::atomic<float> CVoiceBoost::* field;
        float value;
    };
    // 1443 runs backwards: position 100 gives the smallest speed-up factor, 0.5, and position 0
    // gives 1.0, while 1442 reaches its 2.0 at 100.
    const Case cases[] = {
        { 1443, 100, &CVoiceBoost::m_speedUp, 0.5f },
        { 1443, 0, &CVoiceBoost::m_speedUp, 1.0f },
        { 1442, 100, &CVoiceBoost::m_slowDown, 2.0f },
        { 1440, 50, &CVoiceBoost::m_agc2Gain, 0.355f },
        { 1441, 100, &CVoiceBoost::m_rumbleFreq, 400.0f },
        { 1448, 0, &CVoiceBoost::m_midGain, 0.1f },
        { 1447, 0, &CVoiceBoost::m_lowPassHigh, 1000.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        user::DragSlider(*d.GetDlgItem(c.slider), c.position);
        // The parentheses around the .* expression are needed, because the call would otherwise
        // bind to c.field first and not compile.
        EXPECT_FLOAT_EQ((LiveVoiceBoost.*c.field).load(), c.value);
    }
}

TEST_F(RealTimeTest, HighFilterEditsTheCutoffOfTheBitRateClass)
{
    struct Case {
        int bitrateClass;
        std::atomic<float> CVoiceBoost::* field;
    };
    const Case cases[] = { { 0, &CVoiceBoost::m_lowPassLow }, { 1, &CVoiceBoost::m_lowPassMedium },
        { 5, &CVoiceBoost::m_lowPassHigh } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitrateClass);
        LiveVoiceBoost.SetFactoryDefaults();
        // Clears the shown flag so that the button acts again for the next class. While the flag
        // is set the button does nothing, and the dialog would stay with the class before.
        view().ResetVoiceBoostPanelFlag();
        CRealTimeVoiceBoost& d = Open(c.bitrateClass);
        // The start position is worked out from the field this class should edit. The factory
        // cutoffs are 3800, 6700 and 22000, so a slider that reads the wrong one starts elsewhere.
        EXPECT_EQ(Pos(d, 1447), voiceboost::PositionFromValue(voiceboost::kHighFilter, (LiveVoiceBoost.*c.field).load()));
        user::DragSlider(*d.GetDlgItem(1447), 100);
        EXPECT_FLOAT_EQ((LiveVoiceBoost.*c.field).load(), 22050.0f);
        const VoiceBoostValues v = LiveVoiceBoost.Snapshot();
        // The two cutoffs not edited must keep their factory values: for class 0 the sum is 22050
        // + 6700 + 22000 = 50750. Whole numbers of this size are exact in a float, so EXPECT_EQ
        // can be used.
        EXPECT_EQ(v.m_lowPassLow + v.m_lowPassMedium + v.m_lowPassHigh,
            22050.0f + (c.bitrateClass == 0 ? 6700.0f + 22000.0f : c.bitrateClass == 1 ? 3800.0f + 22000.0f
                                                                                        : 3800.0f + 6700.0f));
    }
}

TEST_F(RealTimeTest, MicrophoneRadiosSetTheModeAndTheRumbleSlider)
{
    // The mode is set before Open because the radios and the rumble slider take their first state
    // from the record.
    LiveVoiceBoost.SetMicMode(0);
    CRealTimeVoiceBoost& d = Open();
    EXPECT_TRUE(d.IsDlgButtonChecked(1005)) << "the radios start from the values in use";
    EXPECT_FALSE(d.GetDlgItem(1441)->IsWindowEnabled());
    user::Click(*d.GetDlgItem(1006));
    // Choosing a microphone also rewrites the noise suppression, 0.3 with m_farMic at 1 and 0.5
    // with it at 0. Both changes reach the values in use at once, unlike typed text.
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_noiseSuppression.load(), 0.3f);
    EXPECT_EQ(LiveVoiceBoost.m_farMic.load(), 1);
    EXPECT_TRUE(d.GetDlgItem(1441)->IsWindowEnabled());
    EXPECT_EQ(Text(d, 1007), "0.3");
    user::Click(*d.GetDlgItem(1005));
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_noiseSuppression.load(), 0.5f);
    EXPECT_EQ(LiveVoiceBoost.m_farMic.load(), 0);
    EXPECT_FALSE(d.GetDlgItem(1441)->IsWindowEnabled());
}

TEST_F(RealTimeTest, EnterReadsTypedValuesClampedAndNeverCloses)
{
    CRealTimeVoiceBoost& d = Open();
    user::SetText(*d.GetDlgItem(1008), "0.4");
    user::SetText(*d.GetDlgItem(1012), "30000");
    user::SetText(*d.GetDlgItem(1011), "0.1");
    // Enter in one edit reads the others too: 30000 comes back as 22050 and 0.1 as 0.5, the ends
    // of their ranges.
    user::PressKey(*d.GetDlgItem(1008), Qt::Key_Return);
    EXPECT_TRUE(d.GetWidget()->isVisible());
    // The drags elsewhere in these tests give 0.355 at 50 and 0.66 at 100. On a straight line that
    // is 0.0061 a step from 0.05, so 0.4 lies at about 57.4 and the slider shows 57.
    EXPECT_EQ(Pos(d, 1440), 57);
    EXPECT_EQ(Text(d, 1012), "22050");
    EXPECT_EQ(Pos(d, 1447), 100);
    EXPECT_EQ(Text(d, 1011), "0.5");
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_agc2Gain.load(), 0.18f) << "typed values wait for a release";
    // This click sets the half speed and also carries over the typed values. The gain becomes the
    // typed 0.4, not the 0.3977 that position 57 would give on that line.
    user::Click(*d.GetDlgItem(1420));
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_agc2Gain.load(), 0.4f);
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_lowPassHigh.load(), 22050.0f);
    EXPECT_FLOAT_EQ(LiveVoiceBoost.m_speedUp.load(), 0.5f);
    EXPECT_EQ(LiveVoiceBoost.m_halfSpeed.load(), 1);
}

TEST_F(RealTimeTest, DefaultsPutBackTheValuesAndTheFarMicrophone)
{
    // All three cutoffs are changed although class 5 edits only m_lowPassHigh, so the test shows
    // that the defaults button restores the two that have no slider at the moment.
    LiveVoiceBoost.Update([](VoiceBoostValues& v) {
        v.m_agc2Gain = 0.5f, v.m_rumbleFreq = 300, v.m_speedUp = 0.9f, v.m_slowDown = 1.2f, v.m_midGain = 2;
        v.m_lowPassHigh = 9000, v.m_lowPassLow = 2000, v.m_lowPassMedium = 4000, v.m_halfSpeed = 1;
        v.m_farMic = 0, v.m_noiseSuppression = 0.8f, v.m_deEsser = 0.9f;
    });
    CRealTimeVoiceBoost& d = Open();
    user::ClickId(d, 1446);
    VoiceBoostValues expected;
    CVoiceBoost factory;
    expected = factory.Snapshot();
    expected.m_deEsser = 0.9f; // not one of the real-time values
    EXPECT_EQ(LiveVoiceBoost.Snapshot(), expected);
    EXPECT_TRUE(d.IsDlgButtonChecked(1006));
}

TEST_F(RealTimeTest, OptionsButtonOpensOnceAndEscapeClosesAsTheCloseBox)
{
    CRealTimeVoiceBoost* first = &Open();
    EXPECT_EQ(view().m_voiceBoostShown.load(), 1);
    view().OnOptionsButton();
    EXPECT_EQ(view().m_pRealTimeVoiceBoost.get(), first) << "showing: the button does nothing";
    // Closing hides the dialog but leaves the object, which is why first can still be asked for
    // its widget. It is not used again after the next Open.
    user::PressKey(*first, Qt::Key_Escape);
    EXPECT_EQ(view().m_voiceBoostShown.load(), 0);
    EXPECT_FALSE(first->GetWidget()->isVisible());
    CRealTimeVoiceBoost* second = &Open();
    EXPECT_EQ(view().m_voiceBoostShown.load(), 1);
    user::CloseBox(*second);
    EXPECT_EQ(view().m_voiceBoostShown.load(), 0);
    Open();
    view().ResetVoiceBoostPanelFlag(); // a file switch
    // The dialog was never closed here. With its flag cleared the button acts again and sets the
    // flag back to 1.
    view().OnOptionsButton();
    EXPECT_EQ(view().m_voiceBoostShown.load(), 1);
}

// The dialog opens at its stored offset from the main window's right edge, put
// back on the screen when that is off it, and the offset it ends at is stored;
// a move is remembered at the UI tick; compact mode hides and shows it, but one
// closed with its close box stays hidden.
TEST_F(RealTimeTest, PlacedOnScreenAtItsOffsetRememberedAndHiddenInCompactMode)
{
    frame->MoveWindow(100, 50, 800, 600);
    CRect main;
    frame->GetWindowRect(&main);
    // 5000 to the right of the main window is expected to lie off the screen. Putting the dialog
    // back moves it sideways only, so the 20 downwards stays, and the stored x becomes the offset
    // really used.
    view().m_voiceBoostPos = CPoint(5000, 20);
    CRealTimeVoiceBoost& d = Open();
    CRect r;
    d.GetWindowRect(&r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.top, main.top + 20);
    EXPECT_EQ(view().m_voiceBoostPos, CPoint(r.left - main.right, 20));
    EXPECT_TRUE(d.IsWindowVisible());

    // Offsets count from the main window's right edge and top, so this place is stored as (30, 40)
    // and not in screen coordinates.
    d.MoveWindow(main.right + 30, main.top + 40, r.Width(), r.Height());
    view().RememberPanelPositions();
    EXPECT_EQ(view().m_voiceBoostPos, CPoint(30, 40));

    // The argument reads against the function's name: 1 means compact mode and hides the dialog, 0
    // shows it again.
    view().ShowCompanionWindows(1);
    EXPECT_FALSE(d.IsWindowVisible());
    view().ShowCompanionWindows(0);
    EXPECT_TRUE(d.IsWindowVisible());
    user::CloseBox(d);
    view().ShowCompanionWindows(0);
    EXPECT_FALSE(d.IsWindowVisible());
}

TEST_F(VoiceBoostDialogsTest, PreferencesDialogWritesItsTargetOnlyOnOk)
{
    RecordVoiceBoost.Update([](VoiceBoostValues& v) {
        v.m_speedUp = 0.8f;
        v.m_slowDown = 1.3f;
        v.m_deEsser = 0.9f;
        v.m_customSettings = 0;
        v.m_enabled = 1;
    });
    // These values differ from the target's, so each field of the result can be traced to its
    // source: the noise suppression of 0.6 can only come from here, the speed-up of 0.8 only from
    // the target.
    LiveVoiceBoost.Update([](VoiceBoostValues& v) {
        v.m_noiseSuppression = 0.6f, v.m_agc2Gain = 0.4f, v.m_rumbleFreq = 250, v.m_midGain = 3;
        v.m_lowPassHigh = 12000, v.m_speedUp = 0.6f, v.m_farMic = 0;
    });
    platform::ModalScript script(Fail());
    script
        .ExpectDialog(284,
            [&](CDialog& d) {
                for (const std::string& p : CheckLayout(d, "prefs_dialog284_recording").problems)
                    ADD_FAILURE() << p;
                EXPECT_EQ(d.GetWindowText().str(), "Recording VoiceBoost Options");
                // The speed controls are hidden in a dialog given a recording mode. The one in the
                // next test, which never calls SetRecordingMode, shows 1443.
                for (int id : { 1442, 1443, 1010, 1011, 1487, 1488 })
                    EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
                // With m_customSettings at 0 the sliders and the copy button start disabled; 1470
                // turns them on in the dialogs that follow.
                for (int id : { 1439, 1440, 1441, 1448, 1447, 1211, 1498 })
                    EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
                EXPECT_TRUE(d.IsDlgButtonChecked(1486));
                user::PressKey(d, Qt::Key_Return); // closes without writing
            })
        .ExpectDialog(284,
            [&](CDialog& d) {
                user::Click(*d.GetDlgItem(1470));
                EXPECT_TRUE(d.GetDlgItem(1440)->IsWindowEnabled());
                // Copies the values in use into the dialog only, such as the rumble frequency of
                // 250. The target is written when 1467 accepts the dialog.
                user::ClickId(d, 1498);
                EXPECT_EQ(Text(d, 1009), "250");
                user::Click(*d.GetDlgItem(1420));
                user::ClickId(d, 1467);
            })
        .ExpectDialog(284, [&](CDialog& d) {
            EXPECT_EQ(d.GetWindowText().str(), "Export VoiceBoost Options");
            user::Click(*d.GetDlgItem(1470));
            user::DragSlider(*d.GetDlgItem(1440), 100);
            EXPECT_EQ(Text(d, 1008), "0.66");
            // Leaves without writing, so the 0.66 just set must not appear in ExportVoiceBoost.
            user::ClickId(d, 1468);
        });
    const VoiceBoostValues before = RecordVoiceBoost.Snapshot();
    {
        VoiceBoostPrefsDlg dialog;
        // The dialog gets a pointer to the record, not a copy, so the record must outlive DoModal.
        dialog.SetVoiceBoost(&RecordVoiceBoost);
        dialog.SetRecordingMode("");
        dialog.DoModal();
    }
    EXPECT_EQ(RecordVoiceBoost.Snapshot(), before);
    {
        VoiceBoostPrefsDlg dialog;
        dialog.SetVoiceBoost(&RecordVoiceBoost);
        dialog.SetRecordingMode("");
        dialog.DoModal();
    }
    const VoiceBoostValues v = RecordVoiceBoost.Snapshot();
    EXPECT_FLOAT_EQ(v.m_noiseSuppression, 0.6f);
    EXPECT_FLOAT_EQ(v.m_agc2Gain, 0.4f);
    EXPECT_FLOAT_EQ(v.m_rumbleFreq, 250.0f);
    EXPECT_FLOAT_EQ(v.m_midGain, 3.0f);
    EXPECT_FLOAT_EQ(v.m_lowPassHigh, 12000.0f);
    EXPECT_FLOAT_EQ(v.m_speedUp, 0.8f) << "the target keeps its own speeds";
    EXPECT_FLOAT_EQ(v.m_slowDown, 1.3f);
    EXPECT_FLOAT_EQ(v.m_deEsser, 0.9f) << "no other field changes";
    // LiveVoiceBoost holds 0 here, so the copy button did not bring the microphone along with the
    // other values.
    EXPECT_EQ(v.m_farMic, 1) << "the microphone shown in the dialog";
    EXPECT_EQ(v.m_customSettings, 1);
    EXPECT_EQ(v.m_enabled, 1);
    EXPECT_EQ(v.m_halfSpeed, 1);
    const VoiceBoostValues exportBefore = ExportVoiceBoost.Snapshot();
    {
        VoiceBoostPrefsDlg dialog;
        dialog.SetRecordingMode("Export VoiceBoost Options");
        dialog.SetVoiceBoost(&ExportVoiceBoost);
        dialog.DoModal();
    }
    EXPECT_EQ(ExportVoiceBoost.Snapshot(), exportBefore);
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(VoiceBoostDialogsTest, PreferencesDialogWithoutATargetWritesNothing)
{
    const VoiceBoostValues record = RecordVoiceBoost.Snapshot();
    platform::ModalScript script(Fail());
    // The box comes before the dialog, which then opens all the same. Accepting it must therefore
    // cope with having no target, and DoModal still returns IDOK.
    script.Expect("No VoiceBoost object", "Internal error!", IDOK);
    script.ExpectDialog(284, [&](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(1443)->IsWindowVisible());
        for (const std::string& p : CheckLayout(d, "prefs_dialog284").problems)
            ADD_FAILURE() << p;
        user::ClickId(d, 1467);
    });
    VoiceBoostPrefsDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(RecordVoiceBoost.Snapshot(), record);
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(VoiceBoostDialogsTest, ValuesDialogPicture)
{
    CSndEditView view;
    platform::ModalScript script(Fail());
    // Each layout problem is reported as a failure of its own. The callback has to close the
    // dialog itself, since OnEditVoiceBoost returns only after that.
    script.ExpectDialog(242, [&](CDialog& d) {
        for (const std::string& p : CheckLayout(d, "prefs_dialog242").problems)
            ADD_FAILURE() << p;
        user::ClickId(d, IDCANCEL);
    });
    view.OnEditVoiceBoost();
}

} // namespace
