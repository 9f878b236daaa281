// Free space of a file system in 64 bits, with a test figure in its place.
#include "platform/files/FreeSpace.h"

#include <sys/statvfs.h>

#include <atomic>
#include <limits>

namespace platform {

namespace {
// The simulated figure; the top value means none.
constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
std::atomic<uint64_t> g_simulated { kNone };

std::string FolderOfPath(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

std::optional<uint64_t> FreeBytesAvailable(const std::string& path)
{
    const uint64_t simulated = g_simulated.load();
    if (simulated != kNone)
        return simulated;
    struct statvfs vfs { };
    if (::statvfs(path.c_str(), &vfs) != 0 && ::statvfs(FolderOfPath(path).c_str(), &vfs) != 0)
        return std::nullopt;
    const unsigned __int128 bytes = static_cast<unsigned __int128>(vfs.f_bavail) * vfs.f_frsize;
    return bytes > kNone - 1 ? kNone - 1 : static_cast<uint64_t>(bytes);
}

void SimulateFreeSpace(std::optional<uint64_t> bytes)
{
    g_simulated.store(bytes ? *bytes : kNone);
}

} // namespace platform
