// The operating-system warning dialog.
#include "shell/dialogs/COSWarningDlg.h"

#include "platform/win/DataExchange.h"
#include "res/ControlIds.h"

// On OK, UpdateData runs DoDataExchange to copy the check box into m_dontShowAgain, which picks
// the result; a failed exchange leaves the dialog open.
COSWarningDlg::COSWarningDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void COSWarningDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_OS_WARNING_DONT_SHOW_AGAIN, m_dontShowAgain);
}

void COSWarningDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(m_dontShowAgain ? 0 : 1);
}
