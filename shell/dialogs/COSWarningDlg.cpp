// The operating-system warning dialog.
#include "shell/dialogs/COSWarningDlg.h"

#include "platform/win/DataExchange.h"

COSWarningDlg::COSWarningDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void COSWarningDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, 1291, m_dontShowAgain);
}

void COSWarningDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(m_dontShowAgain ? 0 : 1);
}
