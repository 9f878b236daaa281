// The main view's life: the initial update starts the ticker, the workers and
// the timers; Exit and then the frame's close run the close sequence twice and
// leave nothing running (File > Exit from its menu); suspend requests while recording are refused with a
// note; a display change docks 100 ms later; a start with nothing to play ends
// with the error and Exit; an audio restart leaves a new ticker running; the
// tick keeps the buttons that depend on following a live recording right.
#include "ShellFixture.h"

#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "shell/view/CSndEditView.h"
#include "tests/support/EventPump.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WavFixture.h"

#include <sndxio/stream.h>

#include <QAction>
#include <QMenu>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace platform::win;

namespace {

// A view that counts the calls the close sequence and the power handling make
// into pieces not in this test.
class CountingView : public CSndEditView {
public:
    int saves = 0;
    int stops = 0;
    int playbackStops = 0;
    void SavePreferences() override { ++saves; }
    void OnStop() override { ++stops; }
    void StopPlaybackOnly() override { ++playbackStops; }
};

class ViewLifeTest : public ScriptedShellTest {
protected:
    // Waits until both workers run.
    static bool WorkersAlive(CSndEditView& view)
    {
        return testsupport::PumpUntil(
            [&] { return view.m_playThreadAlive.load() == 1 && view.m_recordThreadAlive.load() == 1; });
    }
    static void ExpectNothingRunning(CSndEditView& view)
    {
        EXPECT_FALSE(view.m_pUIThread);
        EXPECT_EQ(view.m_uiThreadStarted, 0);
        EXPECT_EQ(view.m_playThreadAlive, 0);
        EXPECT_EQ(view.m_recordThreadAlive, 0);
        EXPECT_TRUE(view.m_recordArray.Empty());
        for (UINT_PTR id : { 7, 9, 10, 11, 12, 14 })
            EXPECT_FALSE(view.IsTimerSet(id)) << id;
    }
};

TEST_F(ViewLifeTest, ExitThenTheFramesCloseRunTheCloseSequenceTwiceAndLeaveNothingRunning)
{
    CFrameWnd frame;
    CountingView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    EXPECT_EQ(view.m_initDone, 1);
    EXPECT_EQ(ViewStarted, 1);
    ASSERT_TRUE(view.m_pUIThread);
    EXPECT_EQ(view.m_pUIThread->m_pedalPoll, 1);
    EXPECT_EQ(view.m_uiThreadStarted, 1);
    EXPECT_EQ(view.TimerPeriod(9), 250u);
    EXPECT_EQ(view.TimerPeriod(7), 5000u);
    EXPECT_FALSE(view.m_recordArray.Empty());
    ASSERT_TRUE(WorkersAlive(view));

    // File > Exit, chosen from its opened menu.
    QAction* exit = frame.GetMenu()->FindAction(57665);
    ASSERT_NE(exit, nullptr);
    emit qobject_cast<QMenu*>(exit->parent())->aboutToShow();
    ASSERT_TRUE(exit->isEnabled());
    exit->trigger();
    EXPECT_EQ(Exiting, 1);
    EXPECT_EQ(view.saves, 1);
    EXPECT_EQ(view.stops, 1);
    EXPECT_EQ(view.playbackStops, 1);
    ExpectNothingRunning(view);
    EXPECT_TRUE(frame.IsWindowAlive());

    // Exit asked the main window to close: its close destroys the view, whose
    // destruction runs Exit and the close sequence once more.
    PumpMessages();
    EXPECT_FALSE(frame.IsWindowAlive());
    EXPECT_FALSE(view.IsWindowAlive());
    EXPECT_EQ(view.saves, 2);
    EXPECT_EQ(view.stops, 2);
    ExpectNothingRunning(view);
    Exiting = 0;
}

// After an error box the next operation starts clean: the stored error of the
// play object and of every recorder is cleared.
TEST_F(ViewLifeTest, AnErrorBoxClearsTheStoredErrorOfThePlayObjectAndOfEveryRecorder)
{
    testsupport::TempDir dir;
    const std::string wav = dir.file("short.wav");
    wavfixture::Write(wav, 8000, 1, 16, std::vector<uint8_t>(200, 0));
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    std::vector<CAudioObjectRecord*> objects = { &view.m_audio };
    for (CAudioObjectRecord* r : view.m_recordArray.All())
        objects.push_back(r);
    for (CAudioObjectRecord* r : objects) {
        ASSERT_EQ(r->OpenFile(wav), 0);
        int32_t buffer[1];
        int64_t got = 0;
        AudioObjectRead(r->GetFile(), buffer, -1, &got);
        ASSERT_NE(AudioObjectGetError(r->GetFile()), 0) << "a read the stream refused";
    }
    platform::ModalScript script(Fail());
    script.Expect("Tamberlyn Error", "The file could not be read.", IDOK);
    view.ErrorBox("The file could not be read.");
    for (CAudioObjectRecord* r : objects) {
        EXPECT_EQ(AudioObjectGetError(r->GetFile()), 0);
        r->CloseFile();
    }
}

// What a start applies from the preferences: after a restart with the Popup
// box switched off the box stays hidden, and the Controls menu is on the bar
// only with the accessibility preference. The search runs upwards at first.
TEST_F(ViewLifeTest, AStartAppliesThePopupAndAccessibilityPreferencesAndSearchesUpwards)
{
    {
        CFrameWnd frame;
        CSndEditView view;
        ASSERT_TRUE(CreateMainWindow(frame, view));
        EXPECT_EQ(view.m_searchForward, 0);
        EXPECT_TRUE(view.GetDlgItem(1325)->GetWidget()->isVisibleTo(view.GetWidget()));
        EXPECT_EQ(CSndEditView::FindMenuItem(frame.GetMenu(), "&Controls"), -1);
        // Kept by the close sequence's write of the preferences.
        view.m_popupEnabled = 0;
        view.m_accessibility = 1;
    }
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    EXPECT_EQ(view.m_popupEnabled, 0);
    EXPECT_FALSE(view.GetDlgItem(1325)->GetWidget()->isVisibleTo(view.GetWidget()));
    EXPECT_GE(CSndEditView::FindMenuItem(frame.GetMenu(), "&Controls"), 0);
    if (const char* config = std::getenv("XDG_CONFIG_HOME"))
        std::filesystem::remove_all(std::string(config) + "/Tamberlyn");
}

TEST_F(ViewLifeTest, SuspendRequestsWhileRecordingAreRefusedWithANote)
{
    CFrameWnd frame;
    CountingView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    struct Row {
        WPARAM event;
        int recording;
        bool denied;
        const char* note; // null: none
    };
    const Row rows[] = {
        { PBT_APMQUERYSUSPEND, 1, true, "Windows Suspended Type 1!)" },
        { PBT_APMQUERYSUSPEND, 0, false, nullptr },
        { PBT_APMSUSPEND, 1, false, "Windows Suspended Type 2!" },
        { PBT_APMSUSPEND, 0, false, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.event << " recording " << row.recording);
        view.m_notes.ClearEntries();
        view.stops = view.playbackStops = 0;
        view.m_isRecording = row.recording;
        const LRESULT result = ::SendMessage(view.GetSafeHwnd(), WM_POWERBROADCAST, row.event, 0);
        view.m_isRecording = 0;
        EXPECT_EQ(result == BROADCAST_QUERY_DENY, row.denied);
        const bool stops = row.event == PBT_APMSUSPEND || row.recording;
        EXPECT_EQ(view.stops, stops ? 1 : 0);
        EXPECT_EQ(view.playbackStops, stops ? 1 : 0);
        if (row.note) {
            ASSERT_EQ(view.m_notes.GetCount(), 1);
            view.m_notes.SetCurrent(0);
            EXPECT_EQ(view.m_notes.GetTitle(), row.note);
            EXPECT_EQ(view.m_notes.GetText(), "");
        } else {
            EXPECT_EQ(view.m_notes.GetCount(), 0);
        }
    }
}

TEST_F(ViewLifeTest, DisplayChangeDocksAgainAfterOneHundredMsAndTheRefreshShowsTheMembers)
{
    SetManualTimers(true);
    {
        CFrameWnd frame;
        CSndEditView view;
        ASSERT_TRUE(CreateMainWindow(frame, view));
        ::SendMessage(view.GetSafeHwnd(), WM_DISPLAYCHANGE, 0, 0);
        EXPECT_EQ(view.TimerPeriod(14), 100u);
        EXPECT_TRUE(view.FireTimer(14));
        EXPECT_FALSE(view.IsTimerSet(14));

        view.m_strStatus = "RECORDING(0,0)";
        ::PostMessage(view.GetSafeHwnd(), RegisterWindowMessage("UPDATE_ME_BABY"), 0, 0);
        PumpMessages();
        EXPECT_EQ(view.GetDlgItem(1107)->GetWindowText().str(), "RECORDING(0,0)");
    }
    SetManualTimers(false);
}

// Vantrel: following starts and ends with another instance's live notes, so
// the tick brings the play-monitor, Auto Archive and Backup buttons up to
// date; each is first set the other way, so only the tick can make it right.
TEST_F(ViewLifeTest, TheTickEnablesTheFollowButtonsAsFollowingComesAndGoes)
{
    InitTamberlynFeatures(EDITION_VANTREL);
    SetManualTimers(true);
    {
        CFrameWnd frame;
        CSndEditView view;
        ASSERT_TRUE(CreateMainWindow(frame, view));
        CurrentFilePath = "/nonexistent/hearing.wav";
        view.m_transport.SetFileOpened();
        struct Row {
            int following;
            bool playMonitor, autoArchive, backup;
        };
        for (const Row& row : { Row { 1, true, false, false }, Row { 0, false, true, true } }) {
            SCOPED_TRACE(testing::Message() << "following " << row.following);
            view.m_followLive = row.following;
            view.GetDlgItem(1129)->EnableWindow(!row.playMonitor);
            view.GetDlgItem(1103)->EnableWindow(!row.autoArchive);
            view.GetDlgItem(1105)->EnableWindow(!row.backup);
            ASSERT_TRUE(view.FireTimer(9));
            EXPECT_EQ(view.GetDlgItem(1129)->IsWindowEnabled() != FALSE, row.playMonitor);
            EXPECT_EQ(view.GetDlgItem(1103)->IsWindowEnabled() != FALSE, row.autoArchive);
            EXPECT_EQ(view.GetDlgItem(1105)->IsWindowEnabled() != FALSE, row.backup);
        }
        CurrentFilePath.Empty();
    }
    SetManualTimers(false);
}

TEST_F(ViewLifeTest, StartWithNothingToPlayShowsTheErrorAndExits)
{
    CSndEditView::s_openAtStart = true;
    platform::ModalScript script(Fail());
    script.Expect("Tamberlyn Error", "No Archive List or Archive File was found to play!", IDOK);
    CFrameWnd frame;
    CountingView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_EQ(Exiting, 1);
    ExpectNothingRunning(view);
    PumpMessages();
    EXPECT_FALSE(frame.IsWindowAlive());
    Exiting = 0;
}

TEST_F(ViewLifeTest, AudioRestartEndsTheTickerAndStartsANewOne)
{
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    ASSERT_TRUE(WorkersAlive(view));
    // Marks the old ticker: a new one may be made at the freed one's address,
    // but it starts with its own settings.
    view.m_pUIThread->m_idleWaitMs = CTamberlynUIThread::kIdleWaitMs + 1;
    view.RestartAudioSystem();
    ASSERT_TRUE(view.m_pUIThread);
    EXPECT_EQ(view.m_pUIThread->m_idleWaitMs, CTamberlynUIThread::kIdleWaitMs);
    EXPECT_EQ(view.m_uiThreadStarted, 1);
    EXPECT_EQ(view.m_pUIThread->m_stopped, 0);
    EXPECT_TRUE(view.m_pMixer);
    EXPECT_EQ(view.TimerPeriod(9), 250u);
    EXPECT_FALSE(view.m_recordArray.Empty());
    EXPECT_TRUE(WorkersAlive(view));
}

TEST_F(ViewLifeTest, CompactModeKeepsTheWindowOnceThenLetsItClose)
{
    CFrameWnd frame;
    CSndEditView view;
    ASSERT_TRUE(CreateMainWindow(frame, view));
    view.m_smallWindow = 1;
    view.CheckDlgButton(1325, BST_CHECKED);
    EXPECT_EQ(view.ConfirmSmallWindowClose(1), 0);
    view.CheckDlgButton(1325, BST_UNCHECKED);
    EXPECT_EQ(view.ConfirmSmallWindowClose(1), 1);
    view.m_smallWindow = 0;
    view.CheckDlgButton(1325, BST_CHECKED);
    EXPECT_EQ(view.ConfirmSmallWindowClose(1), 1);
}

} // namespace
