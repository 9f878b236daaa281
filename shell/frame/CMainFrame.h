// CMainFrame: the program's main window. It holds the main view, keeps the
// window at the size the program gives it, hands the commands of a later start
// of the program, the system's suspend notice and display changes to the view,
// and decides whether the window may close.
#pragma once

#include "platform/instance/InstanceRequest.h"
#include "platform/win/Frame.h"

#include <memory>

class CSndEditView;
namespace sys {
class Power;
class DisplayWatcher;
}

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Class "KelmAppClassTobrin", style WS_OVERLAPPEDWINDOW, placed in the work area.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The window text becomes WindowTitle; the text given is not used.
    void UpdateTitle(const char* ignored);
    // A border drag proposes `rect` (edge: WMSZ_...): width and height stay
    // where the layout wants them, the dragged edge gives way.
    void OnSizing(UINT edge, CRect* rect);
    // Maximized: the work area. Otherwise the window is held at its present
    // size (the window manager cannot resize it; the program still can).
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    // The user's maximize, minimize or restore (WM_SYSCOMMAND): refused in
    // compact mode (maximize), and while maximized in touch-screen and
    // full-screen mode (restore, move); else the window manager's handling.
    LRESULT OnSysCommand(WPARAM id, LPARAM lParam);
    // A drag of the caption (WM_ENTERSIZEMOVE): ended before it starts in
    // touch-screen mode outside compact mode.
    LRESULT OnEnterSizeMove(WPARAM, LPARAM);
    // Refused while recording; in compact mode the view returns to the full window.
    void OnClose() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;

    // A request of a later start, on the UI thread: the window comes to the
    // front, then the request's message is handled.
    void OnInstanceRequest(const instance::InstanceRequest& request);

    // The system's power service: its suspend notice reaches the view as
    // WM_POWERBROADCAST with PBT_APMSUSPEND, and sleep is held off while the
    // view records (checked every kPowerTimerMs). Null detaches it.
    void SetPower(sys::Power* power);
    void SyncSleepBlock();

    // The view's compact mode: the preference is on and the Popup box checked.
    bool IsCompactMode() const;

    // A window of `size` at `pos`, moved inside the work area where it sticks out.
    static CRect PlaceInWorkArea(CPoint pos, CSize size);

    static constexpr UINT_PTR kPowerTimer = 1;
    // Once a second: a recording is held from sleep within a second of its
    // start, and an idle program is not woken four times a second for it.
    static constexpr UINT kPowerTimerMs = 1000;

    CSndEditView* m_pView = nullptr;
    int m_closePressed = 0;

private:
    void OnSystemSuspend();
    void ReleasePower();

    sys::Power* m_power = nullptr;
    std::unique_ptr<sys::DisplayWatcher> m_displayWatcher;
    bool m_applyingHold = false;

    DECLARE_MESSAGE_MAP()
};
