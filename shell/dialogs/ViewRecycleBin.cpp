// Moving a file to the desktop trash, with the wait cursor shown meanwhile.
#include "shell/view/CSndEditView.h"

#include "platform/files/SafeFiles.h"
#include "platform/win/WaitCursor.h"

#include <cerrno>

int CSndEditView::DeleteToRecycleBin(const char* path)
{
    if (!path || !*path)
        return ENOENT;
    // The whole path is trashed: a path cut to a buffer's length could name
    // another file.
    CWaitCursor wait;
    const platform::FileResult result = platform::MoveToTrash(path);
    if (result.ok())
        return 0;
    return result.error ? result.error : EIO;
}
