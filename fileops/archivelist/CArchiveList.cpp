// The archive list: reading "archivelist.txt" and the dialog that picks an entry.
#include "fileops/archivelist/CArchiveList.h"

#include "platform/files/SafeFiles.h"
#include "platform/text/TextCodec.h"
#include "platform/win/DataExchange.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <string>

namespace {

// A folder named by the index must be one entry of the archive folder: outside
// input never leads the open anywhere else.
bool IsPlainFolderName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\") == std::string::npos;
}

// Takes items "name|" from the front of `text` until it is empty, begins with
// "&" or has no "|" left.
void TakeItems(std::string& text, CStringArray& items)
{
    while (!text.empty() && text[0] != '&') {
        const size_t bar = text.find('|');
        if (bar == std::string::npos)
            break;
        items.Add(CString(text.substr(0, bar)));
        text.erase(0, bar + 1);
    }
}

} // namespace

CArchiveList::CArchiveList(CWnd* parent)
    : CDialog(IDD, parent)
{
}

int CArchiveList::LoadArchiveList(const CString& folder)
{
    m_archiveDir = folder;
    const std::string path = folder.str() + "/archivelist.txt";
    if (!platform::FileExists(path))
        return 0;

    std::string problem;
    const std::optional<uint64_t> size = platform::FileLength(path);
    std::optional<std::vector<uint8_t>> bytes;
    int error = 0;
    if (size && *size > kMaxListBytes)
        problem = "The archive list is too large to be read:\n" + path;
    else if (!(bytes = platform::ReadWholeFile(path, &error)))
        problem = "The archive list could not be read:\n" + platform::FileErrorMessage(error, path);
    else if (bytes->size() > kMaxListBytes)
        problem = "The archive list is too large to be read:\n" + path;
    if (!problem.empty()) {
        platform::MessageBox(nullptr, problem, "Tamberlyn Error", MB_TASKMODAL | MB_ICONERROR);
        m_files.RemoveAll();
        m_titles.RemoveAll();
        m_offered.clear();
        return 0;
    }

    // The text ends at its first zero byte, as a text buffer does.
    std::string raw(bytes->begin(), bytes->end());
    raw.resize(std::min(raw.size(), raw.find('\0')));
    std::string text = textcodec::DecodeTextFile(raw);

    m_files.RemoveAll();
    m_offered.clear();
    size_t eq = text.find('=');
    if (eq == std::string::npos)
        return 0;
    text.erase(0, eq + 1);
    TakeItems(text, m_files);

    m_titles.RemoveAll();
    eq = text.find('=');
    if (eq == std::string::npos)
        return 0;
    text.erase(0, eq + 1);
    TakeItems(text, m_titles);

    CollectOffered();
    return m_offered.empty() ? 0 : 1;
}

void CArchiveList::CollectOffered()
{
    // Only a title that has its folder, and a folder that is one plain name.
    m_offered.clear();
    const INT_PTR pairs = std::min(m_files.GetSize(), m_titles.GetSize());
    for (INT_PTR i = 0; i < pairs; ++i)
        if (IsPlainFolderName(m_files[i].str()))
            m_offered.push_back(static_cast<int>(i));
}

void CArchiveList::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 1266, m_listArchives);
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
