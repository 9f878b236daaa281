// COSWarningDlg: the warning shown at start-up on a system the program was not
// tested on. Ends with 1 to keep showing it, 0 once "Don't Show This Message
// Again" is checked (the close box gives IDCANCEL, which also keeps it).
#pragma once

#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

class COSWarningDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_OS_WARNING;
    explicit COSWarningDlg(CWnd* parent = nullptr);

    int m_dontShowAgain = 0;

    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};
