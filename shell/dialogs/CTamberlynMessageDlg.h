// CTamberlynMessageDlg: a message with two texts the caller sets and two
// buttons: "EXIT" (button 1 or Enter) ends with IDYES, "CONTINUE" (button 2,
// Escape or the close box) with IDNO.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

class CTamberlynMessageDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_MESSAGE;
    explicit CTamberlynMessageDlg(CWnd* parent = nullptr);

    CButton m_exitButton;
    CButton m_continueButton;
    CString m_problemText;
    CString m_adviceText;
    CString m_exitText;
    CString m_continueText;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};
