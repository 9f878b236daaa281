// The archive list: reading "archivelist.txt" and the dialog that picks an entry.
#include "fileops/archivelist/CArchiveList.h"

#include "fileops/archiveindex/ArchiveIndex.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "res/ControlIds.h"

#include <algorithm>
#include <string>

// Loads the index into the file and title arrays, offers the usable entries in a dialog and builds
// the path of the chosen recording. LoadArchiveList has to run before the dialog is shown, because
// OnInitDialog only works on arrays already filled. m_offered ties the list box to the arrays:
// lines are added in its order, and OnOK goes back through it from line to entry.
CArchiveList::CArchiveList(CWnd* parent)
    : CDialog(IDD, parent)
{
}

int CArchiveList::LoadArchiveList(const CString& folder)
{
    m_archiveDir = folder;
    const archiveindex::ReadResult read = archiveindex::ReadLenient(folder.str());
    if (read.status == archiveindex::ReadStatus::Missing)
        return 0;
    m_files.RemoveAll();
    m_titles.RemoveAll();
    m_offered.clear();
    if (read.status == archiveindex::ReadStatus::Unreadable) {
        platform::MessageBox(nullptr, read.problem, "Tamberlyn Error", MB_TASKMODAL | MB_ICONERROR);
        return 0;
    }
    for (const std::string& f : read.entries.files)
        m_files.Add(CString(f));
    for (const std::string& t : read.entries.titles)
        m_titles.Add(CString(t));
    // A malformed index may have filled m_files already, but nothing of it is offered.
    if (read.status != archiveindex::ReadStatus::Ok)
        return 0;
    CollectOffered();
    return m_offered.empty() ? 0 : 1;
}

void CArchiveList::CollectOffered()
{
    // Only a title that has its folder, and a folder that is one plain name.
    m_offered.clear();
    const INT_PTR pairs = std::min(m_files.GetSize(), m_titles.GetSize());
    for (INT_PTR i = 0; i < pairs; ++i)
        if (archiveindex::IsPlainFolderName(m_files[i].str()))
            m_offered.push_back(static_cast<int>(i));
}

void CArchiveList::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ARCHIVE_LIST_ARCHIVES, m_listArchives);
}

BOOL CArchiveList::OnInitDialog()
{
    CDialog::OnInitDialog();
    CollectOffered();
    for (int entry : m_offered)
        m_listArchives.AddString(m_titles[entry]);
    m_listArchives.SetCurSel(0);
    return TRUE;
}

void CArchiveList::OnOK()
{
    const int line = m_listArchives.GetCurSel();
    // Without a selection the line is negative; returning before EndDialog keeps the dialog open
    // for another try.
    if (line < 0 || line >= static_cast<int>(m_offered.size())) {
        platform::MessageBox(nullptr, "Please select an Archive to open.", "Selection Error", MB_OK);
        return;
    }
    m_resultPath = m_archiveDir.str() + "/" + m_files[m_offered[line]].str() + "/archive.af3";
    EndDialog(IDOK);
}

void CArchiveList::OnCancel()
{
    m_resultPath.Empty();
    EndDialog(IDCANCEL);
}
