// What counts as an existing recording file, and the open's notes host.
#include "fileops/recordings/RecordingFiles.h"

#include "base/helpers/PathHelpers.h"

#include <climits>
#include <sys/stat.h>

namespace recordingfiles {

// Puts path questions in one place and carries a read agenda title into the view. The regular-file
// test runs the length test before it asks the file system, and `stat` follows links, so a link to
// a regular file counts.
bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && PathFits(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathFits(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end - start > NAME_MAX)
            return false;
        // For "a/b" start goes 0, 2, 4 and the loop ends.
        start = end + 1;
    }
    return true;
}

std::string WithExtension(std::string path, const std::string& extension)
{
    ReplaceFileExtension(path, extension);
    return path;
}

} // namespace recordingfiles

void OpenNotesHost::NotesFileRead(const std::string& agendaTitle)
{
    // An empty title leaves the one on show.
    if (!agendaTitle.empty())
        m_view.m_strTitle = agendaTitle;
}
