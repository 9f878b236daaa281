// The main view's use of the archive list at start-up: the index of the
// program folder is loaded to learn whether there is one, and shown to pick
// the recording to play.
#include "fileops/archivelist/CArchiveList.h"
#include "platform/files/FileIdentity.h"
#include "shell/view/CSndEditView.h"

namespace {
CString ProgramFolderString()
{
    std::string folder = platform::ProgramFolder();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.c_str();
}
} // namespace

bool CSndEditView::LoadArchiveList()
{
    CArchiveList list(this);
    return list.LoadArchiveList(ProgramFolderString()) == 1;
}

bool CSndEditView::RunArchiveList(CString& chosen)
{
    CArchiveList list(this);
    if (list.LoadArchiveList(ProgramFolderString()) != 1)
        return false;
    if (list.DoModal() != IDOK || list.m_resultPath.IsEmpty())
        return false;
    chosen = list.m_resultPath;
    return true;
}
