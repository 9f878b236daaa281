// The main window: accelerators win over the focused edit, update handlers keep
// disabled commands from running (keys, menu items, buttons), menus change as
// the program's code changes them, and closing the frame reaches every window.
#include "WinFixture.h"

#include "platform/win/CmdUI.h"
#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Frame.h"
#include "platform/win/Resources.h"
#include "platform/win/UserInput.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

using namespace platform::win;
namespace user = platform::win::user;

namespace {

// Builds a frame with a menu, an accelerator table and a form view, then drives it with key
// presses, menu actions and the close box. FrameFixture registers the resources, creates the frame
// and then the view inside it; commands raised at the frame or its controls end in the view's
// handlers, which append their ids to one list. The tests read that list to learn what ran and in
// which order. Update handlers decide whether a command may run, and flags on the view and the
// frame switch those answers during a test.
constexpr int kForm = 9301;
constexpr int kMenu = 9302;
// The same number as the menu is fine, since menus and accelerator tables are registered as
// separate kinds of resource.
constexpr int kAccel = 9302;
// The range handler covers 32887 to 32934, which takes in the first five ids. ID_UNDO at 32935
// lies just past it and has its own entry, as does ID_LOCKED; ID_ORPHAN has none.
constexpr UINT ID_NOTE_ENTER = 32911, ID_COPY = 32924, ID_INSERT = 32918, ID_F5 = 32891, ID_SHIFT_F5 = 32903,
               ID_UNDO = 32935, ID_LOCKED = 32950, ID_ORPHAN = 32951;

void RegisterFrameResources()
{
    DialogTemplate form;
    form.id = kForm;
    form.isForm = true;
    form.w = 200;
    form.h = 80;
    form.controls = {
        { 1378, ControlKind::Edit, "", 8, 8, 150, 12, StyleAutoHScroll },
        { 1123, ControlKind::PushButton, "Undo", 8, 30, 50, 14 },
    };
    RegisterDialog(form);
    MenuTemplate menu;
    menu.id = kMenu;
    // Popups carry id 0 and a list of items; the entry with id 0 and no text is a separator.
    menu.items = {
        { 0, "&File", { { ID_LOCKED, "&Locked", {} }, { 0, "", {} }, { ID_ORPHAN, "Orphan", {} } } },
        { 0, "&Edit", { { ID_COPY, "Note Copy\tCtrl+C", {} }, { 32925, "Note Paste...\tCtrl+V", {} } } },
        { 0, "&Controls", { { ID_F5, "&Play\tF5", {} } } },
    };
    RegisterMenu(menu);
    RegisterAccelerators({ kAccel,
        { { "Return", static_cast<int>(ID_NOTE_ENTER) }, { "Ctrl+C", static_cast<int>(ID_COPY) },
            { "Ins", static_cast<int>(ID_INSERT) }, { "F5", static_cast<int>(ID_F5) },
            { "Shift+F5", static_cast<int>(ID_SHIFT_F5) }, { "Ctrl+Z", static_cast<int>(ID_UNDO) } } });
}

class CTestView : public CFormView {
public:
    CTestView() : CFormView(kForm) { }
    // Ids of the commands that ran, oldest first. ID_LOCKED shares OnUndo, so it would show up
    // here as ID_UNDO.
    std::vector<UINT> ran;
    // Answers for both the undo command and button 1123, which share one update handler.
    bool undoAllowed = false;
    std::string destroyedWith;
    CEdit m_editNewNote;

    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 1378, m_editNewNote); }
    void OnCommandRange(UINT id) { ran.push_back(id); }
    void OnUndo() { ran.push_back(ID_UNDO); }
    void OnUndoButton() { ran.push_back(1123); }
    void OnUpdateUndo(CCmdUI* ui) { ui->Enable(undoAllowed); }
    void OnUpdateLocked(CCmdUI* ui)
    {
        ui->Enable(FALSE);
        ui->SetText("&Locked now");
    }
    // Reads the edit during WM_DESTROY, which works only while the child control still exists.
    void OnDestroy() override { destroyedWith = "view " + m_editNewNote.GetWindowText().str(); }
    // The key filter: while set, F5 is held back from everything above.
    bool holdF5 = false;
    // TRUE means the message is used up and goes no further. With holdF5 off the message is not
    // looked at.
    BOOL PreTranslateMessage(MSG* msg) override { return holdF5 && msg->message == WM_KEYDOWN && msg->wParam == VK_F5; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestView, CFormView)
    ON_COMMAND_RANGE(32887, 32934, &CTestView::OnCommandRange)
    ON_COMMAND(ID_UNDO, &CTestView::OnUndo)
    ON_COMMAND(ID_LOCKED, &CTestView::OnUndo)
    ON_UPDATE_COMMAND_UI(ID_UNDO, &CTestView::OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(ID_LOCKED, &CTestView::OnUpdateLocked)
    ON_BN_CLICKED(1123, &CTestView::OnUndoButton)
    ON_UPDATE_COMMAND_UI(1123, &CTestView::OnUpdateUndo)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
public:
    std::string destroyedWith;
    // Null until the fixture sets it, which OnDestroy allows for.
    CTestView* view = nullptr;
    bool mayClose = false;
    std::vector<std::string> sizes;
    void OnDestroy() override { destroyedWith = "frame " + std::to_string(view ? view->ran.size() : 0); }
    // The base call is what destroys the window; leaving it out refuses the close.
    void OnClose() override
    {
        if (mayClose)
            CFrameWnd::OnClose();
    }
    // Sizes and moves share one list so that their order can be checked too.
    void OnSize(UINT, int cx, int cy) override { sizes.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    void OnMove(int x, int y) override { sizes.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
    void OnGetMinMaxInfo(MINMAXINFO* info) override { info->ptMinTrackSize = CPoint(300, 200); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

struct FrameFixture : WinTest {
    // The fixture owns both C++ objects, so they outlive their windows and can be read after the
    // frame has closed.
    CTestFrame frame;
    CTestView view;
    void SetUp() override
    {
        WinTest::SetUp();
        // Must come before Create, which looks up the menu and the accelerators by id.
        RegisterFrameResources();
        // The rectangle is given by its edges, so this frame is 400 by 250.
        ASSERT_TRUE(frame.Create("Tamberlyn", CRect(100, 50, 500, 300), kMenu, kAccel));
        frame.view = &view;
        ASSERT_TRUE(view.Create(&frame));
        frame.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Destroys the windows while both objects are still whole. After the closing test the
        // frame's window is already gone when this runs.
        frame.DestroyWindow();
        WinTest::TearDown();
    }
};

} // namespace

TEST_F(FrameFixture, AcceleratorsWinOverTheFocusedEdit)
{
    view.m_editNewNote.SetFocus();
    // Known text to compare against: had Return or Insert reached the edit, a later key could show
    // it.
    user::SetText(view.m_editNewNote, "note text");
    QWidget* edit = view.m_editNewNote.GetWidget();
    user::PressKey(edit, Qt::Key_Return);
    user::PressKey(edit, Qt::Key_C, Qt::ControlModifier);
    user::PressKey(edit, Qt::Key_Insert);
    user::PressKey(edit, Qt::Key_F5);
    user::PressKey(edit, Qt::Key_F5, Qt::ShiftModifier);
    user::PressKey(edit, Qt::Key_Z, Qt::ControlModifier); // disabled by its update handler
    EXPECT_EQ(view.ran, (std::vector<UINT> { ID_NOTE_ENTER, ID_COPY, ID_INSERT, ID_F5, ID_SHIFT_F5 }));
    EXPECT_EQ(view.m_editNewNote.GetWindowText(), "note text"); // the edit never saw them
    // A key the table does not list reaches the edit.
    user::PressKey(edit, Qt::Key_X);
    EXPECT_EQ(view.m_editNewNote.GetWindowText(), "note textx");
    view.undoAllowed = true;
    // The same key as before now runs, because the update handler is asked again at each press.
    user::PressKey(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.ran.back(), ID_UNDO);
    // A window's key filter holds a key back from the accelerators and the edit.
    view.holdF5 = true;
    size_t before = view.ran.size();
    user::PressKey(edit, Qt::Key_F5);
    EXPECT_EQ(view.ran.size(), before);
}

TEST_F(FrameFixture, DisabledCommandsNeverRunFromMenusOrButtons)
{
    CMenu* menu = frame.GetMenu();
    ASSERT_TRUE(menu);
    QAction* locked = menu->FindAction(ID_LOCKED);
    ASSERT_TRUE(locked);
    locked->trigger(); // stale enabled state: the update handler still stops it
    user::ClickId(view, 1123);
    EXPECT_TRUE(view.ran.empty());
    view.undoAllowed = true;
    // Setting the flag does not touch the button itself, so it is enabled by hand before the
    // click.
    view.GetDlgItem(1123)->EnableWindow(TRUE);
    user::ClickId(view, 1123);
    EXPECT_EQ(view.ran, std::vector<UINT> { 1123 });

    // Opening the popup runs the handlers: disabled, renamed; an item nobody
    // handles is disabled.
    QMenu* file = menu->GetSubMenu(0) ? qobject_cast<QMenu*>(menu->GetSubMenu(0)->GetQtMenu()) : nullptr;
    ASSERT_TRUE(file);
    // Stands in for opening the popup, since Qt emits this signal just before a menu is shown.
    emit file->aboutToShow();
    EXPECT_FALSE(locked->isEnabled());
    EXPECT_EQ(locked->text(), "&Locked now");
    EXPECT_FALSE(menu->FindAction(ID_ORPHAN)->isEnabled());
}

TEST_F(FrameFixture, MenusChangeAsTheProgramChangesThem)
{
    CMenu* bar = frame.GetMenu();
    ASSERT_TRUE(bar);
    // Popups count from 0, so File is 0, Edit 1 and Controls 2.
    EXPECT_EQ(bar->FindMenuItem("&Edit"), 1);
    EXPECT_EQ(bar->FindMenuItem("&edit"), -1); // exact text only
    CMenu* edit = bar->GetSubMenu(1);
    ASSERT_TRUE(edit);
    // Insert a separator and Undo right after "Note Paste...".
    int paste = edit->FindMenuItem("Note Paste...\tCtrl+V");
    ASSERT_EQ(paste, 1);
    // With Paste at 1 the separator lands at 2 and Undo at 3, making 2 + 2 = 4 items.
    edit->InsertMenu(paste + 1, MF_BYPOSITION | MF_SEPARATOR);
    edit->InsertMenu(paste + 2, MF_BYPOSITION | MF_STRING, ID_UNDO, "Undo\tCtrl+Z");
    EXPECT_EQ(edit->GetMenuItemCount(), 4);
    EXPECT_EQ(edit->GetMenuItemID(2), 0u);
    EXPECT_EQ(edit->GetMenuItemID(3), ID_UNDO);
    // Rename a popup and an item; remove an item by id and a popup by position.
    bar->ModifyMenu(2, MF_BYPOSITION | MF_STRING, 0, "&Docket");
    CString text;
    bar->GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&Docket");
    EXPECT_EQ(bar->GetMenuItemID(2), static_cast<UINT>(-1)); // still a popup
    // By command the search goes down into the popups, so the bar can change an item that sits
    // inside one.
    bar->ModifyMenu(ID_F5, MF_BYCOMMAND, ID_F5, "&Monitor\tt");
    bar->GetMenuString(ID_F5, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "&Monitor\tt");
    EXPECT_TRUE(bar->RemoveMenu(ID_ORPHAN, MF_BYCOMMAND));
    // File began with three entries, the separator included.
    EXPECT_EQ(bar->GetSubMenu(0)->GetMenuItemCount(), 2);
    // Removing the renamed popup takes its Play item along, so ID_F5 can no longer be found.
    EXPECT_TRUE(bar->RemoveMenu(2, MF_BYPOSITION));
    EXPECT_EQ(bar->GetMenuItemCount(), 2);
    EXPECT_FALSE(bar->FindAction(ID_F5));
    // A new popup built from a fresh menu.
    CMenu controls;
    controls.CreatePopupMenu();
    controls.AppendMenu(MF_STRING, ID_F5, "&Play\tF5");
    bar->AppendMenu(MF_POPUP, 0, "&Controls", &controls);
    EXPECT_EQ(bar->FindMenuItem("&Controls"), 2);
    ASSERT_TRUE(bar->FindAction(ID_F5));
    // The new item needs no wiring of its own: its id lies in the view's command range.
    bar->FindAction(ID_F5)->trigger();
    EXPECT_EQ(view.ran, std::vector<UINT> { ID_F5 });
    // A fresh copy replaces the bar; hiding and showing it.
    CMenu fresh;
    ASSERT_TRUE(fresh.LoadMenu(kMenu));
    frame.SetMenu(&fresh);
    // The template still has three popups; the edits above changed only the loaded menu.
    EXPECT_EQ(frame.GetMenu()->GetMenuItemCount(), 3);
    frame.ShowMenuBar(false);
    EXPECT_FALSE(frame.IsMenuBarShown());
    frame.ShowMenuBar(true);
    EXPECT_TRUE(frame.IsMenuBarShown());
}

TEST_F(FrameFixture, CloseSizeMoveAndMinimumSizeReachTheFrame)
{
    // Creating and showing the frame may have logged sizes and moves already.
    frame.sizes.clear();
    frame.MoveWindow(CRect(10, 20, 610, 420));
    // The edges 10 to 610 and 20 to 420 give 600 by 400, and the move is reported before the size.
    EXPECT_EQ(frame.sizes, (std::vector<std::string> { "move 10,20", "size 600x400" }));
    EXPECT_EQ(frame.GetWidget()->minimumSize(), QSize(300, 200)); // asked when shown
    user::CloseBox(frame); // the handler says no
    EXPECT_TRUE(frame.IsWindowAlive());
}

TEST_F(FrameFixture, ClosingTheFrameGivesEveryWindowItsDestroyWhole)
{
    user::SetText(view.m_editNewNote, "kept");
    frame.mayClose = true;
    user::CloseBox(frame);
    // The count is 0 because no command ran in this test; typing into the edit adds none.
    EXPECT_EQ(frame.destroyedWith, "frame 0");
    EXPECT_EQ(view.destroyedWith, "view kept");
    EXPECT_FALSE(frame.IsWindowAlive());
}
