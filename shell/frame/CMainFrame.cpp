// The main frame window: creation, sizes, close, and what it hands to the view
// (remote commands of a later start, suspend, display changes).
#include "shell/frame/CMainFrame.h"

#include "base/editions/Editions.h"
#include "platform/instance/InstanceLocation.h"
#include "platform/sys/DisplayWatcher.h"
#include "platform/sys/Power.h"
#include "platform/win/App.h"
#include "platform/win/SystemCommands.h"
#include "platform/win/System.h"
#include "shell/view/CSndEditView.h"
#include "shell/view/StartupArguments.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

// Window messages enter through WindowProc, which looks for the program's own messages and display
// changes before the base class takes over. The view is reached through m_pView, tested at each
// use because the frame also runs without one. OnGetMinMaxInfo holds the window's size, and OnSize
// has it applied again after a restore. SetPower attaches a service the frame does not own; the
// timer keeps its sleep block in step with recording until ReleasePower detaches it.
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_SYSCOMMAND, &CMainFrame::OnSysCommand)
    ON_MESSAGE(WM_ENTERSIZEMOVE, &CMainFrame::OnEnterSizeMove)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    m_displayWatcher = std::make_unique<sys::DisplayWatcher>([this] {
        if (!IsWindowAlive())
            return;
        const QRect screen = platform::win::Metrics().PrimaryScreen();
        // This takes the same path through WindowProc as any message: 32 is the colour depth, and
        // a 1920 by 1080 screen packs to 0x04380780, width in the low word.
        SendMessage(WM_DISPLAYCHANGE, 32, static_cast<LPARAM>(MAKEWPARAM(screen.width(), screen.height())));
    });
}

CMainFrame::~CMainFrame()
{
    // The suspend handler captures this frame, so it is cleared first. A second release from
    // OnDestroy does nothing once m_power is null.
    ReleasePower();
    DestroyWindow();
}

CRect CMainFrame::PlaceInWorkArea(CPoint pos, CSize size)
{
    const QRect work = platform::win::Metrics().WorkArea();
    int x = pos.x;
    int y = pos.y;
    if (x + size.cx > work.x() + work.width())
        x = work.x() + work.width() - size.cx;
    if (y + size.cy > work.y() + work.height())
        y = work.y() + work.height() - size.cy;
    // Left and top are clamped last, so a window larger than the work area runs over at right and
    // bottom instead. In an area 1024 wide from 0, a window 788 wide at 300 would end at 1088 and
    // moves to 236.
    x = std::max(x, work.x());
    y = std::max(y, work.y());
    return CRect(CPoint(x, y), size);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = instance::kInstanceName;
    cs.lpszName = WindowTitle;
    cs.style = WS_OVERLAPPEDWINDOW;
    // The view's initial update gives the final place and size.
    const CSize size(WindowWidth > 0 ? WindowWidth : 788 + SizeFrameHeight, WindowHeight > 0 ? WindowHeight : 566);
    const CRect place = PlaceInWorkArea(CPoint(100, 50), size);
    cs.x = place.left;
    cs.y = place.top;
    cs.cx = place.Width();
    cs.cy = place.Height();
    return CFrameWnd::PreCreateWindow(cs);
}

void CMainFrame::UpdateTitle(const char* /*ignored*/) { SetWindowText(WindowTitle); }

void CMainFrame::OnSizing(UINT edge, CRect* rect)
{
    const int width = WindowWidth;
    int height = WindowHeight;
    if (m_pView && m_pView->m_fileState != 0) {
        if (m_pView->m_notesEnabled == 1) {
            height = WindowHeightNotes;
        } else if (EditionCode == EDITION_HALDEN) {
            if (NotesEnabled == 0)
                height = WindowHeightNoNotes;
        } else {
            height = WindowHeightNoNotes;
            // With the bottom fitted here, the height test below finds no difference, so the top
            // stays put whichever edge is dragged.
            rect->bottom = rect->top + height;
        }
    }
    // The edge opposite the dragged one stays: for a width of 800, a right drag to 100..950
    // becomes 100..900, and a left drag to 50..900 becomes 100..900.
    if (rect->Width() != width) {
        if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
            rect->right = rect->left + width;
        else
            rect->left = rect->right - width;
    }
    if (rect->Height() != height) {
        if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
            rect->bottom = rect->top + height;
        else
            rect->top = rect->bottom - height;
    }
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CFrameWnd::OnGetMinMaxInfo(info);
    // The work area of the screen the window is on.
    QRect work = platform::win::Metrics().WorkArea();
    QRect monitor = platform::win::Metrics().PrimaryScreen();
    if (QWidget* w = GetWidget(); w && w->screen() && QGuiApplication::screens().size() > 1) {
        work = w->screen()->availableGeometry();
        monitor = w->screen()->geometry();
    }
    // ptMaxPosition counts from the monitor's corner, not the desktop's: a work area at (1920, 30)
    // on a monitor at (1920, 0) gives (0, 30).
    info->ptMaxPosition = CPoint(std::abs(work.x() - monitor.x()), std::abs(work.y() - monitor.y()));
    info->ptMaxSize = CPoint(work.width(), work.height());
    // A window manager has no border-drag message to refuse: the window is
    // held at its size instead, except while maximized.
    if (!IsZoomed()) {
        CRect now;
        GetWindowRect(&now);
        // Equal minimum and maximum pin the size; an empty rectangle is passed over, since it
        // would pin the window at nothing.
        if (!now.IsRectEmpty()) {
            info->ptMinTrackSize = CPoint(now.Width(), now.Height());
            info->ptMaxTrackSize = CPoint(now.Width(), now.Height());
        }
    }
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    if (type == SIZE_MAXIMIZED && IsCompactMode()) {
        // The compact window is never maximized.
        ShowWindow(SW_RESTORE);
        return;
    }
    if (m_pView) {
        if (type == SIZE_RESTORED)
            m_pView->m_windowShowState = SW_SHOWNORMAL;
        else if (type == SIZE_MAXIMIZED)
            m_pView->m_windowShowState = SW_SHOWMAXIMIZED;
    }
    if (type == SIZE_RESTORED && !m_applyingHold) {
        // Back from maximized (or first shown): held at this size again.
        m_applyingHold = true;
        // A size change caused by this call may come back to OnSize; m_applyingHold keeps it from
        // starting another round.
        ApplyMinMaxInfo();
        m_applyingHold = false;
    }
}

void CMainFrame::OnMove(int x, int y)
{
    CFrameWnd::OnMove(x, y);
    if (m_pView)
        m_pView->OnFrameMoved();
}

LRESULT CMainFrame::OnSysCommand(WPARAM id, LPARAM lParam)
{
    if (m_pView) {
        const UINT command = static_cast<UINT>(id);
        // SC_MAXIMIZE is 0xF030. Minimize (0xF020) and restore (0xF120) both leave 0xF020 under
        // this mask and pass.
        if (IsCompactMode() && (command & 0xF030) == 0xF030)
            return 0;
        // The system uses the low four bits itself: a caption drag arrives as 0xF012 and must
        // still compare equal to SC_MOVE, 0xF010.
        const UINT kind = command & 0xFFF0;
        if ((m_pView->m_touchScreen || m_pView->m_fullScreenOnly) && (kind == SC_RESTORE || kind == SC_MOVE) && IsZoomed())
            return 0;
    }
    return CFrameWnd::DefWindowProc(WM_SYSCOMMAND, id, lParam);
}

LRESULT CMainFrame::OnEnterSizeMove(WPARAM wParam, LPARAM lParam)
{
    // The move or size ends before it starts.
    if (m_pView && m_pView->m_touchScreen && !IsCompactMode())
        return 0;
    return CFrameWnd::DefWindowProc(WM_ENTERSIZEMOVE, wParam, lParam);
}

bool CMainFrame::IsCompactMode() const
{
    // The order matters: the box is asked for its check only once the view exists and the box has
    // a window.
    return m_pView && m_pView->m_smallWindow && m_pView->m_checkPopup.GetSafeHwnd()
        && m_pView->m_checkPopup.GetCheck() != 0;
}

void CMainFrame::OnClose()
{
    // The view is asked before m_isRecording is read, so a recording that ended or began during
    // that call counts as it now stands.
    const int answer = m_pView ? m_pView->ConfirmSmallWindowClose(1) : 1;
    if (m_pView && m_pView->m_isRecording)
        return;
    if (answer)
        CFrameWnd::OnClose();
}

void CMainFrame::OnDestroy()
{
    ReleasePower();
    CFrameWnd::OnDestroy();
    // Destroying a frame that is not the application's main window leaves the message loop
    // running.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        PostQuitMessage(0);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != 0) {
        if (message == MsgStopExit) {
            if (m_pView)
                m_pView->StopAndExit();
            return 0;
        }
        if (message == MsgStartRecording) {
            if (m_pView)
                m_pView->OnRemoteCommand();
            return 0;
        }
        if (message == MsgStopArchiveExit) {
            if (m_pView)
                m_pView->StopArchiveAndExit();
            return 0;
        }
        if (message == MsgOpenFile) {
            // The path waits on the clipboard. The asking window (lParam) is
            // another program's: it is never named or touched here.
            if (m_pView)
                m_pView->OpenFileFromClipboard();
            return 1;
        }
    }
    if (message == WM_DISPLAYCHANGE && m_pView) {
        GetScreenMetrics();
        // The frame passes a display change on to its view.
        m_pView->SendMessage(message, wParam, lParam);
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnInstanceRequest(const instance::InstanceRequest& request)
{
    if (!IsWindowAlive())
        return;
    if (IsIconic())
        ShowWindow(SW_RESTORE);
    if (QWidget* w = GetWidget()) {
        w->raise();
        w->activateWindow();
    }
    switch (request.command) {
    case instance::InstanceCommand::Activate:
        break;
    case instance::InstanceCommand::StopExit:
        SendMessage(MsgStopExit);
        break;
    case instance::InstanceCommand::StopArchiveExit:
        SendMessage(MsgStopArchiveExit);
        break;
    case instance::InstanceCommand::StartRecording: {
        const RemoteStartRecord record { request.argument, request.commandLine };
        // SendMessage returns only after the message is handled, so this stack record stays
        // current throughout OnRemoteCommand; a posted message would find it gone.
        ScopedRemoteStartRecord current(record);
        SendMessage(MsgStartRecording);
        break;
    }
    case instance::InstanceCommand::OpenFile:
        // The asking program's window is its own business: none is named here.
        SendMessage(MsgOpenFile);
        break;
    }
}

void CMainFrame::SetPower(sys::Power* power)
{
    // The old service is let go first, even when the same one is given again, so no handler or
    // sleep block stays behind on it.
    ReleasePower();
    m_power = power;
    if (!m_power)
        return;
    m_power->SetSuspendHandler([this] { OnSystemSuspend(); });
    SyncSleepBlock();
    if (IsWindowAlive())
        SetTimer(kPowerTimer, kPowerTimerMs);
}

void CMainFrame::ReleasePower()
{
    if (!m_power)
        return;
    // Handler and block both go before the pointer is dropped: otherwise the service could call a
    // dead frame or keep the system awake.
    m_power->SetSuspendHandler(nullptr);
    m_power->SetSleepBlocked(false);
    m_power = nullptr;
}

void CMainFrame::SyncSleepBlock()
{
    if (!m_power)
        return;
    const bool recording = m_pView && m_pView->m_isRecording;
    // SetSleepBlocked is called only on a change, not at each timer tick.
    if (m_power->SleepBlocked() != recording)
        m_power->SetSleepBlocked(recording);
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == kPowerTimer)
        SyncSleepBlock();
    else
        CFrameWnd::OnTimer(id);
}

void CMainFrame::OnSystemSuspend()
{
    // The last look at recording before the system sleeps.
    if (m_pView && IsWindowAlive())
        m_pView->SendMessage(WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    // The view has handled the suspend message by now, so if that ended the recording, the block
    // is lifted here instead of up to a second later by the timer.
    SyncSleepBlock();
}
