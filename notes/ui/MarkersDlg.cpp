// The markers panel.
#include "notes/ui/MarkersDlg.h"

#include "notes/ui/CompanionPanels.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

namespace {


} // namespace

// Lists the markers in a panel beside the main window and inserts the chosen one through the view.
// The panel works on its own copy of the marker tables, which the marker sheet can replace and
// which then goes out to the view's agenda and notes. Nearly every action ends by handing the
// focus back to the note entry, so the user can go on typing. The markers must be set before the
// panel is created, since the list is filled during initialisation.
BEGIN_MESSAGE_MAP(MarkersDlg, CompanionPanel)
    ON_WM_MOVE()
    ON_BN_CLICKED(IDC_MARKERS_PANEL_ADD, &MarkersDlg::OnAddMarker)
    ON_BN_CLICKED(IDC_MARKERS_PANEL_UP_BUTTON, &MarkersDlg::OnUp)
    ON_BN_CLICKED(IDC_MARKERS_PANEL_DOWN_BUTTON, &MarkersDlg::OnDown)
    ON_BN_CLICKED(IDC_MARKERS_PANEL_EDIT_MARKERS, &MarkersDlg::OnEditMarkers)
    ON_LBN_DBLCLK(IDC_MARKERS_PANEL_LIST, &MarkersDlg::OnDblClkList)
    ON_LBN_SELCHANGE(IDC_MARKERS_PANEL_LIST, &MarkersDlg::OnSelChangeList)
    ON_CONTROL(LBN_SETFOCUS, IDC_MARKERS_PANEL_LIST, &MarkersDlg::OnSetFocusList)
END_MESSAGE_MAP()

MarkersDlg::MarkersDlg(CWnd* parent)
    : CompanionPanel(IDD, parent, kMinWidth, kMinHeight)
{
}

void MarkersDlg::SetMarkers(const std::vector<std::string>& labels, const std::vector<uint16_t>& noArchive,
    const std::vector<uint16_t>& separateNote)
{
    m_markers = MarkerTables::From(labels, noArchive, separateNote);
}

void MarkersDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MARKERS_PANEL_LIST, m_list);
}

// The base call comes first because it binds the list that the font and the filling below need.
BOOL MarkersDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_addButton.SubclassDlgItem(IDC_MARKERS_PANEL_ADD, this);
    m_addButton.LoadBitmaps("MYADDMARKERU", "MYADDMARKERD", nullptr, "MYADDMARKERX");
    m_upButton.SubclassDlgItem(IDC_MARKERS_PANEL_UP_BUTTON, this);
    m_upButton.LoadBitmaps("MYMARKERAGENDAUPU", "MYMARKERAGENDAUPD", nullptr, "MYMARKERAGENDAUPX");
    m_downButton.SubclassDlgItem(IDC_MARKERS_PANEL_DOWN_BUTTON, this);
    m_downButton.LoadBitmaps("MYMARKERAGENDADOWNU", "MYMARKERAGENDADOWND", nullptr, "MYMARKERAGENDADOWNX");
    m_upButton.ShowWindow(SW_HIDE);
    m_downButton.ShowWindow(SW_HIDE);
    if (m_view)
        UpdateListFont(m_list, m_listFont, m_view->m_notesFontSize, m_view->m_touchScreen);
    FillList();
    // FillList has just selected the first row; the selection remembered in the view replaces it
    // if that row exists.
    const int selection = m_view ? m_view->m_markerSelection : 0;
    if (selection >= 0 && selection < m_list.GetCount())
        m_list.SetCurSel(selection);
    // Set last, so that size and move messages arriving during creation neither lay out controls
    // nor take the focus.
    m_laidOut = true;
    return TRUE;
}

// Resetting the list loses its selection, so the row is read before and set again after; with none
// selected the first row is taken. Entry 0 of the labels is skipped, so row 0 shows marker 1.
void MarkersDlg::FillList()
{
    int selection = m_list.GetCurSel();
    if (selection < 0)
        selection = 0;
    m_list.ResetContent();
    for (int i = 1; i < MarkerTables::kCount; ++i)
        m_list.AddString(CString(MarkerListLine(i, m_markers.labels[static_cast<size_t>(i)])));
    if (CWnd* add = GetDlgItem(IDC_MARKERS_PANEL_ADD))
        add->EnableWindow(TRUE);
    m_list.SetCurSel(selection);
    UpdateData(FALSE);
}

void MarkersDlg::FocusNoteEntry()
{
    if (m_view)
        m_view->FocusNewNote();
}

void MarkersDlg::SaveSelection()
{
    if (!m_view)
        return;
    m_view->m_markerSelection = m_list.GetCurSel();
    m_view->m_markersShown = 1;
}

// Rows count from 0 and markers from 1, hence s + 1: the third row, s = 2, inserts marker 3.
// Without a selection or a view nothing is inserted.
void MarkersDlg::OnAddMarker()
{
    const int s = m_list.GetCurSel();
    if (s >= 0 && m_view) {
        m_view->InsertMarker(s + 1);
        FocusNoteEntry();
        if (m_view->m_layoutMode == 1 || m_view->m_fullWidth)
            SaveSelection();
        return;
    }
    FocusNoteEntry();
}

// On a touch screen a double tap inserts nothing; the Add button does it there.
void MarkersDlg::OnDblClkList()
{
    if (m_view && m_view->m_touchScreen)
        return;
    OnAddMarker();
}

void MarkersDlg::OnSelChangeList()
{
    if (CWnd* add = GetDlgItem(IDC_MARKERS_PANEL_ADD))
        add->EnableWindow(TRUE);
    FocusNoteEntry();
}

// Unlike a selection change, which returns the focus at once, this goes through the timer.
void MarkersDlg::OnSetFocusList() { StartFocusReturn(); }

void MarkersDlg::OnEditMarkers()
{
    // The sheet edits a copy, so m_markers stays unchanged unless the sheet reports success.
    MarkerTables tables = m_markers;
    if (RunMarkersSheet("Edit Current Markers", tables, m_view, this)) {
        m_markers = tables;
        if (m_view) {
            // Both lists get the same three tables, so agenda and notes agree on the markers, and
            // both are flagged as modified.
            for (CBookmarks* list : { &m_view->m_agenda, &m_view->m_notes }) {
                list->m_markerLabels = tables.labels;
                list->m_markerNoArchive = tables.noArchive;
                list->m_markerSeparateNote = tables.separateNote;
                list->m_modified = 1;
            }
        }
        FillList();
    }
    FocusNoteEntry();
}

// The base class stretches the list and has the buttons placed before the focus moves.
void MarkersDlg::OnSize(UINT type, int cx, int cy)
{
    CompanionPanel::OnSize(type, cx, cy);
    if (m_laidOut)
        FocusNoteEntry();
}

// Only the widths and heights of the window rectangles are used, as their positions are in screen
// coordinates. Down takes Up's size: with cx 300 and a width of 40, Up spans 210 to 250 and Down
// 255 to 295, leaving 5 pixels between them and at the edge.
void MarkersDlg::PlaceButtons(int cx, int top)
{
    // Add at the left, Up and Down at the right.
    CRect add;
    m_addButton.GetWindowRect(&add);
    m_addButton.MoveWindow(5, top, add.Width(), add.Height());
    CRect up;
    m_upButton.GetWindowRect(&up);
    m_upButton.MoveWindow(cx - 10 - 2 * up.Width(), top, up.Width(), up.Height());
    m_downButton.MoveWindow(cx - 5 - up.Width(), top, up.Width(), up.Height());
}

void MarkersDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (m_laidOut)
        FocusNoteEntry();
}
