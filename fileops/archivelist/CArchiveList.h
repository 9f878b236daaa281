// CArchiveList: reads an archive folder's index "archivelist.txt" (folder names
// and titles) and, as dialog 286, lets the user pick one recording; the result
// is the chosen entry's "archive.af3".
#pragma once

#include "platform/archive/Arrays.h"
#include "platform/text/CString.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialog.h"
#include "res/ControlIds.h"

#include <cstdint>
#include <vector>

class CArchiveList : public CDialog {
public:
    static constexpr UINT IDD = IDD_ARCHIVE_LIST;
    explicit CArchiveList(CWnd* parent = nullptr);

    // Reads <folder>/archivelist.txt; 1 when at least one entry can be offered
    // (a title with its folder, the folder one plain name), else 0. An index
    // that exists but cannot be read, or is too large, is reported and counts
    // as none.
    int LoadArchiveList(const CString& folder);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CListBox m_listArchives; // IDC_ARCHIVE_LIST_ARCHIVES
    CStringArray m_files;
    CStringArray m_titles;
    CString m_resultPath;
    CString m_archiveDir;

private:
    // The entries offered, in file order: line i of the list is entry m_offered[i].
    std::vector<int> m_offered;
    void CollectOffered();
};
