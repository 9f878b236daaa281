// The main view's displays, layout and command enabling: the meters' values
// from the peaks, the duration of audio files, menus pruned by edition (twice
// gives the same bar), keys of removed or disabled commands, the window widths,
// the notes font heights, docking two plain panels, the focus after a click in
// a read-only field, and the main window's shots by edition and state.
#include "ShellFixture.h"

#include "notes/ui/CAgendaItemsDlg.h"

#include "engine/workers/WorkerGlobals.h"
#include "platform/win/Dialog.h"
#include "platform/win/LayoutCheck.h"
#include "platform/win/Menu.h"
#include "tests/support/WavFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

// Rectangles and points as a reader wants them in a failure.
void PrintTo(const CRect& r, std::ostream* os) { *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")"; }
void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

std::vector<std::string> MenuTexts(CMenu* menu)
{
    std::vector<std::string> texts;
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        CString t;
        menu->GetMenuString(static_cast<UINT>(i), t, MF_BYPOSITION);
        if (!t.IsEmpty())
            texts.push_back(t.str());
    }
    return texts;
}

class Displays : public ShellTest {
protected:
    void Open(int edition)
    {
        InitTamberlynFeatures(edition);
        view = std::make_unique<CSndEditView>();
        frame = std::make_unique<CFrameWnd>();
        ASSERT_TRUE(CreateMainWindow(*frame, *view));
    }
    void TearDown() override
    {
        view.reset();
        frame.reset();
        CurrentFilePath.Empty();
        DocketMode = 0;
        ShellTest::TearDown();
    }
    std::unique_ptr<CFrameWnd> frame;
    std::unique_ptr<CSndEditView> view;
};

TEST_F(Displays, MeterValuesClampToTheBarsRange)
{
    // 20 log10 of the peak, 40 at 20 or less, never below the bars' 40.
    const struct { int peak; int shown; } cases[] = { { 0, 40 }, { 21, 40 }, { 100, 40 }, { 32767, 90 } };
    for (const auto& c : cases)
        EXPECT_EQ(MeterBarValue(MeterDb(c.peak)), c.shown) << c.peak;
    EXPECT_EQ(MeterBarValue(200.0f), 91);
}

TEST_F(Displays, FileDurationOfWavsAndOfFilesThatDoNotOpen)
{
    QTemporaryDir dir;
    const std::string wav = dir.filePath("one.wav").toStdString();
    // An 8-bit mono file of 8044 bytes at 8000 Hz.
    wavfixture::Write(wav, 8000, 1, 8, std::vector<uint8_t>(8000, 128));
    EXPECT_DOUBLE_EQ(CSndEditView::GetFileDuration(wav.c_str()), 1.0);
    EXPECT_EQ(CSndEditView::GetFileDuration(dir.filePath("missing.wav").toStdString().c_str()), 0.0);
}

TEST_F(Displays, FileMenusByEditionAndPruningTwiceKeepsTheBar)
{
    const struct { int edition; std::vector<std::string> file; } cases[] = {
        { EDITION_LISKET, { "&Open...\tCtrl+O", "Open Last File", "Open Backup", "&Close\tCtrl+W", "Restart...",
                              "Delete...", "Rename...", "&File Properties...", "Make Backup...",
                              "Copy Filename to Clipboard", "&Convert...", "Import from MP3...", "Export to MP3...",
                              "Create Edited Copy...", "Export to Conference File (CF3)...", "Export To CD Image...",
                              "Export Notes...", "E&xit" } },
        { EDITION_TOBRIN, { "&New...\tCtrl+N", "&Close\tCtrl+W", "&File Properties...", "E&xit" } },
        { EDITION_VANTREL, { "&Open...\tCtrl+O", "Open Last File", "Open Backup", "&Close\tCtrl+W",
                               "&File Properties...", "Make Backup...", "E&xit" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        Open(c.edition);
        CMenu* bar = frame->GetMenu();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(MenuTexts(bar->GetSubMenu(0)), c.file);
        const std::vector<std::string> top = MenuTexts(bar);
        view->UpdateProductBasedUI();
        EXPECT_EQ(MenuTexts(frame->GetMenu()), top);
        if (c.edition == EDITION_TOBRIN) {
            // The Controls menu waits for the accessibility preference.
            EXPECT_EQ(top, (std::vector<std::string> { "&File", "&Edit", "&Help" }));
            // Ctrl+N's New stays; Ctrl+O's Open was removed: its key runs nothing.
            EXPECT_FALSE(frame->RunCommand(57601));
        }
        view.reset();
        frame.reset();
    }
}

TEST_F(Displays, ControlsRenamesUndoByTypeAndKeysOfDisabledCommands)
{
    Open(EDITION_TOBRIN);
    CMenu* bar = frame->GetMenu();
    view->m_accessibility = 1;
    view->UpdateControlsMenu();
    bar = frame->GetMenu();
    ASSERT_NE(bar->FindAction(32949), nullptr);
    CString text;
    bar->GetMenuString(32949, text, MF_BYCOMMAND);
    EXPECT_EQ(text.str(), "&Details\tt");
    // Type 2 puts Undo after Note Paste; another type takes it off again.
    view->m_recordingType = 2;
    view->UpdateUndoMenuItem();
    CMenu* edit = bar->GetSubMenu(CSndEditView::FindMenuItem(bar, "&Edit"));
    EXPECT_EQ(CSndEditView::FindMenuItem(edit, "Undo\tCtrl+Z"), CSndEditView::FindMenuItem(edit, "Note Paste...\tCtrl+V") + 2);
    view->m_recordingType = 1;
    view->UpdateUndoMenuItem();
    EXPECT_EQ(CSndEditView::FindMenuItem(edit, "Undo\tCtrl+Z"), -1);
    // Play is disabled without a file: its key does nothing.
    EXPECT_FALSE(frame->RunCommand(32940));
    view->m_accessibility = 0;
    view->UpdateControlsMenu();
    EXPECT_EQ(CSndEditView::FindMenuItem(frame->GetMenu(), "&Controls"), -1);
}

TEST_F(Displays, WidthsFontsAndTheFocusAfterAReadOnlyField)
{
    Open(EDITION_POMBREY);
    SizeFrameHeight = 0;
    view->m_dpi = 96;
    view->ArrangeWindows();
    CRect r;
    frame->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 788);
    // The form here is wider than 750 pixels: the width asked for is what counts.
    view->m_dpi = 120;
    view->ArrangeWindows();
    EXPECT_EQ(WindowWidth, 750);
    view->m_dpi = 96;

    const struct { int code, height; } fonts[] = { { 0, 13 }, { 1, 16 }, { 5, 10 }, { 30, 22 }, { 18, 18 } };
    for (const auto& f : fonts)
        EXPECT_EQ(CSndEditView::NotesFontHeight(f.code), f.height) << f.code;

    frame->GetMainWindow()->show();
    view->m_focusField = 1;
    view->GetDlgItem(1101)->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&view->m_editNewNote));
}

// The docked column as the layout computes it, in screen coordinates: right of
// the markers button, from the form's top to the window's bottom less the
// frame's edge, the markers panel in the upper half, the agenda in the lower.
struct Column {
    CRect markers, agenda;
};
Column ExpectedColumn(CSndEditView& view, CFrameWnd& frame)
{
    const int e = 2 + GetSystemMetrics(SM_CXSIZEFRAME);
    CRect r, form, button;
    frame.GetWindowRect(&r);
    view.GetWindowRect(&form);
    view.GetDlgItem(1376)->GetWindowRect(&button);
    const int x = button.right + 8;
    const int right = r.left + WindowWidth - e;
    const int y = form.top + e;
    const int h = (r.bottom - e - y) / 2;
    return { CRect(x, y, right, y + h), CRect(x, y + h, right, y + 2 * h) };
}

TEST_F(Displays, DockedPanelsTakeTheColumnAndFloatAtFullWidth)
{
    Open(EDITION_POMBREY);
    SizeFrameHeight = 0;
    view->m_dpi = 96;
    view->m_layoutMode = 2;
    view->m_fileState = 1;
    CurrentFilePath = "/tmp/a.wav";
    frame->GetMainWindow()->show();
    view->OpenMarkersPanel();
    ASSERT_NE(view->m_pMarkersDlg, nullptr);
    CWnd& markers = *view->m_pMarkersDlg;
    // The docked layout opens the agenda panel beside it and docks both; the
    // window grows by the column.
    view->ArrangeWindows();
    CRect r;
    frame->GetWindowRect(&r);
    EXPECT_EQ(WindowWidth, 1036);
    EXPECT_EQ(r.Width(), 1036);
    ASSERT_TRUE(view->m_pAgendaDlg);
    CWnd& agenda = *view->m_pAgendaDlg;
    ASSERT_EQ(view->m_panelsDocked, 1);
    // Both in the main window, in the column the layout computes.
    EXPECT_EQ(markers.GetWidget()->parentWidget(), frame->GetMainWindow());
    EXPECT_EQ(agenda.GetWidget()->parentWidget(), frame->GetMainWindow());
    const Column column = ExpectedColumn(*view, *frame);
    CRect m, a;
    markers.GetWindowRect(&m);
    agenda.GetWindowRect(&a);
    EXPECT_EQ(m, column.markers);
    EXPECT_EQ(a, column.agenda);
    EXPECT_GT(column.markers.Width(), 200);
    EXPECT_EQ(view->m_markersRect, CRect(CPoint(0, 0), column.markers.Size()));
    EXPECT_EQ(view->m_agendaRect, CRect(CPoint(0, column.markers.Height()), column.agenda.Size()));
    const auto shot = platform::win::CheckLayout(*frame, "main-pombrey-docked");
    EXPECT_FALSE(shot.picture.empty());
    for (const std::string& p : shot.problems)
        ADD_FAILURE() << p;
    // Moving the main window takes the column with it.
    frame->MoveWindow(r.left + 40, r.top + 30, r.Width(), r.Height());
    view->OnFrameMoved();
    markers.GetWindowRect(&m);
    EXPECT_EQ(m, ExpectedColumn(*view, *frame).markers);

    // On a screen no wider than the window, both panels are closed and come
    // back floating at their stored offsets from the main window's right edge
    // and top.
    frame->MoveWindow(0, 0, r.Width(), r.Height());
    view->OnFrameMoved();
    view->m_markersRect = CRect(CPoint(-300, 20), CSize(250, 266));
    view->m_agendaRect = CRect(CPoint(-300, 300), CSize(250, 266));
    m_metrics.primary = QRect(0, 0, 1036, 768);
    view->CheckFullWidthLayout();
    EXPECT_EQ(view->m_fullWidth, 1);
    EXPECT_EQ(view->m_panelsDocked, 0);
    ASSERT_NE(view->m_pMarkersDlg, nullptr);
    ASSERT_TRUE(view->m_pAgendaDlg);
    EXPECT_TRUE(view->m_pMarkersDlg->GetWidget()->isWindow());
    EXPECT_TRUE(view->m_pAgendaDlg->GetWidget()->isWindow());
    frame->GetWindowRect(&r);
    view->m_pMarkersDlg->GetWindowRect(&m);
    view->m_pAgendaDlg->GetWindowRect(&a);
    EXPECT_EQ(m.TopLeft(), CPoint(r.right - 300, r.top + 20));
    EXPECT_EQ(a.TopLeft(), CPoint(r.right - 300, r.top + 300));
    view->m_layoutMode = 0;
    view->DestroyMarkersPanel();
    view->DestroyAgendaPanel();
}

TEST_F(Displays, OnePanelDocksNothing)
{
    // A lecture keeps notes but has no agenda: only the markers panel opens.
    Open(EDITION_POMBREY);
    SizeFrameHeight = 0;
    view->m_dpi = 96;
    view->m_recordingType = 3;
    view->m_layoutMode = 2;
    view->m_fileState = 1;
    CurrentFilePath = "/tmp/a.wav";
    frame->GetMainWindow()->show();
    view->ArrangeWindows();
    ASSERT_NE(view->m_pMarkersDlg, nullptr);
    EXPECT_FALSE(view->m_pAgendaDlg);
    EXPECT_EQ(view->m_panelsDocked, 0);
    EXPECT_TRUE(view->m_pMarkersDlg->GetWidget()->isWindow());
    // The window still takes the column, and the notes list ends at the
    // markers button's right edge.
    EXPECT_EQ(WindowWidth, 1036);
    CRect list, button;
    view->m_listNotes.GetWindowRect(&list);
    view->GetDlgItem(1376)->GetWindowRect(&button);
    EXPECT_EQ(list.right, button.right);
    view->m_layoutMode = 0;
    view->DestroyMarkersPanel();
}

TEST_F(Displays, MainWindowShotsByEditionWithoutAFile)
{
    const char* names[] = { "lisket", "tobrin", "halden", "vantrel", "pombrey", "tessaly" };
    for (int edition = EDITION_LISKET; edition <= EDITION_TESSALY; ++edition) {
        SCOPED_TRACE(edition);
        Open(edition);
        // The floating layout, whatever an earlier view saved.
        view->m_layoutMode = 0;
        frame->GetMainWindow()->show();
        view->ArrangeWindows();
        view->UpdateAllControls();
        const auto report
            = platform::win::CheckLayout(*view, std::string("main-") + names[edition - EDITION_LISKET] + "-nofile");
        for (const std::string& p : report.problems)
            ADD_FAILURE() << p;
        // No file: Play and the jumps are off, the status says so.
        EXPECT_FALSE(view->GetDlgItem(1120)->IsWindowEnabled());
        EXPECT_EQ(view->m_strStatus.str(), "NO FILE LOADED");
        if (edition == EDITION_TOBRIN) {
            EXPECT_FALSE(view->GetDlgItem(1105)->IsWindowVisible());
            EXPECT_FALSE(view->GetDlgItem(1103)->IsWindowVisible());
            EXPECT_TRUE(view->GetDlgItem(1102)->IsWindowVisible());
            EXPECT_FALSE(view->GetDlgItem(1100)->IsWindowVisible());
        }
        view.reset();
        frame.reset();
    }
}

} // namespace
