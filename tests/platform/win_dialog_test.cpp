// Dialogs from templates: user actions become notifications and program changes
// do not, data exchange keeps a field being typed in, scripted modal steps run
// the dialog's own code, and WM_DESTROY reaches the whole object.
#include "WinFixture.h"

#include "platform/win/Controls.h"
#include "platform/win/DataExchange.h"
#include "platform/win/Dialog.h"
#include "platform/win/ModalFaults.h"
#include "platform/win/ModalService.h"
#include "platform/win/Resources.h"
#include "platform/win/UserInput.h"

#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace platform::win;
namespace user = platform::win::user;

namespace {

// Drives one registered template through live dialog objects: created modeless, run modally with
// timers, and run modally under a script of steps. CNoteDlg writes each WM_COMMAND to its log
// before the message map picks a handler, so the log shows both that a notification came and who
// answered it. UpdateData moves values between its members and the controls, and the tests compare
// log, members and controls after each stage. What is needed from a modal run is copied out while
// the window still stands. TrimmingDlg reuses the same template to check where a dialog opens.
constexpr int kNoteDialog = 9201;

// Both dialog classes call this from their constructors, so the template and its bitmaps are known
// before Create or DoModal looks them up.
void RegisterNoteDialog()
{
    // The 40 by 24 size is what the button is later expected to take, rather than the 27 by 15 of
    // its template entry.
    for (const char* face : { "MYRWU", "MYRWD", "MYRWX" })
        RegisterBitmap({ face, QSize(40, 24), [](QSize s) {
                            QPixmap p(s);
                            p.fill(Qt::darkGray);
                            return p;
                        } });
    DialogTemplate d;
    d.id = kNoteDialog;
    d.caption = "Note";
    d.w = 260;
    d.h = 170;
    // Each row gives id, kind, text, x, y, width, height and styles. StyleGroup on 1408 opens the
    // radio run 1408 to 1410, which the data exchange treats as a single index.
    d.controls = {
        { 1378, ControlKind::Edit, "", 8, 8, 160, 12, StyleAutoHScroll },
        { 1107, ControlKind::Edit, "", 8, 24, 160, 24, StyleMultiLine | StyleReadOnly },
        { 1324, ControlKind::CheckBox, "Zoom", 176, 8, 60, 10 },
        { 1408, ControlKind::RadioButton, "Off", 176, 22, 60, 10, StyleGroup },
        { 1409, ControlKind::RadioButton, "Live", 176, 34, 60, 10 },
        { 1410, ControlKind::RadioButton, "Replay", 176, 46, 60, 10 },
        { 1175, ControlKind::ListBox, "", 8, 52, 160, 50, StyleExtendedSel | StyleNotify },
        { 1390, ControlKind::DropList, "", 176, 60, 70, 60 },
        { 1096, ControlKind::Trackbar, "", 8, 106, 160, 14 },
        { 1500, ControlKind::Edit, "", 176, 80, 40, 12 },
        { 1125, ControlKind::BitmapButton, "MYRW", 176, 100, 27, 15 },
        { IDOK, ControlKind::DefPushButton, "OK", 120, 148, 60, 14 },
        { IDCANCEL, ControlKind::PushButton, "Cancel", 190, 148, 60, 14 },
    };
    RegisterDialog(d);
}

class CNoteDlg : public CDialog {
public:
    CNoteDlg() : CDialog(kNoteDialog) { RegisterNoteDialog(); }

    CString m_strNewNote;
    CString m_strStatus;
    // Check state as 0 or 1; m_monitor below is the index within the radio run, so 0 means 1408
    // and 2 means 1410.
    int m_bZoom = 0;
    int m_monitor = 0;
    // Bound to edit 1500 as a number, so text there that is no integer makes the exchange fail and
    // OK is refused.
    int m_seconds = 10;
    CEdit m_editNewNote;
    CListBox m_list;
    CComboBox m_combo;
    CSliderCtrl m_slider;
    CBitmapButton m_rewind;

    std::vector<std::string> log;
    std::string destroyedWith;
    // The number is handed out at run time, so WindowProc has to compare against this member; it
    // cannot be a compile-time case.
    UINT m_msgRefresh = RegisterWindowMessage("UPDATE_ME_BABY");
    // Called after each refresh has written the controls, with the running count starting at 1.
    std::function<void(int)> onRefresh;
    int refreshes = 0;

    // One routine serves both directions: UpdateData(TRUE) reads the controls into the members,
    // UpdateData(FALSE) writes them back. The DDX_Control lines tie the control members to their
    // windows.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, 1378, m_editNewNote);
        DDX_Control(dx, 1175, m_list);
        DDX_Control(dx, 1390, m_combo);
        DDX_Control(dx, 1096, m_slider);
        DDX_Control(dx, 1125, m_rewind);
        DDX_Text(dx, 1378, m_strNewNote);
        DDX_Text(dx, 1107, m_strStatus);
        DDX_Check(dx, 1324, m_bZoom);
        DDX_Radio(dx, 1408, m_monitor);
        DDX_Text(dx, 1500, m_seconds);
    }

    BOOL OnInitDialog() override
    {
        // The base call goes first because it runs the exchange that attaches m_combo, m_list and
        // m_slider; filling them earlier would find no window.
        CDialog::OnInitDialog();
        m_combo.AddString("Stereo");
        m_combo.AddString("Left");
        m_combo.AddString("Right");
        m_list.AddString("first");
        m_list.AddString("second");
        m_list.SetItemData(1, 42);
        m_slider.SetRange(0, 600);
        // The faces are up, down, focused and disabled; there is no focused one, and the fourth is
        // the one read back as 'X'.
        m_rewind.LoadBitmaps("MYRWU", "MYRWD", nullptr, "MYRWX");
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the control id and the high word the notification code, so an edit
        // change on 1378 logs "proc 1378/768".
        if (message == WM_COMMAND)
            log.push_back("proc " + std::to_string(LOWORD(wParam)) + "/" + std::to_string(HIWORD(wParam)));
        if (message == m_msgRefresh) {
            // wParam carries the direction; the ticker posts 0, which is FALSE, so members
            // overwrite controls.
            UpdateData(static_cast<BOOL>(wParam));
            ++refreshes;
            if (onRefresh)
                onRefresh(refreshes);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

    void OnNoteChange() { log.push_back("note changed"); }
    void OnZoom() { log.push_back("zoom"); }
    void OnRewind() { log.push_back("rewind"); }
    void OnRewindTwice() { log.push_back("rewind double"); }
    void OnListSel() { log.push_back("list sel"); }
    void OnListDouble() { log.push_back("list double"); }
    // Reads the selection inside the handler, which shows that the control already holds the new
    // choice when it notifies.
    void OnCombo() { log.push_back("combo " + std::to_string(m_combo.GetCurSel())); }
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override
    {
        // The pointer comparison checks that the handler receives the member object itself and not
        // some other wrapper of the same window.
        log.push_back("hscroll " + std::to_string(code) + " " + std::to_string(pos) + (bar == &m_slider ? " slider" : " ?"));
    }
    // Reads a derived member and a child control together, so the result is right only if
    // WM_DESTROY arrives while both the object and its controls still exist.
    void OnDestroy() override
    {
        CString shown;
        GetDlgItemText(1378, shown);
        destroyedWith = m_strNewNote.str() + "|" + shown.str();
    }

    DECLARE_MESSAGE_MAP()
};

// Ids without an entry here, such as 1409, leave only their "proc" line in the log.
BEGIN_MESSAGE_MAP(CNoteDlg, CDialog)
    ON_EN_CHANGE(1378, &CNoteDlg::OnNoteChange)
    ON_BN_CLICKED(1324, &CNoteDlg::OnZoom)
    ON_BN_CLICKED(1125, &CNoteDlg::OnRewind)
    ON_BN_DOUBLECLICKED(1125, &CNoteDlg::OnRewindTwice)
    ON_LBN_SELCHANGE(1175, &CNoteDlg::OnListSel)
    ON_LBN_DBLCLK(1175, &CNoteDlg::OnListDouble)
    ON_CBN_SELCHANGE(1390, &CNoteDlg::OnCombo)
    ON_WM_HSCROLL()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

} // namespace

TEST_F(WinTest, UserActionsNotifyAndProgramChangesDoNot)
{
    CNoteDlg dlg;
    ASSERT_TRUE(dlg.Create(kNoteDialog));
    // Program changes: none notifies.
    dlg.m_strNewNote = "typed by the program";
    dlg.m_bZoom = 1;
    dlg.m_monitor = 2;
    dlg.UpdateData(FALSE);
    dlg.m_editNewNote.SetWindowText("again");
    dlg.m_editNewNote.ReplaceSel(" more");
    dlg.m_list.SetCurSel(1);
    dlg.m_combo.SetCurSel(2);
    dlg.m_slider.SetPos(700);
    dlg.CheckDlgButton(1324, BST_UNCHECKED);
    // The streamed front() is evaluated only when the check fails, that is when the log has an
    // entry, so an empty log is never read.
    EXPECT_TRUE(dlg.log.empty()) << dlg.log.front();
    EXPECT_EQ(dlg.m_slider.GetPos(), 600); // clamped
    EXPECT_EQ(dlg.m_list.GetItemData(1), 42u);
    // The search ignores case but wants the whole string: "SECOND" finds item 1, while the prefix
    // "secon" finds nothing.
    EXPECT_EQ(dlg.m_list.FindStringExact(-1, "SECOND"), 1);
    EXPECT_EQ(dlg.m_list.FindStringExact(-1, "secon"), LB_ERR);
    EXPECT_EQ(dlg.m_rewind.GetWidget()->size(), QSize(40, 24)); // sized to its bitmap
    EXPECT_EQ(dlg.m_rewind.BitmapName('X'), "MYRWX");

    // User actions: each notifies, through WindowProc first.
    user::Type(dlg.m_editNewNote, "!");
    // The box was unchecked by the program above, so this is a real change and brings m_bZoom back
    // to 1.
    user::SetCheck(*dlg.GetDlgItem(1324), true);
    user::Select(dlg.m_list, 0);
    // A double click selects the item first, hence a selection change followed by the double click
    // in the expected log.
    user::DoubleClickItem(dlg.m_list, 1);
    user::Select(dlg.m_combo, 1);
    user::DragSlider(dlg.m_slider, 120);
    user::DoubleClick(dlg.m_rewind);
    // Codes are the Windows ones: 768 edit change, 0 and 5 button click and double click, 1 and 2
    // list selection and double click. The slider sends WM_HSCROLL rather than WM_COMMAND, so it
    // has no "proc" lines; its drag gives track 5, position 4 and end 8.
    std::vector<std::string> expected = {
        "proc 1378/768", "note changed", //
        "proc 1324/0", "zoom", //
        "proc 1175/1", "list sel", //
        "proc 1175/1", "list sel", "proc 1175/2", "list double", //
        "proc 1390/1", "combo 1", //
        "hscroll 5 120 slider", "hscroll 4 120 slider", "hscroll 8 120 slider", //
        "proc 1125/0", "rewind", "proc 1125/5", "rewind double", //
    };
    EXPECT_EQ(dlg.log, expected);
    int selected[4] = {};
    // The double click on item 1 replaced the earlier selection of item 0, although the list
    // allows several.
    EXPECT_EQ(dlg.m_list.GetSelItems(4, selected), 1);
    EXPECT_EQ(selected[0], 1);

    dlg.UpdateData(TRUE);
    // Built up in three steps: "again" set, " more" inserted at the caret, "!" typed by the user.
    EXPECT_EQ(dlg.m_strNewNote, "again more!");
    EXPECT_EQ(dlg.m_bZoom, 1);
    EXPECT_EQ(dlg.m_monitor, 2);
    dlg.DestroyWindow();
    // Both halves agree because UpdateData(TRUE) has just copied the field into the member.
    EXPECT_EQ(dlg.destroyedWith, "again more!|again more!");
}

TEST_F(WinTest, FieldBeingTypedInKeepsCaretWhileTheFormRefreshes)
{
    CNoteDlg dlg;
    // Stays null until the zero timer runs inside the modal loop, when the control has its widget.
    QLineEdit* edit = nullptr;
    struct Seen {
        QString text;
        int selStart = -1, selLength = -1, cursor = -1;
    } during;
    QString statusAfter, noteAfter;
    int notifications = 0;
    // The refresh count acts as the timetable. A member changed in one call is written to its
    // control by the next refresh, so each result is read two calls later: set at 40 and read at
    // 42, set at 42 and read at 44.
    dlg.onRefresh = [&](int n) {
        if (n == 1) {
            // The user typed "hello world" and selected "lo w", caret after it.
            dlg.m_editNewNote.SetFocus();
            user::SetText(dlg.m_editNewNote, "hello world");
            // Without this the member would still be empty, and the next refresh would write that
            // over the typed text.
            dlg.UpdateData(TRUE);
            // Four characters from index 3 are "lo w", which puts the caret at 3 + 4 = 7.
            edit->setSelection(3, 4);
            notifications = static_cast<int>(std::count(dlg.log.begin(), dlg.log.end(), "note changed"));
        } else if (n == 40) {
            during = { edit->text(), edit->selectionStart(), static_cast<int>(edit->selectedText().size()), edit->cursorPosition() };
            dlg.m_strStatus = "RECORDING(1,2)\r\nCheck Low Level!";
        } else if (n == 42) {
            CString shown;
            dlg.GetDlgItemText(1107, shown);
            statusAfter = QString::fromStdString(shown.str());
            dlg.m_strNewNote = "changed";
        } else if (n == 44) {
            noteAfter = edit->text();
            dlg.EndDialog(IDOK);
        }
    };
    struct Starter : QObject {
    } context;
    std::atomic<bool> stop { false };
    std::thread ticker;
    // A zero timer fires once DoModal runs its event loop, so the window handle and the edit exist
    // by then.
    QTimer::singleShot(0, &context, [&] {
        edit = qobject_cast<QLineEdit*>(dlg.m_editNewNote.GetWidget());
        // 50 refreshes a second, posted as the ticker does.
        ticker = std::thread([&, h = dlg.GetSafeHwnd(), m = dlg.m_msgRefresh] {
            // The thread works on its own copies of the handle and the message id; the atomic flag
            // is what it shares with the test.
            while (!stop.load()) {
                ::PostMessage(h, m, 0, 0, PostCoalesce);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    });
    // Ends a stuck run after 20 seconds with a result other than IDOK, so the test fails instead
    // of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QDialog* d = dlg.GetDialogWidget())
            d->done(-2);
    });
    guard.start(20000);
    platform::UnscriptedModalsAllowed real("the real window runs, driven by the timers above");
    INT_PTR result = dlg.DoModal();
    // Stop and join come before the first ASSERT, which would return from the test; destroying a
    // thread that is still joinable terminates the process. The thread is not joinable if the
    // starting timer never fired.
    stop = true;
    if (ticker.joinable())
        ticker.join();
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(during.text, "hello world");
    EXPECT_EQ(during.selStart, 3);
    EXPECT_EQ(during.selLength, 4);
    EXPECT_EQ(during.cursor, 7);
    EXPECT_EQ(statusAfter, "RECORDING(1,2)\r\nCheck Low Level!");
    EXPECT_EQ(noteAfter, "changed");
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "note changed"), 1); // refreshes raised nothing
}

TEST_F(WinTest, ScriptedStepsRunTheDialogsOwnCode)
{
    std::vector<std::string> failures;
    // Failures are collected rather than reported at once, so that the last step can expect
    // exactly one.
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    // Steps are used up in order, one for each modal that opens, and each runs while its dialog is
    // up. The message box step follows the fifth dialog's because the box opens from inside that
    // dialog.
    script
        .ExpectDialog(kNoteDialog,
            [](CDialog& d) {
                // The cast holds because every dialog opened under this script is a CNoteDlg.
                auto& dlg = static_cast<CNoteDlg&>(d);
                dlg.m_editNewNote.SetFocus();
                user::SetText(dlg.m_editNewNote, "Adjourned");
                user::SetCheck(*dlg.GetDlgItem(1324), true);
                user::Click(*dlg.GetDlgItem(1409));
                user::PressKey(dlg, Qt::Key_Return); // the default button: OK
            })
        .ExpectDialog(kNoteDialog,
            [](CDialog& d) {
                auto& dlg = static_cast<CNoteDlg&>(d);
                user::SetText(dlg.m_editNewNote, "discarded");
                // Escape closes without reading the controls, so the typed text never reaches
                // m_strNewNote.
                user::PressKey(dlg, Qt::Key_Escape);
            })
        .ExpectDialog(kNoteDialog, [](CDialog& d) { user::CloseBox(d); })
        .ExpectDialog(kNoteDialog,
            [](CDialog& d) {
                d.GetDlgItem(IDCANCEL)->SetFocus();
                user::PressKey(d, Qt::Key_Return); // Enter presses the focused button
            })
        .ExpectDialog(kNoteDialog,
            [](CDialog& d) {
                auto& dlg = static_cast<CNoteDlg&>(d);
                user::SetText(*dlg.GetDlgItem(1500), "ten");
                // "ten" fails the integer exchange, the message box answers it, and the dialog
                // stays open for the second try with "12".
                user::ClickId(dlg, IDOK); // refused: the number does not read
                user::SetText(*dlg.GetDlgItem(1500), "12");
                user::ClickId(dlg, IDOK);
            })
        .Expect("Tamberlyn", "Please enter an integer.", IDOK)
        .ExpectDialog(kNoteDialog, [](CDialog&) {}); // leaves it open: a failure

    CNoteDlg first;
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.m_strNewNote, "Adjourned");
    EXPECT_EQ(first.m_bZoom, 1);
    // 1409 is the second button of the run, so its index is 1.
    EXPECT_EQ(first.m_monitor, 1);
    EXPECT_EQ(first.destroyedWith, "Adjourned|Adjourned"); // WM_DESTROY saw the whole object

    CNoteDlg second;
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_TRUE(second.m_strNewNote.IsEmpty());
    CNoteDlg third;
    EXPECT_EQ(third.DoModal(), IDCANCEL);
    CNoteDlg fourth;
    EXPECT_EQ(fourth.DoModal(), IDCANCEL);
    CNoteDlg fifth;
    EXPECT_EQ(fifth.DoModal(), IDOK);
    EXPECT_EQ(fifth.m_seconds, 12);
    // Checked before the sixth dialog, which adds a failure of its own.
    EXPECT_TRUE(failures.empty()) << failures.front();
    platform::MakeLenient(script, "the last step leaves its dialog open on purpose");
    CNoteDlg sixth;
    EXPECT_EQ(sixth.DoModal(), IDCANCEL);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("left dialog 9201 open"), std::string::npos);
}

namespace {

// A dialog whose own start moves it from where it stands, as the program's
// dialogs that trim their height do.
class TrimmingDlg : public CDialog {
public:
    explicit TrimmingDlg(CWnd* owner) : CDialog(kNoteDialog, owner) { RegisterNoteDialog(); }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CRect r;
        GetWindowRect(&r);
        // Takes 20 off the bottom and passes the present left and top back, so the dialog must
        // already stand in its final place when this runs.
        MoveWindow(r.left, r.top, r.Width(), r.Height() - 20);
        return TRUE;
    }
};

TEST_F(WinTest, DialogsOpenInTheMiddleOfTheirOwnerAndStayOnTheScreen)
{
    struct Case {
        QRect owner;
        bool centred; // else kept on the screen at its top-left corner
    };
    // The second owner spans -600 to -200 across and -500 to -200 down, wholly off the screen;
    // centring on it would put the dialog out of sight.
    for (const Case c : { Case { QRect(400, 300, 700, 500), true }, Case { QRect(-600, -500, 400, 300), false } }) {
        QWidget ownerWidget;
        ownerWidget.setGeometry(c.owner);
        ownerWidget.show();
        CWnd owner;
        owner.Attach(&ownerWidget, false);
        // The owner is measured after showing, since the window rectangle can differ from the
        // geometry asked for.
        CRect o;
        owner.GetWindowRect(&o);
        std::vector<std::string> failures;
        platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
        script.ExpectDialog(kNoteDialog, [&](CDialog& d) {
            CRect r;
            d.GetWindowRect(&r);
            if (c.centred) {
                // The tolerance of 1 absorbs the rounding of halved integers.
                EXPECT_NEAR((r.left + r.right) / 2, (o.left + o.right) / 2, 1);
                // Adding back the trimmed 20 gives the centre of the dialog as it was before it
                // shrank.
                EXPECT_NEAR((r.top + r.bottom + 20) / 2, (o.top + o.bottom) / 2, 1);
            } else {
                EXPECT_EQ(r.left, 0);
                EXPECT_EQ(r.top, 0);
            }
            user::PressKey(d, Qt::Key_Escape);
        });
        TrimmingDlg dlg(&owner);
        dlg.DoModal();
        owner.Detach();
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
}

} // namespace
