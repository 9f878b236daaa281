// CWnd: a window of the program, a C++ object that owns or wraps one QWidget.
// Frames, form views, dialogs and controls derive from it. Messages reach it
// through WindowProc, which dispatches through the class's message map; user
// actions on its Qt widgets become the same messages (WM_COMMAND with BN_CLICKED,
// EN_CHANGE, ..., WM_HSCROLL) and pass through WindowProc first.
//
// Every call here runs on the UI thread (checked) except PostMessage.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/MessageMap.h"
#include "platform/win/Messages.h"
#include "platform/win/WinDefs.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class QWidget;
class CDataExchange;
class CFont;
class CCmdUI;

namespace platform::win {
class WndBridge;
struct ControlTemplate;
}

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // ---- Handle and widget
    HWND GetSafeHwnd() const { return m_hWnd; }
    QWidget* GetWidget() const { return m_widget.data(); }
    static CWnd* FromHandle(HWND window) { return platform::win::FromHandle(window); }
    // The window object of a widget this layer made or attached, or null.
    static CWnd* FromWidget(const QWidget* widget);
    // Makes this object the window of `widget`. With `owned` the object deletes
    // the widget when the window is destroyed; else it only wraps it. A widget
    // keeps one handle whatever object it is attached to: attaching a second
    // object (a control member bound by DDX_Control) points the handle at it.
    void Attach(QWidget* widget, bool owned);
    // Binds this object to the control `id` of `parent` (DDX_Control does this).
    BOOL SubclassDlgItem(int id, CWnd* parent);
    // Forgets the widget without destroying it.
    QWidget* Detach();

    // ---- Messages
    // Every message to the window passes here first; the default dispatches
    // through the message map and then DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What the window does with a message its map does not handle.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs the map entry for a command (code CN_COMMAND or a notification) or an
    // update handler (code CN_UPDATE_COMMAND_UI, with ui). True when an entry ran.
    virtual BOOL OnCmdMsg(UINT id, UINT code, CCmdUI* ui);
    // True when this window's message map has a command handler for `id`.
    bool HandlesCommand(UINT id) const;
    // The key filter: sees every key message (WM_KEYDOWN, WM_KEYUP, WM_CHAR,
    // WM_SYSKEYDOWN) meant for this window or a window inside it, innermost
    // first, before the widget and the accelerators; TRUE holds the key back.
    virtual BOOL PreTranslateMessage(MSG* msg);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, unsigned flags = PostNormal) const;
    virtual const platform::win::MessageMap* GetMessageMap() const;
    static const platform::win::MessageMap* GetThisMessageMap();

    // ---- Life
    // Sends WM_DESTROY to the window and then to each window inside it (the
    // objects still whole), kills their timers, forgets their handles and deletes
    // the widget when owned; PostNcDestroy follows. Safe to call twice.
    virtual BOOL DestroyWindow();
    // Called once the window is gone; a window that deletes itself does it here.
    virtual void PostNcDestroy() { }
    BOOL IsWindowAlive() const { return m_widget && m_hWnd; }

    // ---- Tree
    CWnd* GetParent() const;
    // The control `id` inside this window (as the template or Create made it), or null.
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;

    // ---- State (outer positions and sizes in device-independent pixels)
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    void GetWindowText(CString& text) const { text = GetWindowText(); }
    int GetWindowTextLength() const { return GetWindowText().GetLength(); }
    // Position relative to the parent's client area (screen for a top-level window).
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const CRect& rect, BOOL repaint = TRUE) { MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint); }
    // Places, sizes and orders a top-level window as one call: `after` is one of
    // the markers wndTop, wndTopMost (stays above other windows), wndNoTopMost
    // (loses that place), or null with SWP_NOZORDER. Outer sizes, as MoveWindow.
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    static const CWnd wndTop;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    // The window's rectangle on the screen (with the window manager's frame for a
    // top-level window).
    void GetWindowRect(CRect* rect) const;
    void GetClientRect(CRect* rect) const;
    void ScreenToClient(CRect* rect) const;
    void ClientToScreen(CRect* rect) const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void SetFont(CFont* font, BOOL redraw = TRUE);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();

    // ---- Dialog-item helpers
    void SetDlgItemText(int id, const CString& text);
    int GetDlgItemText(int id, CString& text) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // ---- Timers: WM_TIMER with the id every `ms` until killed; setting an id
    // again restarts it; at most one tick per id waits. In manual mode
    // (SetManualTimers) nothing fires by itself: FireTimer delivers one tick.
    UINT_PTR SetTimer(UINT_PTR id, UINT ms);
    BOOL KillTimer(UINT_PTR id);
    bool IsTimerSet(UINT_PTR id) const;
    UINT TimerPeriod(UINT_PTR id) const; // 0 when not set
    // Delivers one WM_TIMER of a set timer now; false when the id is not set.
    bool FireTimer(UINT_PTR id);

    // ---- Data exchange
    virtual void DoDataExchange(CDataExchange* dx);
    // TRUE reads the controls into the members, FALSE shows the members. A
    // push sets a control only where its value differs. FALSE when a read fails.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // ---- Standard handlers (reached through ON_WM_... entries)
    virtual void OnTimer(UINT_PTR id);
    virtual void OnClose();
    virtual void OnDestroy() { }
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);
    virtual void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
    virtual void OnVScroll(UINT code, UINT pos, CWnd* scrollBar);

    // ---- Layer-internal (used by the builder, the controls and the bridge)
    // A child control `id` of this window reports a user action.
    void NotifyFromChild(int id, UINT code, HWND control);
    // Runs the update handler of a command through this window's command route
    // and answers whether the command may run (no handler: yes).
    bool CommandEnabled(UINT id, CWnd* control = nullptr);
    // The window that commands of this window route through (its frame, else itself).
    CWnd* CommandRouter();
    // Makes `widget` findable as control `id` of this window (GetDlgItem).
    void RegisterChild(int id, QWidget* widget);
    // A control object this window keeps for a control its template made.
    void AdoptChild(std::unique_ptr<CWnd> child);
    // Sends WM_GETMINMAXINFO and applies it to the widget.
    void ApplyMinMaxInfo();
    virtual bool IsFrameWnd() const { return false; }
    // Hands one WM_TIMER to WindowProc.
    void DeliverTimer(UINT_PTR id);
    // The handle (empty before Attach and after the window was destroyed).
    HWND m_hWnd;

protected:
    // Called by Attach once the widget has its handle.
    virtual void OnAttached() { }

private:
    friend class platform::win::WndBridge;
    LRESULT DispatchThroughMap(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    void DestroyTree(QWidget* widget, std::vector<CWnd*>& destroyed);

    QPointer<QWidget> m_widget;
    QPointer<platform::win::WndBridge> m_bridge;
    bool m_owned = false;
    bool m_destroying = false;
    std::unordered_map<int, QPointer<QWidget>> m_children;
    std::vector<std::unique_ptr<CWnd>> m_adopted;
    struct Timer {
        UINT ms = 0;
        int qtId = 0;
    };
    std::map<UINT_PTR, Timer> m_timers;
};

namespace platform::win {
// Timers of every window fire only through FireTimer while manual mode is on
// (tests). Returns the previous mode.
bool SetManualTimers(bool manual);
bool ManualTimers();
} // namespace platform::win
