// The About box.
#include "shell/app/CAboutDlg.h"

#include "base/editions/Editions.h"

CAboutDlg::CAboutDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("About " + ProductName);
    SetDlgItemText(1226, AboutText);
    SetDlgItemText(1453, "");
    return TRUE;
}
