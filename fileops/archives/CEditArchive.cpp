// The rename dialog of an archive entry: OK takes a folder name that is one
// plain name without "&", and a title without "&".
#include "fileops/archives/CEditArchive.h"

#include "fileops/archiveindex/ArchiveIndex.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"
#include "res/ControlIds.h"

CEditArchive::CEditArchive(CWnd* parent)
    : CDialog(IDD, parent)
{
}

void CEditArchive::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_EDIT_ARCHIVE_FOLDER_NAME, m_folderName);
    DDX_Text(dx, IDC_EDIT_ARCHIVE_TITLE, m_title);
}

void CEditArchive::OnOK()
{
    const CString folder = m_folderName;
    const CString title = m_title;
    UpdateData(TRUE);
    const char* refusal = nullptr;
    if (m_folderName.str().find('&') != std::string::npos)
        refusal = "Please do not use folder names containing the ampersand ('&') character.";
    else if (m_title.str().find('&') != std::string::npos)
        refusal = "Please do not use titles containing the ampersand ('&') character.";
    // The folder name names one folder inside the archive folder.
    else if (!archiveindex::IsPlainFolderName(m_folderName.str()))
        refusal = "Please enter a folder name that is one plain name, without '/', '\\' or '|'.";
    if (refusal) {
        platform::MessageBox(GetWidget(), refusal, "Invalid character", MB_OK);
        m_folderName = folder;
        m_title = title;
        return;
    }
    EndDialog(IDOK);
}
