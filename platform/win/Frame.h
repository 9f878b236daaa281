// The main window and its form view. CFrameWnd is a QMainWindow with a menu bar
// and an accelerator table; commands from its menu and accelerators go to the
// active view first, then to the frame, each after its update handler allowed it.
// Accelerators take priority over the focused control for the keys the table
// lists (a window's key filter inside the frame can still hold a key back).
// CFormView is a window built from a form template, the frame's central widget.
#pragma once

#include "platform/win/Menu.h"
#include "platform/win/Wnd.h"

#include <QKeyCombination>

#include <vector>

class QMainWindow;
class CFormView;

// What a frame is made with; PreCreateWindow may change it before it is made.
struct CREATESTRUCT {
    CString lpszClass; // the window class the frame stands for
    CString lpszName;  // the title
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // outer place and size (cx or cy 0: the window's own)
};

// The frame style of a main window: caption, system menu, sizing frame,
// minimize and maximize boxes.
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the main window with the title and outer rectangle (the window
    // manager's frame is taken off); menu and accelerators by id (0: none).
    BOOL Create(const CString& title, const CRect& rect, UINT menuId = 0, UINT acceleratorId = 0);
    BOOL LoadAccelTable(UINT id);
    // Makes the frame of a document template: PreCreateWindow fills in the
    // class, title, style and place, then the window is made with menu and
    // accelerators `resourceId`.
    BOOL LoadFrame(UINT resourceId);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // The class and style the frame was made with.
    const CString& GetClassName() const { return m_className; }
    DWORD GetStyle() const { return m_style; }

    // Puts a menu bar on the window (it takes the bar over; the CMenu object stays
    // a view of it); null takes the bar away.
    BOOL SetMenu(CMenu* menu);
    // The menu bar on the window (a view kept by the frame), or null.
    CMenu* GetMenu();
    void DrawMenuBar();
    // Hides or shows the menu bar.
    void ShowMenuBar(bool show);
    bool IsMenuBarShown() const;

    void SetActiveView(CFormView* view) { m_pViewActive = view; }
    CFormView* GetActiveView() const { return m_pViewActive; }
    // Fits the window to its view's size.
    void RecalcLayout();

    // Runs a command as the menu or an accelerator does: its update handler
    // first; a disabled command, or any command while the frame's window is
    // disabled, does not run. True when it ran.
    bool RunCommand(UINT id);

    BOOL OnCmdMsg(UINT id, UINT code, CCmdUI* ui) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    bool IsFrameWnd() const override { return true; }
    QMainWindow* GetMainWindow() const;

    // Runs the update handlers of a popup's items (when it opens).
    void UpdatePopup(QWidget* popup);

protected:
    CFormView* m_pViewActive = nullptr;

private:
    struct Accelerator {
        UINT key = 0;        // virtual key
        int modifiers = 0;   // Qt modifiers (Ctrl, Shift, Alt)
        UINT command = 0;
    };
    std::vector<Accelerator> m_accelerators;
    CMenu m_menuView;
    CString m_className;
    DWORD m_style = 0;
};

class CFormView : public CWnd {
public:
    explicit CFormView(UINT templateId);
    ~CFormView() override;

    // Builds the form as `frame`'s central widget, makes it the active view,
    // runs OnCreate and then OnInitialUpdate. FALSE when the template is
    // unknown or OnCreate refuses the view (-1).
    BOOL Create(CFrameWnd* frame);
    // The view's creation, after its controls are built: 0, or -1 to refuse it.
    virtual int OnCreate(void* /*createStruct*/) { return 0; }
    virtual void OnInitialUpdate(); // default: UpdateData(FALSE)
    UINT GetTemplateId() const { return m_nIDTemplate; }
    CFrameWnd* GetParentFrame() const { return m_pFrame; }
    BOOL OnCmdMsg(UINT id, UINT code, CCmdUI* ui) override { return CWnd::OnCmdMsg(id, code, ui); }

protected:
    UINT m_nIDTemplate;
    CFrameWnd* m_pFrame = nullptr;
};
