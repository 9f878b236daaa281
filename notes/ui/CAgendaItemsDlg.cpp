// The agenda panel: the list of agenda items, Add Item, the list font by the
// notes font preference, and the panel's own sizing and key handling.
#include "notes/ui/CAgendaItemsDlg.h"

#include "base/editions/Editions.h"
#include "notes/ui/CompanionPanels.h"
#include "notes/ui/NoteText.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageMap.h"
#include "platform/win/WindowExtras.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

#include <QWidget>

namespace {

// Shows the titles of the view's agenda in a modeless panel and hands the chosen row to the view,
// which makes the note. SetView has to come before Create, because OnInitDialog fills the list
// from the agenda that SetView stores. Rows and agenda items share one index, so the list must
// stay in agenda order. The chosen row outlives the panel in the view's m_agendaSelection:
// SaveSelection writes it and RefreshList reads it back when a panel is filled again.
constexpr size_t kShownTitle = 200;

} // namespace

BEGIN_MESSAGE_MAP(CAgendaItemsDlg, CompanionPanel)
    ON_BN_CLICKED(IDC_AGENDA_PANEL_ADD_ITEM, &CAgendaItemsDlg::OnAddItem)
    ON_BN_CLICKED(IDC_AGENDA_PANEL_UP_BUTTON, &CAgendaItemsDlg::OnUp)
    ON_BN_CLICKED(IDC_AGENDA_PANEL_DOWN_BUTTON, &CAgendaItemsDlg::OnDown)
    ON_LBN_DBLCLK(IDC_AGENDA_PANEL_LIST, &CAgendaItemsDlg::OnDblclkList)
    ON_CONTROL(LBN_SETFOCUS, IDC_AGENDA_PANEL_LIST, &CAgendaItemsDlg::OnListFocus)
END_MESSAGE_MAP()

CAgendaItemsDlg::CAgendaItemsDlg(CWnd* parent)
    : CompanionPanel(IDD, parent, kMinWidth, kMinHeight)
{
}

void CAgendaItemsDlg::SetView(CSndEditView* view)
{
    // The two list pointers lead into the view's own members, so the panel owns neither and must
    // not outlive the view. All three are set or cleared together.
    m_view = view;
    m_agenda = view ? &view->m_agenda : nullptr;
    m_notes = view ? &view->m_notes : nullptr;
}

void CAgendaItemsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_AGENDA_PANEL_LIST, m_list);
}

BOOL CAgendaItemsDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds m_list. Before that, UpdateListFont and
    // RefreshList find no window and return.
    CDialog::OnInitDialog();
    m_laidOut = true;
    if (DocketMode) {
        SetWindowText("Current Docket Items");
        SetDlgItemText(IDC_AGENDA_PANEL_EDIT_AGENDA, "Edit Docket");
    }
    // The button picture goes by edition, while the window title above goes by DocketMode.
    const bool docketWording = EditionCode == EDITION_HALDEN || EditionCode == EDITION_VANTREL;
    if (auto* add = dynamic_cast<CBitmapButton*>(GetDlgItem(IDC_AGENDA_PANEL_ADD_ITEM))) {
        if (docketWording)
            add->LoadBitmaps("MYADDDOCKETITEMU", "MYADDDOCKETITEMD", nullptr, "MYADDDOCKETITEMX");
        else
            add->LoadBitmaps("MYADDAGENDAITEMU", "MYADDAGENDAITEMD", nullptr, "MYADDAGENDAITEMX");
    }
    if (auto* up = dynamic_cast<CBitmapButton*>(GetDlgItem(IDC_AGENDA_PANEL_UP_BUTTON)))
        up->LoadBitmaps("MYMARKERAGENDAUPU", "MYMARKERAGENDAUPD", nullptr, "MYMARKERAGENDAUPX");
    if (auto* down = dynamic_cast<CBitmapButton*>(GetDlgItem(IDC_AGENDA_PANEL_DOWN_BUTTON)))
        down->LoadBitmaps("MYMARKERAGENDADOWNU", "MYMARKERAGENDADOWND", nullptr, "MYMARKERAGENDADOWNX");
    GetDlgItem(IDC_AGENDA_PANEL_UP_BUTTON)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_AGENDA_PANEL_DOWN_BUTTON)->ShowWindow(SW_HIDE);
    // The panel is sized by the user within its smallest size.
    if (QWidget* widget = GetWidget()) {
        if (widget->isWindow()) {
            widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            ApplyMinMaxInfo();
        }
    }
    platform::win::SwallowKeys(*this);
    UpdateListFont();
    RefreshList();
    return TRUE;
}

void CAgendaItemsDlg::UpdateListFont()
{
    // The call below needs its :: prefix, since this member hides the global function of the same
    // name.
    if (!m_view || !m_list.GetSafeHwnd())
        return;
    ::UpdateListFont(m_list, m_listFont, m_view->m_notesFontSize, m_view->m_touchScreen);
}

void CAgendaItemsDlg::RefreshList()
{
    // Testing m_agenda also covers m_view, used further down, because SetView sets both together.
    if (!m_agenda || !m_list.GetSafeHwnd())
        return;
    m_list.ResetContent();
    for (const CBookmarks::Note& item : m_agenda->Notes())
        m_list.AddString(CString(notetext::ClipCharacters(item.title, kShownTitle)));
    const int selection = m_view->m_agendaSelection;
    // A remembered row that no longer exists falls back to the first: 7 with five items gives 0,
    // and so does the -1 left after the last item.
    m_list.SetCurSel(selection >= 0 && selection < m_list.GetCount() ? selection : 0);
    GetDlgItem(IDC_AGENDA_PANEL_ADD_ITEM)->EnableWindow(m_list.GetCount() > 0);
    m_listFilled = 1;
}

void CAgendaItemsDlg::SaveSelection()
{
    if (!m_view)
        return;
    m_view->m_agendaSelection = m_list.GetCurSel();
    m_view->m_agendaShown = 1;
}

// Also reached from the view's AddNextAgendaItem. Each call moves on one row: with three items the
// selection goes 0, 1, 2, then -1, and a further call adds nothing.
void CAgendaItemsDlg::OnAddItem()
{
    if (!m_view || m_list.GetCount() == 0)
        return;
    const int selection = m_list.GetCurSel();
    if (selection < 0)
        return; // past the last line: nothing more to add
    m_view->AddAgendaItemAsNote(selection);
    m_list.SetCurSel(selection + 1 < m_list.GetCount() ? selection + 1 : -1);
    m_view->FocusNewNote();
    if (m_view->m_layoutMode == 1 || m_view->m_fullWidth)
        SaveSelection();
}

// Unlike Add Item, a double-click leaves the selection on the same row.
void CAgendaItemsDlg::OnDblclkList()
{
    if (!m_view || m_view->m_touchScreen || m_list.GetCount() == 0)
        return;
    const int selection = m_list.GetCurSel();
    if (selection < 0)
        return;
    m_view->AddAgendaItemAsNote(selection);
    m_view->FocusNewNote();
    if (m_view->m_layoutMode == 1 || m_view->m_fullWidth)
        SaveSelection();
}

void CAgendaItemsDlg::OnListFocus() { StartFocusReturn(); }

void CAgendaItemsDlg::ReturnFocus()
{
    if (!m_view)
        return;
    // Typing goes on in the main window's note entry.
    if (QWidget* main = m_view->GetWidget() ? m_view->GetWidget()->window() : nullptr)
        main->activateWindow();
    if (CWnd* entry = m_view->GetDlgItem(IDC_NOTE_ENTRY))
        entry->SetFocus();
}

void CAgendaItemsDlg::PlaceButtons(int cx, int top)
{
    // Up and Down at the left, Add Item in the middle.
    CWnd* add = GetDlgItem(IDC_AGENDA_PANEL_ADD_ITEM);
    CRect addRect;
    // These are screen coordinates, but only the width and height are used, so no conversion is
    // needed.
    add->GetWindowRect(&addRect);
    // Centred: a 100 pixel button in a width of 250 starts at 75.
    add->MoveWindow((cx - addRect.Width()) / 2, top, addRect.Width(), addRect.Height());
    int x = 5;
    for (int id : { IDC_AGENDA_PANEL_UP_BUTTON, IDC_AGENDA_PANEL_DOWN_BUTTON }) {
        CWnd* button = GetDlgItem(id);
        CRect r;
        button->GetWindowRect(&r);
        button->MoveWindow(x, top, r.Width(), r.Height());
        x += r.Width() + 3;
    }
}
