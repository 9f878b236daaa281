// The refresh of the whole form after a transport or file-state change, and
// the file name it shows.
#include "shell/view/CSndEditView.h"

#include "base/helpers/PathHelpers.h"

void CSndEditView::RefreshFormData()
{
    RestoreNoteFocus();
    UpdateData(FALSE);
}

void CSndEditView::UpdateAllControls()
{
    RefreshFormData();
    UpdateFileControls();
    UpdateControlStates();
    UpdateStatusText();
}

void CSndEditView::ShowFileName(const std::string& path)
{
    m_strFileName = GetFileNamePart(path);
    UpdateData(FALSE);
}
