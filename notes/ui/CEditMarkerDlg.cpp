// The marker dialog.
#include "notes/ui/CEditMarkerDlg.h"

#include "platform/win/DataExchange.h"
#include "res/ControlIds.h"

#include <cstdio>

namespace {

// Edits one marker in public members that the caller sets before the run and reads after OK. The
// key list is filled in a fixed order, so a row number is itself the key index.
constexpr int kKeyCount = 24;

} // namespace

CEditMarkerDlg::CEditMarkerDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CEditMarkerDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_EDIT_MARKER_KEYS, m_keys);
    DDX_Text(dx, IDC_EDIT_MARKER_TEXT, m_text);
    DDX_Check(dx, IDC_EDIT_MARKER_NO_ARCHIVE, m_noArchive);
    DDX_Check(dx, IDC_EDIT_MARKER_SEPARATE_NOTE, m_separateNote);
}

BOOL CEditMarkerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_keys.ResetContent();
    char name[32];
    for (int i = 1; i <= 12; ++i) {
        std::snprintf(name, sizeof name, "F%d key", i);
        m_keys.AddString(name);
    }
    for (int i = 1; i <= 12; ++i) {
        std::snprintf(name, sizeof name, "shift-F%d key", i);
        m_keys.AddString(name);
    }
    // Row 0 is F1 and row 12 is Shift+F1; an index outside 0..23 selects nothing.
    m_keys.SetCurSel(m_keyIndex >= 0 && m_keyIndex < kKeyCount ? m_keyIndex : -1);
    if (CWnd* text = GetDlgItem(IDC_EDIT_MARKER_TEXT))
        text->SetFocus();
    SetWindowText(m_caption);
    return FALSE; // the focus is set
}

void CEditMarkerDlg::OnOK()
{
    // EndDialog is called directly here, so the text and flags must be fetched from the controls
    // first.
    UpdateData(TRUE);
    m_keyIndex = m_keys.GetCurSel();
    if (m_keyIndex < 0)
        m_keyIndex = -1;
    EndDialog(IDOK);
}
