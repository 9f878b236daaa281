// The compact window in every edition: entering and leaving restore the full
// window's size, menu, show state (maximized too), control places and the
// visibility of every control; the small layout; the first placement; the
// on-top window without the small size; the picture of each small window.
#include "ShellFixture.h"

#include "platform/win/LayoutCheck.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QSlider>

#include <map>

namespace {

using Places = std::map<CWnd*, std::pair<QRect, bool>>;

// Switches the main window between its full and compact forms and compares geometry, window flags
// and control visibility. Open builds a visible window for one edition with known settings,
// SetPopup makes the switch through the view's check box handler, and Close releases the window so
// that a loop can open the next edition. Snapshot records the controls before and after a round
// trip; its keys are pointers into the open view, so two snapshots are comparable only until
// Close.
class Compact : public ShellTest {
protected:
    void Open(int edition)
    {
        InitTamberlynFeatures(edition);
        frame = std::make_unique<CFrameWnd>();
        view = std::make_unique<CSndEditView>();
        ASSERT_TRUE(CreateMainWindow(*frame, *view));
        frame->GetMainWindow()->show();
        view->m_smallWindow = 1;
        view->m_popupEnabled = 1;
        view->m_windowPos = CPoint(100, 50);
        // A place of -1, -1 stands for a compact window not yet placed; the first switch then
        // starts from m_windowPos.
        view->m_compactWindowPos = CPoint(-1, -1);
    }
    void Close()
    {
        // The view goes before the frame that holds it. The members are declared in the order that
        // gives the same sequence when a test ends without calling Close.
        view.reset();
        frame.reset();
    }
    Places Snapshot()
    {
        Places places;
        // Takes direct children only, and skips Qt widgets that have no CWnd. Visibility is asked
        // relative to the view, so it tells whether the control itself is hidden, whatever the
        // state of the window around it.
        for (QWidget* w : view->GetWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (CWnd* c = CWnd::FromWidget(w))
                places[c] = { w->geometry(), w->isVisibleTo(view->GetWidget()) };
        return places;
    }
    void SetPopup(bool on)
    {
        // The box is set first because the handler is called by hand here, standing in for a
        // user's click.
        view->m_checkPopup.SetCheck(on ? 1 : 0);
        view->OnPopupCheck();
    }
    QRect Geometry(int id) { return view->GetDlgItem(id)->GetWidget()->geometry(); }
    QMainWindow* Window() { return frame->GetMainWindow(); }

    std::unique_ptr<CFrameWnd> frame;
    std::unique_ptr<CSndEditView> view;
};

TEST_F(Compact, RoundTripInEveryEdition)
{
    // Relies on the edition constants being consecutive from the first to the last.
    for (int edition = EDITION_LISKET; edition <= EDITION_TESSALY; ++edition) {
        SCOPED_TRACE(edition);
        Open(edition);
        // Each edition hides controls of its own (its product layout): they
        // are hidden again after the round trip.
        const Places before = Snapshot();
        CRect full;
        frame->GetWindowRect(&full);
        const bool menuShown = frame->IsMenuBarShown();

        SetPopup(true);
        ASSERT_TRUE(view->IsCompact());
        CRect small;
        frame->GetWindowRect(&small);
        EXPECT_EQ(small.Width(), 400);
        EXPECT_EQ(small.Height(), 200);
        // Equal minimum and maximum sizes are what stop the user from resizing the window.
        EXPECT_EQ(Window()->minimumSize(), Window()->maximumSize()) << "held at 400 x 200";
        EXPECT_EQ(Window()->maximumSize(), Window()->size());
        EXPECT_TRUE(Window()->windowFlags().testFlag(Qt::Tool));
        EXPECT_TRUE(Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(frame->IsMenuBarShown());
        EXPECT_NE(frame->GetMenu(), nullptr) << "the menu is hidden, never taken away";
        EXPECT_EQ(qobject_cast<QSlider*>(view->GetDlgItem(1096)->GetWidget())->tickPosition(), QSlider::NoTicks);
        EXPECT_FALSE(view->GetDlgItem(1101)->IsWindowVisible()) << "the file name field is hidden";
        // 100 comes from the m_windowPos that Open set.
        EXPECT_EQ(view->m_compactWindowPos.x, 100) << "first use: the full window's place";

        const std::string name = "compact-" + std::to_string(edition);
        const platform::win::LayoutReport report = platform::win::CheckLayout(*view, name);
        for (const std::string& p : report.problems)
            ADD_FAILURE() << name << ": " << p;

        SetPopup(false);
        EXPECT_FALSE(view->IsCompact());
        CRect back;
        frame->GetWindowRect(&back);
        EXPECT_EQ(back.Width(), full.Width());
        EXPECT_EQ(back.Height(), full.Height());
        EXPECT_EQ(frame->IsMenuBarShown(), menuShown);
        EXPECT_FALSE(Window()->windowFlags().testFlag(Qt::Tool));
        EXPECT_FALSE(Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The size limit must be lifted again, or the restored window could not grow past the
        // small size.
        EXPECT_NE(Window()->maximumSize(), QSize(400, 200));
        const Places after = Snapshot();
        for (const auto& [control, place] : before) {
            SCOPED_TRACE(control->GetDlgCtrlID());
            // at() throws if a control has disappeared, so a lost control fails the test as well
            // as a moved one.
            EXPECT_EQ(after.at(control).first, place.first);
            EXPECT_EQ(after.at(control).second, place.second);
        }
        Close();
    }
}

// The rows of the small window, and Play-Monitor in Record's place in the
// following edition.
TEST_F(Compact, SmallLayout)
{
    for (int edition : { EDITION_POMBREY, EDITION_VANTREL }) {
        SCOPED_TRACE(edition);
        Open(edition);
        SetPopup(true);
        CRect client;
        view->GetClientRect(&client);
        const int cw = client.Width();
        const int ch = client.Height();
        // The following edition has control 1129 where the other has 1122; the rest of the row is
        // measured from whichever applies.
        const int recordId = edition == EDITION_VANTREL ? 1129 : 1122;
        const QRect record = Geometry(recordId);
        EXPECT_EQ(record.topLeft(), QPoint(8, 8));
        // QRect::right() is the last pixel inside, x + width - 1, so 1 is added to reach the edge
        // and 4 for the gap. A button at 8 that is 30 wide has right() 37, and its neighbour
        // starts at 42.
        EXPECT_EQ(Geometry(1121).x(), record.right() + 1 + 4);
        EXPECT_EQ(Geometry(1120).x(), Geometry(1121).right() + 1 + 4);
        EXPECT_EQ(Geometry(1135).x(), Geometry(1120).right() + 1 + 4);
        const QRect scale = Geometry(1323);
        // Right-aligned with a margin of 12: in a client area 400 wide, a scale of 50 starts at
        // 338.
        EXPECT_EQ(scale.x(), cw - scale.width() - 12);
        EXPECT_EQ(Geometry(1012).y(), 8);
        EXPECT_EQ(Geometry(1013).y(), scale.bottom() + 1) << "the meters change their order";
        EXPECT_EQ(Geometry(1093).x(), Geometry(1135).right() + 1 + 4);
        // Control 1093 takes up the room left between the buttons and the scale, stopping 8 short
        // of it.
        EXPECT_EQ(Geometry(1093).right() + 1, scale.x() - 8);
        // The second row starts 6 below the first: with a button 24 high that is 8 + 24 + 6 = 38.
        const int row2 = 8 + record.height() + 6;
        EXPECT_EQ(Geometry(1124).topLeft(), QPoint(8, row2));
        EXPECT_EQ(Geometry(1126).right() + 1, cw - 12);
        EXPECT_EQ(Geometry(1096).x(), Geometry(1125).right() + 1 + 4);
        EXPECT_EQ(Geometry(1096).right() + 1, Geometry(1126).x() - 8);
        const QRect add = Geometry(1130);
        // The bottom row is placed from the lower edge, 14 above it. Control 1378 fills the row to
        // the left of this button, and 1175 ends 12 above it.
        EXPECT_EQ(add.y(), ch - add.height() - 14);
        EXPECT_EQ(add.right() + 1, cw - 12);
        EXPECT_EQ(Geometry(1378).x(), 8);
        EXPECT_EQ(Geometry(1378).right() + 1, add.x() - 8);
        EXPECT_EQ(Geometry(1175).width(), cw - 20);
        EXPECT_EQ(Geometry(1175).bottom() + 1, add.y() - 12);
        Close();
    }
}

// Entered from a maximized window, left back to it.
TEST_F(Compact, MaximizedRoundTrip)
{
    Open(EDITION_POMBREY);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    // The remembered show state is set along with the real one, so that both say maximized before
    // the switch.
    view->m_windowShowState = SW_SHOWMAXIMIZED;
    SetPopup(true);
    EXPECT_FALSE(frame->IsZoomed());
    CRect small;
    frame->GetWindowRect(&small);
    EXPECT_EQ(small.Width(), 400);
    SetPopup(false);
    EXPECT_TRUE(frame->IsZoomed());
}

// The first small window stays on the screen; without the small size the
// full window only goes on top, and comes off it again.
TEST_F(Compact, PlacementAndOnTopOnly)
{
    Open(EDITION_HALDEN);
    // From here a window of 400 x 200 would run 300 past the right edge and 150 past the bottom,
    // so it must be pushed back to end exactly at the screen's corner.
    view->m_windowPos = CPoint(ScreenWidth - 100, ScreenHeight - 50);
    SetPopup(true);
    CRect r;
    frame->GetWindowRect(&r);
    EXPECT_EQ(r.left, ScreenWidth - 400);
    EXPECT_EQ(r.top, ScreenHeight - 200);
    SetPopup(false);
    Close();

    Open(EDITION_HALDEN);
    // Overrides the setting made by Open, and must come before the switch that reads it.
    view->m_smallWindow = 0;
    CRect full;
    frame->GetWindowRect(&full);
    view->m_compactWindowPos = CPoint(10, 20);
    SetPopup(true);
    CRect onTop;
    frame->GetWindowRect(&onTop);
    EXPECT_EQ(onTop.Width(), full.Width());
    EXPECT_EQ(onTop.Height(), full.Height());
    // A compact place that is already set is used instead of the full window's, even though the
    // size stays the same.
    EXPECT_EQ(onTop.left, 10);
    EXPECT_TRUE(Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(Window()->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(frame->IsMenuBarShown());
    SetPopup(false);
    EXPECT_FALSE(Window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace
