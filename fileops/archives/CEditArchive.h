// CEditArchive: the archive manager's rename dialog (260): an entry's folder
// name and title.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageMap.h"

class CEditArchive : public CDialog {
public:
    static constexpr UINT IDD = 260;

    explicit CEditArchive(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CString m_folderName; // 1007
    CString m_title;      // 1008
};
