// The main frame: border drags, the size hold and maximize, closing, the
// commands of a later start, display changes and the system's suspend and
// sleep, the last against a fake logind on a private bus.
#include "ShellFixture.h"

#include "DbusFakes.h"
#include "EventPump.h"

#include "platform/sys/Power.h"
#include "platform/win/App.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ModalService.h"
#include "shell/frame/CMainFrame.h"
#include "shell/view/CSndEditView.h"
#include "shell/view/StartupArguments.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

#include <optional>
#include <vector>

using namespace platform::win;

namespace {

// The view as the frame sees it, remembering what reaches its window procedure.
class SpyView : public CSndEditView {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_POWERBROADCAST || message == WM_DISPLAYCHANGE)
            seen.push_back({ message, wParam });
        // The frame's delivery is under test here; the view's own answer to a
        // suspend (stopping a recording) is tested with the view's life.
        if (message == WM_POWERBROADCAST)
            return TRUE;
        return CSndEditView::WindowProc(message, wParam, lParam);
    }
    struct Seen {
        UINT message;
        WPARAM wParam;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
};

// A frame that notes the start record while the remote start message runs.
class RecordingFrame : public CMainFrame {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != 0 && message == MsgStartRecording) {
            const RemoteStartRecord* r = CurrentRemoteStartRecord();
            records.push_back(r ? std::optional<RemoteStartRecord>(*r) : std::nullopt);
        }
        if (message != 0 && (message == MsgStopExit || message == MsgStopArchiveExit))
            stops.push_back(message);
        return CMainFrame::WindowProc(message, wParam, lParam);
    }
    std::vector<std::optional<RemoteStartRecord>> records;
    std::vector<UINT> stops;
};

class FrameTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        MsgStopExit = RegisterWindowMessage("STOPEXIT");
        MsgStopArchiveExit = RegisterWindowMessage("STOPARCHIVEEXIT");
        MsgStartRecording = RegisterWindowMessage("STARTRECORDING");
        MsgOpenFile = RegisterWindowMessage("TAMBERLYN_OPENFILE");
        ASSERT_TRUE(frame.LoadFrame(129));
        ASSERT_TRUE(view.Create(&frame));
        frame.m_pView = &view;
    }
    void TearDown() override
    {
        frame.m_pView = nullptr;
        frame.DestroyWindow();
        ClearQuit();
        ShellTest::TearDown();
    }

    // The windows are made once the application exists.
    QApplication& m_app = TestApp();
    RecordingFrame frame;
    SpyView view;
};

struct SizingCase {
    const char* name;
    int edition;
    int fileState;
    int notesEnabled;
    UINT edge;
    CRect proposed;
    CRect expected;
};

TEST_F(FrameTest, BorderDragsKeepTheLayoutsSize)
{
    WindowWidth = 788;
    WindowHeight = 600;
    WindowHeightNotes = 602;
    WindowHeightNoNotes = 330;
    const SizingCase cases[] = {
        { "right border: the width stays", EDITION_TOBRIN, 0, 1, WMSZ_RIGHT, CRect(100, 50, 950, 650),
          CRect(100, 50, 888, 650) },
        { "left border: the right edge stays", EDITION_TOBRIN, 0, 1, WMSZ_LEFT, CRect(20, 50, 888, 650),
          CRect(100, 50, 888, 650) },
        { "top border: the bottom edge stays", EDITION_TOBRIN, 0, 1, WMSZ_TOP, CRect(100, 10, 888, 650),
          CRect(100, 50, 888, 650) },
        { "bottom-right corner", EDITION_TOBRIN, 0, 1, WMSZ_BOTTOMRIGHT, CRect(100, 50, 900, 700),
          CRect(100, 50, 888, 650) },
        { "a file whose type keeps notes", EDITION_TOBRIN, 1, 1, WMSZ_BOTTOM, CRect(100, 50, 888, 650),
          CRect(100, 50, 888, 652) },
        { "a file whose type keeps none snaps at once", EDITION_TOBRIN, 1, 0, WMSZ_TOP, CRect(100, 40, 888, 650),
          CRect(100, 40, 888, 370) },
        { "Halden, no notes for the type but notes on", EDITION_HALDEN, 1, 0, WMSZ_BOTTOM,
          CRect(100, 50, 888, 640), CRect(100, 50, 888, 650) },
    };
    for (const SizingCase& c : cases) {
        SCOPED_TRACE(c.name);
        InitTamberlynFeatures(c.edition);
        view.m_fileState = c.fileState;
        view.m_notesEnabled = c.notesEnabled;
        CRect r = c.proposed;
        frame.OnSizing(c.edge, &r);
        EXPECT_EQ(r, c.expected);
    }
}

TEST_F(FrameTest, TheWindowIsHeldAtItsSizeButTheProgramAndMaximizeStillSizeIt)
{
    m_metrics.workArea = QRect(0, 30, 1920, 1010);
    frame.MoveWindow(100, 50, 788, 600);
    frame.ShowWindow(SW_SHOWNORMAL);
    QWidget* w = frame.GetWidget();
    EXPECT_EQ(w->minimumSize(), QSize(788, 600));
    EXPECT_EQ(w->maximumSize(), QSize(788, 600));
    EXPECT_EQ(view.m_windowShowState, SW_SHOWNORMAL);

    // The layout's own change of size goes through, and is held.
    frame.MoveWindow(100, 50, 788, 330);
    EXPECT_EQ(w->size(), QSize(788, 330));
    EXPECT_EQ(w->maximumSize(), QSize(788, 330));

    MINMAXINFO info;
    frame.OnGetMinMaxInfo(&info);
    EXPECT_EQ(info.ptMaxSize, CPoint(1920, 1010));
    EXPECT_EQ(info.ptMaxPosition, CPoint(0, 30));

    frame.ShowWindow(SW_SHOWMAXIMIZED);
    PumpMessages();
    EXPECT_TRUE(frame.IsZoomed());
    EXPECT_GT(w->maximumSize().width(), 788);
    EXPECT_EQ(view.m_windowShowState, SW_SHOWMAXIMIZED);

    frame.ShowWindow(SW_RESTORE);
    PumpMessages();
    EXPECT_FALSE(frame.IsZoomed());
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(view.m_windowShowState, SW_SHOWNORMAL);
}

// What the user asks of the window through the window manager: in
// touch-screen and full-screen mode a maximized window is not restored, and in
// touch-screen mode a drag of the caption leaves the window where it was;
// otherwise both go through.
TEST_F(FrameTest, TouchScreenAndFullScreenModesRefuseRestoreAndCaptionDrags)
{
    frame.MoveWindow(100, 50, 788, 600);
    frame.ShowWindow(SW_SHOWNORMAL);
    PumpMessages();
    QWidget* w = frame.GetWidget();
    frame.ShowWindow(SW_SHOWMAXIMIZED);
    PumpMessages();
    ASSERT_TRUE(frame.IsZoomed());
    const struct { int touch, fullScreen; bool staysMaximized; } cases[] = {
        { 1, 0, true }, { 0, 1, true }, { 0, 0, false } };
    for (const auto& c : cases) {
        view.m_touchScreen = c.touch;
        view.m_fullScreenOnly = c.fullScreen;
        w->setWindowState(Qt::WindowNoState);
        // The refusal's return to the old state, and the window system's
        // answer to that.
        PumpMessages();
        PumpMessages();
        EXPECT_EQ(frame.IsZoomed() != FALSE, c.staysMaximized) << c.touch << c.fullScreen;
    }
    const QPoint at = w->pos();
    view.m_touchScreen = 1;
    w->move(at + QPoint(40, 30));
    PumpMessages();
    EXPECT_EQ(w->pos(), at);
    view.m_touchScreen = 0;
    w->move(at + QPoint(40, 30));
    PumpMessages();
    EXPECT_EQ(w->pos(), at + QPoint(40, 30));
}

TEST_F(FrameTest, TheWindowNeverClosesWhileRecordingAndTheMainWindowsCloseEndsTheLoop)
{
    CWinApp app;
    app.m_pMainWnd = &frame;
    view.m_isRecording = 1;
    frame.SendMessage(WM_CLOSE);
    EXPECT_TRUE(frame.IsWindowAlive());
    EXPECT_FALSE(QuitPosted());

    view.m_isRecording = 0;
    frame.SendMessage(WM_CLOSE);
    EXPECT_FALSE(frame.IsWindowAlive());
    int code = -1;
    EXPECT_TRUE(QuitPosted(&code));
    EXPECT_EQ(code, 0);
}

TEST_F(FrameTest, RequestsOfALaterStartReachTheirHandlers)
{
    // Neither named file exists: each handler says so.
    platform::ModalScript script([](const std::string& m) { ADD_FAILURE() << m; });
    script.Expect("Tamberlyn Error", "File does not exist:\n/home/me/a`b.wav", IDOK);
    frame.OnInstanceRequest({ instance::InstanceCommand::Activate, "", "" });
    frame.OnInstanceRequest({ instance::InstanceCommand::StartRecording, "/home/me/a`b.wav", "" });
    // A command word without its path: the script it reaches does nothing.
    frame.OnInstanceRequest({ instance::InstanceCommand::StartRecording, "CreateAgenda", "CreateAgenda" });
    ASSERT_EQ(frame.records.size(), 2u);
    ASSERT_TRUE(frame.records[0] && frame.records[1]);
    EXPECT_EQ(frame.records[0]->argument, "/home/me/a`b.wav");
    EXPECT_EQ(frame.records[0]->commandLine, "");
    EXPECT_EQ(frame.records[1]->commandLine, "CreateAgenda");
    EXPECT_EQ(ArgumentIsCommand, 1);
    // The record lives only while its message is handled.
    EXPECT_EQ(CurrentRemoteStartRecord(), nullptr);
    EXPECT_TRUE(frame.stops.empty());
    EXPECT_TRUE(frame.IsWindowAlive());

    // Another program leaves a path on the clipboard and asks the program
    // to open it: the open reports that the file is not there.
    frame.ShowWindow(SW_SHOWNORMAL);
    QApplication::setActiveWindow(frame.GetWidget());
    QGuiApplication::clipboard()->setText("/home/me/from the clipboard.wav");
    script.Expect("Tamberlyn Error", "File does not exist:\n/home/me/from the clipboard.wav", IDOK);
    frame.OnInstanceRequest({ instance::InstanceCommand::OpenFile, "", "" });
    EXPECT_TRUE(script.AllAnswered());

    // STOPARCHIVEEXIT does nothing in this edition; STOPEXIT stops and exits.
    frame.OnInstanceRequest({ instance::InstanceCommand::StopArchiveExit, "", "" });
    PumpMessages();
    EXPECT_TRUE(frame.IsWindowAlive());
    frame.OnInstanceRequest({ instance::InstanceCommand::StopExit, "", "" });
    PumpMessages();
    EXPECT_EQ(frame.stops, (std::vector<UINT> { MsgStopArchiveExit, MsgStopExit }));
    EXPECT_FALSE(frame.IsWindowAlive());
}

TEST_F(FrameTest, ADisplayChangeRefreshesTheScreenSizeAndReachesTheView)
{
    m_metrics.workArea = QRect(0, 0, 1280, 690);
    frame.SendMessage(WM_DISPLAYCHANGE, 32, 0);
    EXPECT_EQ(ScreenHeight, 690);
    EXPECT_EQ(view.seen, (std::vector<SpyView::Seen> { { WM_DISPLAYCHANGE, 32 } }));
}

TEST_F(FrameTest, SuspendReachesTheViewAndSleepIsHeldOffWhileRecording)
{
    sys::FakePower power;
    const bool wasManual = SetManualTimers(true);
    frame.SetPower(&power);
    EXPECT_FALSE(power.SleepBlocked());
    view.m_isRecording = 1;
    ASSERT_TRUE(frame.FireTimer(CMainFrame::kPowerTimer));
    EXPECT_TRUE(power.SleepBlocked());
    power.Suspend();
    EXPECT_EQ(view.seen, (std::vector<SpyView::Seen> { { WM_POWERBROADCAST, PBT_APMSUSPEND } }));
    view.m_isRecording = 0;
    ASSERT_TRUE(frame.FireTimer(CMainFrame::kPowerTimer));
    EXPECT_FALSE(power.SleepBlocked());

    // The frame's end lets the service go.
    view.m_isRecording = 1;
    frame.FireTimer(CMainFrame::kPowerTimer);
    ASSERT_TRUE(power.SleepBlocked());
    // The flag alone, with no recorder behind it, would send the view's close
    // through a real stop; the hold taken above is what must be let go.
    view.m_isRecording = 0;
    frame.DestroyWindow();
    EXPECT_FALSE(power.SleepBlocked());
    power.Suspend();
    EXPECT_EQ(view.seen.size(), 1u);
    SetManualTimers(wasManual);
}

TEST_F(FrameTest, LogindInhibitorsFollowRecordingAndPrepareForSleepBecomesSuspend)
{
    if (!testsupport::HaveTool("dbus-daemon"))
        GTEST_SKIP() << "dbus-daemon is not installed";
    testsupport::PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty());
    testsupport::FakeLogind logind;
    QDBusConnection service = bus.Connect("frame-services");
    QDBusConnection program = bus.Connect("frame-program");
    ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/login1", &logind));
    ASSERT_TRUE(service.registerService("org.freedesktop.login1"));
    {
        sys::LogindPower power(program);
        const bool wasManual = SetManualTimers(true);
        frame.SetPower(&power);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return logind.Held("delay") == 1; }));

        view.m_isRecording = 1;
        frame.FireTimer(CMainFrame::kPowerTimer);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return logind.Held("block") == 1; }));

        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/login1",
                                                         "org.freedesktop.login1.Manager", "PrepareForSleep");
        signal << true;
        ASSERT_TRUE(service.send(signal));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !view.seen.empty(); }));
        EXPECT_EQ(view.seen, (std::vector<SpyView::Seen> { { WM_POWERBROADCAST, PBT_APMSUSPEND } }));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return logind.Held("delay") == 0; }));

        QDBusMessage wake = QDBusMessage::createSignal("/org/freedesktop/login1",
                                                       "org.freedesktop.login1.Manager", "PrepareForSleep");
        wake << false;
        ASSERT_TRUE(service.send(wake));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return logind.Held("delay") == 1; }));

        view.m_isRecording = 0;
        frame.FireTimer(CMainFrame::kPowerTimer);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return logind.Held("block") == 0; }));
        frame.SetPower(nullptr);
        SetManualTimers(wasManual);
    }
    EXPECT_TRUE(testsupport::PumpUntil([&] { return logind.Held("delay") == 0; }));
    QDBusConnection::disconnectFromBus("frame-program");
    QDBusConnection::disconnectFromBus("frame-services");
}

} // namespace
