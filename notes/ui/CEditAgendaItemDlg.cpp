// The agenda item editor: a title and multi-line details, "docket" wording in
// docket mode.
#include "notes/ui/CEditAgendaItemDlg.h"

#include "platform/win/DataExchange.h"
#include "res/ControlIds.h"
#include "shell/view/CSndEditView.h"

CEditAgendaItemDlg::CEditAgendaItemDlg(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CEditAgendaItemDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_AGENDA_ITEM_TITLE, m_title);
    DDX_Text(dx, IDC_AGENDA_ITEM_DETAILS, m_details);
}

BOOL CEditAgendaItemDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(DocketMode ? "Edit Docket Item" : "Edit Agenda Item");
    return TRUE;
}
