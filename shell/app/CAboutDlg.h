// CAboutDlg: the About box (dialog 100) with the edition's product name and
// about text.
#pragma once

#include "platform/win/Dialog.h"

class CAboutDlg : public CDialog {
public:
    static constexpr UINT IDD = 100;
    explicit CAboutDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
};
