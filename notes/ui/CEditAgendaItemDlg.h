// CEditAgendaItemDlg: edits one agenda item's title and details (dialog 243).
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

class CEditAgendaItemDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_AGENDA_ITEM;
    explicit CEditAgendaItemDlg(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    CString m_title;
    CString m_details;
};
