// The layout check: what it reports on a template made to go wrong, silence on a
// sound one, and the picture it saves.
#include "WinFixture.h"

#include "platform/win/Dialog.h"
#include "platform/win/Gdi.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/Resources.h"

#include <QDir>
#include <QImage>

using namespace platform::win;

namespace {

// Runs CheckLayout on two registered templates, one that must give no problems and one built to
// give five, and checks how fonts and group colours reach the Qt widgets. Each test registers the
// templates before it creates a CDialog from one of their ids, then inspects the dialog and
// destroys its window. The expected sizes and positions rest on dialog units becoming pixels at
// 1.5 across and 1.625 down.
constexpr int kSound = 9401, kBroken = 9402;

void RegisterLayoutTemplates()
{
    RegisterBitmap({ "LAYOUTU", QSize(30, 20), [](QSize s) {
                        QPixmap p(s);
                        p.fill(Qt::blue);
                        return p;
                    } });
    DialogTemplate sound;
    sound.id = kSound;
    sound.caption = "Sound";
    sound.w = 160;
    sound.h = 80;
    // These are the cases that must stay silent: controls inside a group box, and control 16,
    // which lies at 400,400 in a 160 x 80 dialog but is hidden.
    sound.controls = {
        { 1, ControlKind::GroupBox, "Monitor", 4, 4, 100, 40 },
        { 10, ControlKind::RadioButton, "Off", 10, 14, 40, 10, StyleGroup },
        { 11, ControlKind::Label, "Search Not Found", 10, 28, 80, 8 },
        { 12, ControlKind::ListBox, "", 108, 4, 48, 40 },
        { 13, ControlKind::Label, "over the list", 110, 6, 40, 8 },
        { 14, ControlKind::Bitmap, "LAYOUTU", 10, 50, 20, 13 },
        { 15, ControlKind::PushButton, "OK", 100, 60, 50, 14 },
        { 16, ControlKind::Label, "parked far away", 400, 400, 60, 8, StyleNone, StateHidden },
    };
    // Label 13 (110 to 150 across, 6 to 14 down) lies wholly on list 12 (108 to 156, 4 to 44), so
    // the pair is declared as intended.
    sound.overlapsAllowed = { { 13, 12 } };
    RegisterDialog(sound);

    DialogTemplate broken = sound;
    broken.id = kBroken;
    broken.overlapsAllowed.clear();
    // Controls 21 and 22 share the area from 20 to 34 across and 24 to 34 down, which gives the
    // overlap problem.
    broken.controls = {
        { 20, ControlKind::Label, "A label far too long for its place", 4, 4, 40, 8 },
        { 21, ControlKind::PushButton, "Make Backup...", 4, 20, 30, 14 },
        { 22, ControlKind::PushButton, "Over", 20, 24, 40, 14 },
        { 23, ControlKind::CheckBox, "Speakers", 120, 70, 60, 10 },
        { 24, ControlKind::Bitmap, "NOSUCHBITMAP", 4, 50, 20, 13 },
    };
    RegisterDialog(broken);
}

bool Mentions(const LayoutReport& report, const std::string& what)
{
    for (const std::string& p : report.problems)
        if (p.find(what) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST_F(WinTest, LayoutCheckPassesASoundTemplateAndSavesItsPicture)
{
    RegisterLayoutTemplates();
    CDialog dialog(kSound);
    ASSERT_TRUE(dialog.Create(kSound));
    std::string folder = QDir::tempPath().toStdString() + "/tamberlyn-layout-test";
    LayoutReport report = CheckLayout(dialog, "layout-sound", folder);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(report.Clean()) << report.problems.front();
    ASSERT_FALSE(report.picture.empty());
    QImage picture(QString::fromStdString(report.picture));
    EXPECT_EQ(picture.size(), QSize(240, 130)); // 160 x 80 dialog units
    dialog.DestroyWindow();
}

TEST_F(WinTest, LayoutCheckNamesEveryProblemAUserWouldSee)
{
    RegisterLayoutTemplates();
    CDialog dialog(kBroken);
    ASSERT_TRUE(dialog.Create(kBroken));
    LayoutReport report = CheckLayout(dialog, "layout-broken", QDir::tempPath().toStdString() + "/tamberlyn-layout-test");
    std::string all;
    for (const std::string& p : report.problems)
        all += p + "\n";
    EXPECT_TRUE(Mentions(report, "control 20 \"A label far too long for its place\": text cut off")) << all;
    EXPECT_TRUE(Mentions(report, "control 21 \"Make Backup...\": text cut off")) << all;
    EXPECT_TRUE(Mentions(report, "control 21 \"Make Backup...\" and control 22 \"Over\" overlap")) << all;
    // 120 x 1.5 = 180 and 60 x 1.5 = 90, so the right edge is at 270 in a dialog 240 pixels wide.
    EXPECT_TRUE(Mentions(report, "control 23 \"Speakers\" at 180,114 90 x 16 lies outside")) << all;
    EXPECT_TRUE(Mentions(report, "control 24: bitmap \"NOSUCHBITMAP\" is not in the registry")) << all;
    // Mentions() looks for part of a message only, so the count is what catches an extra problem.
    EXPECT_EQ(report.problems.size(), 5u) << all;
    dialog.DestroyWindow();
}

TEST_F(WinTest, FontsAndColoursAsTheProgramAsksForThem)
{
    RegisterLayoutTemplates();
    // The pause banner's font: "Arial", 27 pixels, stretched to 10 pixels a character, thin.
    CFont font;
    font.CreateFont(27, 10, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    EXPECT_EQ(font.GetQFont().family(), "Liberation Sans");
    // A positive height given to CreateFont is the height of the whole character cell, so the
    // metrics must fit into 27 pixels.
    EXPECT_LE(QFontMetrics(font.GetQFont()).height(), 27);
    EXPECT_EQ(font.GetQFont().weight(), QFont::Thin);
    EXPECT_EQ(DialogFont().pixelSize(), 11);
    EXPECT_EQ(QFontInfo(DialogFont()).family(), "Liberation Sans"); // installed, not a substitute

    CDialog dialog(kSound);
    ASSERT_TRUE(dialog.Create(kSound));
    SetGroupColours(dialog, { 11, 10 }, { RGB(255, 255, 255), true, RGB(9, 179, 10) });
    QWidget* label = dialog.GetDlgItem(11)->GetWidget();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(9, 179, 10));
    // Qt paints a child widget's own Window colour only when this flag is set; the palette alone
    // would not show.
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_NE(dialog.GetDlgItem(15)->GetWidget()->palette().color(QPalette::Window), QColor(9, 179, 10));
    // The font is declared before the dialog and so outlives it, as the dialog is given a pointer.
    dialog.SetFont(&font);
    dialog.DestroyWindow();
}
