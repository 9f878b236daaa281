// The About box.
#include "shell/app/CAboutDlg.h"

#include "base/editions/Editions.h"
#include "res/ControlIds.h"

// The caption and text are filled in when the dialog initialises, from the edition's ProductName
// and AboutText as they stand then.
CAboutDlg::CAboutDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("About " + ProductName);
    SetDlgItemText(IDC_ABOUT_TEXT, AboutText);
    SetDlgItemText(IDC_ABOUT_EXTRA, "");
    return TRUE;
}
