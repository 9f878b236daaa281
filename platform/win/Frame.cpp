// The main window (menu, accelerators, command routing) and the form view.
#include "platform/win/Frame.h"

#include "platform/win/App.h"

#include "platform/win/CmdUI.h"
#include "platform/win/Keys.h"
#include "platform/win/Resources.h"
#include "platform/win/TemplateBuilder.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

using namespace platform::win;


// Runs the main window and its form view. An accelerator goes from PreTranslateMessage to
// RunCommand, which asks the update handlers through CCmdUI and then sends WM_COMMAND; OnCmdMsg
// offers a message to the active view, the frame and the application in turn. UpdatePopup asks the
// same update handlers for the items of a menu. The frame must have its QMainWindow from Create
// before a menu or a form view can be put on it.
CFrameWnd::CFrameWnd() = default;
// The bar belongs to the main window, so the view lets go of it first.
CFrameWnd::~CFrameWnd() { m_menuView.ReleaseBar(); }

// Null before Create has attached a window, which the methods here test for.
QMainWindow* CFrameWnd::GetMainWindow() const { return qobject_cast<QMainWindow*>(GetWidget()); }

BOOL CFrameWnd::Create(const CString& title, const CRect& rect, UINT menuId, UINT acceleratorId)
{
    CheckUiThread("CFrameWnd::Create");
    auto* window = new QMainWindow;
    window->setWindowTitle(QString::fromStdString(title.str()));
    // Must come before the menu: SetMenu finds the window through GetMainWindow and would return
    // FALSE without it.
    Attach(window, true);
    if (menuId) {
        CMenu menu;
        if (!menu.LoadMenu(menuId))
            return FALSE;
        // SetMenu takes the bar out of this local CMenu, so the bar outlives it.
        SetMenu(&menu);
    }
    if (acceleratorId && !LoadAccelTable(acceleratorId))
        return FALSE;
    // An empty rectangle leaves the window its own place and size.
    if (!rect.IsRectEmpty())
        MoveWindow(rect);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Style 0 means that none was chosen; an override's own style is kept.
    if (cs.style == 0)
        cs.style = WS_OVERLAPPEDWINDOW;
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId)
{
    CREATESTRUCT cs;
    if (!PreCreateWindow(cs))
        return FALSE;
    m_className = cs.lpszClass;
    m_style = cs.style;
    // Place and size become edges: x 10 and cx 200 give a right edge of 210. With cx or cy 0 the
    // rectangle is empty and Create does not move the window.
    return Create(cs.lpszName, CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy), resourceId, resourceId);
}

BOOL CFrameWnd::LoadAccelTable(UINT id)
{
    const AcceleratorTable* table = FindAccelerators(static_cast<int>(id));
    // Looked up before the old table is cleared, so an unknown id leaves the current accelerators
    // working.
    if (!table)
        return FALSE;
    m_accelerators.clear();
    for (const AcceleratorEntry& e : table->entries) {
        QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(e.keys), QKeySequence::PortableText);
        // An entry that can't be used is reported and skipped; the others still load and the
        // result stays TRUE.
        if (sequence.isEmpty()) {
            ReportMisuse("accelerator key not understood: " + e.keys);
            continue;
        }
        // Only the first key combination of a sequence counts.
        QKeyCombination combination = sequence[0];
        Accelerator a;
        a.key = VirtualKeyFromQt(combination.key());
        // Other modifier bits are masked off, because PreTranslateMessage compares for equality
        // with a value made of these three only.
        a.modifiers = static_cast<int>(combination.keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
        a.command = static_cast<UINT>(e.command);
        if (a.key == 0) {
            ReportMisuse("accelerator key has no virtual key: " + e.keys);
            continue;
        }
        m_accelerators.push_back(a);
    }
    return TRUE;
}

BOOL CFrameWnd::SetMenu(CMenu* menu)
{
    CheckUiThread("CFrameWnd::SetMenu");
    QMainWindow* window = GetMainWindow();
    if (!window)
        return FALSE;
    if (!menu) {
        m_menuView.ReleaseBar();
        // QMainWindow makes an empty bar when it has none, so this is not null; the bar is emptied
        // and hidden rather than deleted.
        QMenuBar* old = window->menuBar();
        old->clear();
        old->hide();
        return TRUE;
    }
    // A menu without a bar fails here, before the current bar is touched.
    QMenuBar* bar = menu->ReleaseBar();
    if (!bar)
        return FALSE;
    // Has to come before setMenuBar, which deletes the old bar and would leave the view pointing
    // at it.
    m_menuView.ReleaseBar();
    window->setMenuBar(bar); // the window deletes the previous bar
    bar->show();
    m_menuView.AttachMenu(bar);
    return TRUE;
}

CMenu* CFrameWnd::GetMenu()
{
    QMainWindow* window = GetMainWindow();
    // After SetMenu(nullptr) the window still has a hidden bar, but the view has none, so the
    // answer is null.
    if (!window || !m_menuView.GetQtMenu())
        return nullptr;
    return &m_menuView;
}

void CFrameWnd::DrawMenuBar()
{
    if (QWidget* bar = m_menuView.GetQtMenu())
        bar->update();
}

void CFrameWnd::ShowMenuBar(bool show)
{
    CheckUiThread("CFrameWnd::ShowMenuBar");
    if (QMainWindow* window = GetMainWindow())
        window->menuBar()->setVisible(show);
}

bool CFrameWnd::IsMenuBarShown() const
{
    QMainWindow* window = GetMainWindow();
    // Asks whether the bar would show with its window, so the answer does not depend on the frame
    // being visible yet.
    return window && window->menuBar()->isVisibleTo(window);
}

void CFrameWnd::RecalcLayout()
{
    QMainWindow* window = GetMainWindow();
    if (window && m_pViewActive && m_pViewActive->GetWidget())
        window->adjustSize();
}

bool CFrameWnd::RunCommand(UINT id)
{
    // A disabled frame (a modal wait of its own) takes no command from its
    // menus or accelerators.
    if (id == 0 || !IsWindowEnabled())
        return false;
    QAction* action = m_menuView.FindAction(id);
    CCmdUI ui(id, nullptr, action);
    ui.DoUpdate(this);
    // Only a command that was handled and left disabled is stopped; one that no handler ruled on
    // is still sent.
    if (ui.m_handled && !ui.m_enabled)
        return false;
    WindowProc(WM_COMMAND, MAKEWPARAM(id, CN_COMMAND), 0);
    // Tells that the command was sent; the result of WindowProc is not looked at.
    return true;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, UINT code, CCmdUI* ui)
{
    // The first taker ends the search, so a view's handler hides the frame's and the application's
    // for the same id.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, ui))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, ui))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, ui);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN.
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    int modifiers = 0;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= Qt::ControlModifier;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= Qt::ShiftModifier;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= Qt::AltModifier;
    for (const Accelerator& a : m_accelerators) {
        // The modifiers must match exactly: Ctrl+Shift+S does not run an entry for Ctrl+S. Of two
        // equal entries the first wins.
        if (a.key == msg->wParam && a.modifiers == modifiers) {
            RunCommand(a.command);
            // The key is used up even when RunCommand refused the command, so it does not go on to
            // the focused control.
            return TRUE;
        }
    }
    return FALSE;
}

void CFrameWnd::UpdatePopup(QWidget* popup)
{
    for (QAction* action : popup->actions()) {
        UINT id = ActionId(action);
        if (action->isSeparator() || action->menu() || id == 0)
            continue;
        CCmdUI ui(id, nullptr, action);
        ui.DoUpdate(this);
        if (!ui.m_handled) {
            // Neither an update nor a command handler: nothing would run.
            bool hasCommand = HandlesCommand(id) || (m_pViewActive && m_pViewActive->HandlesCommand(id))
                || (AfxGetApp() && AfxGetApp()->HandlesCommand(id));
            // Set both ways, so an item greyed earlier comes back once the view, the frame or the
            // application handles its command.
            action->setEnabled(hasCommand);
        }
    }
}

// ---- CFormView

CFormView::CFormView(UINT templateId)
    : m_nIDTemplate(templateId)
{
}

CFormView::~CFormView() = default;

BOOL CFormView::Create(CFrameWnd* frame)
{
    CheckUiThread("CFormView::Create");
    const DialogTemplate* form = FindDialog(static_cast<int>(m_nIDTemplate));
    // The frame must already have its main window, as the form becomes its central widget.
    if (!form || !frame || !frame->GetMainWindow()) {
        ReportMisuse("no form template " + std::to_string(m_nIDTemplate));
        return FALSE;
    }
    m_pFrame = frame;
    auto* widget = new QWidget;
    Attach(widget, false); // the frame's window owns its central widget
    BuildTemplate(*this, *form);
    frame->GetMainWindow()->setCentralWidget(widget);
    // Done before OnCreate and OnInitialUpdate, so code run there finds this view as the active
    // one.
    frame->SetActiveView(this);
    if (OnCreate(nullptr) == -1) {
        // The form stays the frame's widget and goes with the frame.
        frame->SetActiveView(nullptr);
        return FALSE;
    }
    // Comes last because the default fills the controls, which must be built by then.
    OnInitialUpdate();
    return TRUE;
}

void CFormView::OnInitialUpdate() { UpdateData(FALSE); }
