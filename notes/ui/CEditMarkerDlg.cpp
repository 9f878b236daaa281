// The marker dialog.
#include "notes/ui/CEditMarkerDlg.h"

#include "platform/win/DataExchange.h"

#include <cstdio>

namespace {

constexpr int kText = 1008;
constexpr int kNoArchive = 1289;
constexpr int kSeparateNote = 1483;
constexpr int kKeys = 1365;
constexpr int kKeyCount = 24;

} // namespace

CEditMarkerDlg::CEditMarkerDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CEditMarkerDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kKeys, m_keys);
    DDX_Text(dx, kText, m_text);
    DDX_Check(dx, kNoArchive, m_noArchive);
    DDX_Check(dx, kSeparateNote, m_separateNote);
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
    m_keys.SetCurSel(m_keyIndex >= 0 && m_keyIndex < kKeyCount ? m_keyIndex : -1);
    if (CWnd* text = GetDlgItem(kText))
        text->SetFocus();
    SetWindowText(m_caption);
    return FALSE; // the focus is set
}

void CEditMarkerDlg::OnOK()
{
    UpdateData(TRUE);
    m_keyIndex = m_keys.GetCurSel();
    if (m_keyIndex < 0)
        m_keyIndex = -1;
    EndDialog(IDOK);
}
