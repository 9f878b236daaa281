// Property sheets (pages built when first shown, OK applying every built page,
// a page that fails its read keeping the sheet open), and the system interfaces:
// screen metrics, outer window sizes, the OS version and process termination.
#include "WinFixture.h"

#include "platform/win/DataExchange.h"
#include "platform/win/Frame.h"
#include "platform/win/ModalService.h"
#include "platform/win/PropertySheet.h"
#include "platform/win/Resources.h"
#include "platform/win/System.h"
#include "platform/win/UserInput.h"

#include <thread>

using namespace platform::win;
namespace user = platform::win::user;

namespace {

constexpr int kFilesPage = 9501, kOptionsPage = 9502;

// The pages name their templates by id only, so this has to run before a sheet builds them.
void RegisterPages()
{
    DialogTemplate files;
    files.id = kFilesPage;
    files.caption = "Files";
    files.w = 200;
    files.h = 100;
    files.controls = { { 1201, ControlKind::Edit, "", 8, 8, 150, 12, StyleAutoHScroll } };
    RegisterDialog(files);
    DialogTemplate options;
    options.id = kOptionsPage;
    options.caption = "Options";
    options.w = 180;
    options.h = 120;
    options.controls = { { 1301, ControlKind::Edit, "", 8, 8, 40, 12 }, { 1302, ControlKind::CheckBox, "Popup", 8, 30, 80, 10 } };
    RegisterDialog(options);
}

// DDX_Text carries control 1201 to or from m_folder, as dx directs. The counters record which
// notifications the sheet sent to this page.
struct FilesPage : CPropertyPage {
    FilesPage() : CPropertyPage(kFilesPage) { }
    CString m_folder = "/home/clerk";
    int applied = 0, cancelled = 0, activations = 0;
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1201, m_folder); }
    // Returning TRUE accepts the activation; the count shows how often the sheet brought this page
    // forward.
    BOOL OnSetActive() override
    {
        ++activations;
        return TRUE;
    }
    void OnOK() override { ++applied; }
    void OnCancel() override { ++cancelled; }
};

// m_seconds is an int, so text such as "soon" in control 1301 cannot be read and the exchange
// fails.
struct OptionsPage : CPropertyPage {
    OptionsPage() : CPropertyPage(kOptionsPage) { }
    int m_seconds = 10;
    int m_popup = 1;
    int applied = 0, cancelled = 0;
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, 1301, m_seconds);
        DDX_Check(dx, 1302, m_popup);
    }
    void OnOK() override { ++applied; }
    void OnCancel() override { ++cancelled; }
};

} // namespace

TEST_F(WinTest, SheetBuildsPagesWhenFirstShownAndAppliesThemOnOk)
{
    RegisterPages();
    std::vector<std::string> failures;
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    FilesPage files;
    OptionsPage options;
    // The step is only queued here. It runs inside DoModal below, by which time page 1 has been
    // made the start page.
    script.ExpectSheet("Preferences", [&](CDialog& sheet) {
        EXPECT_FALSE(files.IsBuilt()); // only the start page is built
        EXPECT_TRUE(options.IsBuilt());
        EXPECT_EQ(sheet.GetDlgItem(ID_APPLY_NOW), nullptr); // no Apply button
        options.GetDlgItem(1301)->SetFocus();
        user::SetText(*options.GetDlgItem(1301), "25");
        user::SetCheck(*options.GetDlgItem(1302), false);
        user::SelectPage(sheet, 0); // the options page lets go: its fields are read
        EXPECT_TRUE(files.IsBuilt());
        EXPECT_EQ(files.activations, 1);
        files.GetDlgItem(1201)->SetFocus();
        user::SetText(*files.GetDlgItem(1201), "/srv/court");
        // Return acts as the OK button, which is why DoModal gives IDOK.
        user::PressKey(sheet, Qt::Key_Return);
    });
    CPropertySheet sheet("Preferences");
    // The flag must be set before DoModal creates the sheet's buttons.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&files);
    sheet.AddPage(&options);
    sheet.SetActivePage(1);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(options.m_seconds, 25);
    EXPECT_EQ(options.m_popup, 0);
    EXPECT_EQ(files.m_folder, "/srv/court");
    EXPECT_EQ(files.applied, 1);
    // The options page is no longer the active one when OK comes, yet it is applied too because it
    // was built.
    EXPECT_EQ(options.applied, 1);
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(WinTest, SheetStaysOpenWhileAPageDoesNotReadAndCancelLeavesMembers)
{
    RegisterPages();
    std::vector<std::string> failures;
    platform::ModalScript script([&](const std::string& m) { failures.push_back(m); });
    FilesPage files;
    OptionsPage options;
    // The sheet step comes first, then one message box for each refusal: one for the OK click and
    // one for the page change.
    script
        .ExpectSheet("Preferences",
            [&](CDialog& sheet) {
                user::SelectPage(sheet, 1);
                user::SetText(*options.GetDlgItem(1301), "soon");
                // The box is answered from the script while this call is still running, so the
                // sheet's state can be checked on the next line.
                user::ClickId(sheet, IDOK); // refused: the field does not read
                EXPECT_TRUE(platform::win::DialogStillOpen(sheet));
                user::SelectPage(sheet, 0); // refused as well: the page keeps the focus
                EXPECT_EQ(static_cast<CPropertySheet&>(sheet).GetActiveIndex(), 1);
                user::CloseBox(sheet);
            })
        .Expect("Tamberlyn", "Please enter an integer.", IDOK)
        .Expect("Tamberlyn", "Please enter an integer.", IDOK);
    CPropertySheet sheet("Preferences");
    sheet.AddPage(&files);
    sheet.AddPage(&options);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // The text "soon" never reached the member, which keeps its starting 10.
    EXPECT_EQ(options.m_seconds, 10);
    EXPECT_EQ(files.applied + options.applied, 0);
    // Both pages were built, the files page as the start page and the options page by the
    // selection, so each hears of the cancel.
    EXPECT_EQ(files.cancelled, 1);
    EXPECT_EQ(options.cancelled, 1);
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(WinTest, MetricsAndOuterSizesComeFromTheInstalledScreen)
{
    // This is a reference to the fixture's own object, so the edits below show through Metrics()
    // at once.
    TestScreenMetrics& metrics = m_metrics;
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_EQ(Metrics().Os().major, 5u);
    EXPECT_EQ(Metrics().Os().minor, 1u);
    metrics.os.major = 6; // a test may stand for another version
    EXPECT_EQ(Metrics().Os().major, 6u);
    // Outer sizes: the frame the window manager adds is taken off the client.
    metrics.frame = QMargins(4, 22, 4, 4);
    CFrameWnd frame;
    ASSERT_TRUE(frame.Create("Tamberlyn", CRect(100, 50, 888, 600)));
    // The outer rectangle is 788 x 550. The margins take 4 + 4 across and 22 + 4 down, which
    // leaves a client area of 780 x 524.
    EXPECT_EQ(frame.GetWidget()->size(), QSize(788 - 8, 550 - 26));
    CRect outer;
    frame.GetWindowRect(&outer);
    EXPECT_EQ(outer, CRect(100, 50, 888, 600));
    // Topmost and back, place and size kept.
    frame.ShowWindow(SW_SHOW);
    // The two flags make the call ignore the zero position and size.
    frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(frame.GetWidget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // In Qt, changing a widget's window flags hides it, so staying visible has to be checked
    // separately.
    EXPECT_TRUE(frame.IsWindowVisible());
    frame.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(frame.GetWidget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    frame.GetWindowRect(&outer);
    EXPECT_EQ(outer, CRect(100, 50, 888, 600));
    frame.DestroyWindow();
}

TEST_F(WinTest, TerminationGoesThroughTheInstalledControl)
{
    TestProcessControl control;
    // The previous control is put back at the end, because this one is a local that goes with the
    // test.
    ProcessControl* previous = SetProcessControl(&control);
    std::thread worker([] { TerminateProcess(3); });
    worker.join();
    EXPECT_EQ(control.lastCode.load(), 3);
    EXPECT_EQ(control.calls.load(), 1);
    SetProcessControl(previous);
}
