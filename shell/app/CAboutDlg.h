// CAboutDlg: the About box (dialog 100) with the edition's product name and
// about text.
#pragma once

#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

class CAboutDlg : public CDialog {
public:
    static constexpr UINT IDD = IDD_ABOUT;
    explicit CAboutDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
};
