// File identity by device and inode, and the program folder from /proc.
#include "platform/files/FileIdentity.h"

#include <sys/stat.h>

#include <filesystem>

namespace platform {

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa { }, sb { };
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return exe.parent_path().string();
}

} // namespace platform
