// The Markers property page and the one-page markers sheet run on it.
#include "prefs/markers/OptionSettingsMarkers.h"

#include "notes/ui/CEditMarkerDlg.h"
#include "platform/win/DataExchange.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageMap.h"
#include "prefs/markers/MarkerFile.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

namespace {

// Shows the markers in a list and lets the user edit, delete, clear, save and load them. The page
// works on its own copy of the three tables: SetMarkers fills it, the handlers change it and
// GetMarkers hands it out. RunMarkersSheet passes the copy back only when the sheet ends with OK,
// so Cancel drops the edits. Tables count markers from 1 and the list counts rows from 0, so row s
// shows entry s + 1. After a change to the texts, FillList must run to bring the list up to date.
const char* const kFilter = "Text Files|*.txt*||";
const char* const kWarningTitle = "Tamberlyn Warning";

} // namespace

BEGIN_MESSAGE_MAP(OptionSettingsMarkers, CPropertyPage)
    ON_LBN_DBLCLK(IDC_MARKERS_PAGE_LIST, &OptionSettingsMarkers::OnListDblClk)
    ON_BN_CLICKED(IDC_MARKERS_PAGE_EDIT, &OptionSettingsMarkers::OnEdit)
    ON_BN_CLICKED(IDC_MARKERS_PAGE_CLEAR_ALL, &OptionSettingsMarkers::OnClearAll)
    ON_BN_CLICKED(IDC_MARKERS_PAGE_DELETE, &OptionSettingsMarkers::OnDelete)
    ON_BN_CLICKED(IDC_MARKERS_PAGE_SAVE, &OptionSettingsMarkers::SaveMarkerFile)
    ON_BN_CLICKED(IDC_MARKERS_PAGE_LOAD, &OptionSettingsMarkers::LoadMarkerFile)
END_MESSAGE_MAP()

OptionSettingsMarkers::OptionSettingsMarkers()
    : CPropertyPage(IDD)
{
    // A new page starts in the same state that clearing all markers gives.
    TakeTables(MarkerTables());
}

MarkerTables OptionSettingsMarkers::Tables() const
{
    return MarkerTables::From(m_texts, m_noArchive, m_separateNote);
}

void OptionSettingsMarkers::TakeTables(const MarkerTables& tables)
{
    m_texts = tables.labels;
    m_noArchive = tables.noArchive;
    m_separateNote = tables.separateNote;
}

void OptionSettingsMarkers::SetMarkers(const MarkerTables& tables, CSndEditView* view)
{
    TakeTables(MarkerTables::From(tables.labels, tables.noArchive, tables.separateNote));
    // Kept as a plain pointer and not owned; it may be null, and then the file dialogs get an
    // empty start folder.
    m_pView = view;
}

void OptionSettingsMarkers::GetMarkers(MarkerTables& tables) const { tables = Tables(); }

void OptionSettingsMarkers::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_MARKERS_PAGE_LIST, m_list);
}

BOOL OptionSettingsMarkers::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    FillList();
    // FillList leaves no row selected, so the first one is selected afterwards.
    if (m_list.GetCount() > 0)
        m_list.SetCurSel(0);
    return TRUE;
}

void OptionSettingsMarkers::FillList()
{
    // Emptied first, as the loop below appends one row for each marker, those without text
    // included.
    m_list.ResetContent();
    for (int i = 1; i <= markerfile::kMarkers; ++i)
        m_list.AddString(CString(MarkerListLine(i, m_texts[static_cast<size_t>(i)])));
    m_list.SetCurSel(-1);
    UpdateData(FALSE);
}

int OptionSettingsMarkers::Box(const char* text, const char* caption, unsigned flags)
{
    return platform::MessageBox(GetWidget(), text, caption, flags);
}

void OptionSettingsMarkers::OnListDblClk()
{
    UpdateData(TRUE);
    OnEdit();
}

void OptionSettingsMarkers::OnEdit()
{
    const int s = m_list.GetCurSel();
    if (s < 0)
        return;
    CEditMarkerDlg dlg(this);
    dlg.m_keyIndex = s;
    dlg.m_text = CString(m_texts[static_cast<size_t>(s + 1)]);
    dlg.m_noArchive = m_noArchive[static_cast<size_t>(s + 1)] ? 1 : 0;
    dlg.m_separateNote = m_separateNote[static_cast<size_t>(s + 1)] ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return;
    // The key may have been changed in the dialog, so the target comes from there and not from the
    // selected row.
    const int k = dlg.m_keyIndex;
    if (k < 0 || k >= markerfile::kMarkers)
        return;
    const size_t target = static_cast<size_t>(k + 1);
    // Another key is accepted only while it has no text; the same key is simply overwritten. With
    // row 2 selected and key index 5 chosen, entry 6 must be empty, and it is then the one
    // written.
    if (!m_texts[target].empty() && k != s) {
        Box("This Function Key is already assigned a different string.", "Key Assignment Error", MB_OK);
        return;
    }
    m_texts[target] = dlg.m_text.str();
    m_noArchive[target] = dlg.m_noArchive ? 1 : 0;
    m_separateNote[target] = dlg.m_separateNote ? 1 : 0;
    FillList();
}

void OptionSettingsMarkers::OnDelete()
{
    const int s = m_list.GetCurSel();
    if (s < 0)
        return;
    const size_t n = static_cast<size_t>(s + 1);
    // The entry is emptied in place and the later ones do not move up, because a marker's position
    // ties it to its key. The separate-note flag goes back to 1, the value a file without those
    // lines gives.
    m_texts[n].clear();
    m_noArchive[n] = 0;
    m_separateNote[n] = 1;
    FillList();
}

void OptionSettingsMarkers::OnClearAll()
{
    if (Box("Are you sure you want to clear all your markers?", "Clear Markers", MB_YESNO) != IDYES)
        return;
    MarkerTables cleared;
    TakeTables(cleared);
    FillList();
}

std::string OptionSettingsMarkers::StartFolder() const
{
    return m_pView ? m_pView->m_defaultDir.str() : std::string();
}

void OptionSettingsMarkers::SaveMarkerFile()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Save;
    request.filter = kFilter;
    request.defaultExtension = "txt";
    request.overwritePrompt = true;
    request.startFolder = StartFolder();
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (!chosen.ok)
        return;
    UpdateData(TRUE);
    if (!markerfile::Save(chosen.path, Tables()))
        Box("Failed to write marker file!", kWarningTitle, MB_OK | MB_ICONWARNING);
}

void OptionSettingsMarkers::LoadMarkerFile()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Open;
    request.filter = kFilter;
    request.defaultExtension = "txt";
    request.startFolder = StartFolder();
    const platform::FileDialogResult chosen = platform::RunFileDialog(request, GetWidget());
    if (!chosen.ok)
        return;
    // Starts from the current tables because an empty no-archive line keeps the flag it finds. The
    // page takes the result only after a successful load.
    MarkerTables tables = Tables();
    if (markerfile::Load(chosen.path, tables))
        TakeTables(tables);
    else
        Box("Failed to read marker file!", kWarningTitle, MB_OK | MB_ICONWARNING);
    FillList();
}

bool RunMarkersSheet(const std::string& caption, MarkerTables& tables, CSndEditView* view, CWnd* parent)
{
    CPropertySheet sheet(CString(caption), parent);
    // Hides the Apply button, so edits are accepted by OK alone.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    OptionSettingsMarkers page;
    // Must come before DoModal, since the page fills its list from these tables when its dialog
    // opens.
    page.SetMarkers(tables, view);
    sheet.AddPage(&page);
    if (sheet.DoModal() != IDOK)
        return false;
    page.GetMarkers(tables);
    return true;
}
