// DeleteFolderTree: the recursive delete, working through descriptors of the
// folders so that a link met on the way is only ever unlinked.
#include "fileops/archiveindex/DeleteFolderTree.h"

#include "platform/win/MessageBox.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

bool Matches(const std::string& pattern, const char* name)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    return ::fnmatch(pattern.c_str(), name, 0) == 0;
}

// Empties the open folder `fd` (which it closes); `path` names it in messages.
void EmptyFolder(int fd, const std::string& path, const std::string& pattern)
{
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && Matches(pattern, e->d_name))
            names.push_back(name);
    }
    for (const std::string& name : names) {
        const std::string full = path + "/" + name;
        struct stat st { };
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                EmptyFolder(sub, full, pattern);
            if (::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR) != 0)
                platform::MessageBox(nullptr, full, "Tamberlyn Cannot remove this folder.", MB_OK);
        } else if (::unlinkat(::dirfd(dir), name.c_str(), 0) != 0) {
            // A file's own read-only mark does not keep it here: only the
            // folder's permissions decide.
            platform::MessageBox(nullptr, full, "Tamberlyn Cannot remove this file.", MB_OK);
        }
    }
    ::closedir(dir);
}

} // namespace

int DeleteFolderTree(const std::string& folder, const std::string& pattern)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    EmptyFolder(fd, path, pattern);
    return 1;
}
