// The two-button message dialog.
#include "shell/dialogs/CTamberlynMessageDlg.h"

#include "platform/win/DataExchange.h"
#include "res/ControlIds.h"

// The base OnInitDialog runs the data exchange that binds the button members, so the captions can
// be set only after it. OnOK and OnCancel then turn the two standard endings into the IDYES and
// IDNO that DoModal returns.
CTamberlynMessageDlg::CTamberlynMessageDlg(CWnd* parent)
    : CDialog(IDD, parent)
    , m_exitText("EXIT")
    , m_continueText("CONTINUE")
{
}

void CTamberlynMessageDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_exitButton);
    DDX_Control(dx, IDCANCEL, m_continueButton);
    DDX_Text(dx, IDC_MESSAGE_PROBLEM_TEXT, m_problemText);
    DDX_Text(dx, IDC_MESSAGE_ADVICE_TEXT, m_adviceText);
}

BOOL CTamberlynMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_exitButton.SetWindowText(m_exitText);
    m_continueButton.SetWindowText(m_continueText);
    return TRUE;
}

void CTamberlynMessageDlg::OnOK()
{
    EndDialog(IDYES);
}

void CTamberlynMessageDlg::OnCancel()
{
    EndDialog(IDNO);
}
