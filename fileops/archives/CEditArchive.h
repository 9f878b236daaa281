// CEditArchive: the archive manager's rename dialog (260): an entry's folder
// name and title.
#pragma once

#include "platform/text/CString.h"
#include "platform/win/Dialog.h"
#include "platform/win/MessageMap.h"
#include "res/ControlIds.h"

class CEditArchive : public CDialog {
public:
    static constexpr UINT IDD = IDD_EDIT_ARCHIVE;

    explicit CEditArchive(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CString m_folderName; // IDC_EDIT_ARCHIVE_FOLDER_NAME
    CString m_title;      // IDC_EDIT_ARCHIVE_TITLE
};
