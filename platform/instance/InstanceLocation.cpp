// The per-user folder of the instance socket and lock.
#include "platform/instance/InstanceLocation.h"

#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace instance {

namespace {

// Private to its owner, as the fallback folder must be: anyone who can enter
// it could answer in place of the running instance.
bool UsableRuntimeDir(const char* dir)
{
    if (dir == nullptr || dir[0] != '/')
        return false;
    struct stat st {};
    return ::lstat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

} // namespace

bool FindInstanceLocation(InstanceLocation* location, std::string* error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (UsableRuntimeDir(runtime)) {
        location->folder = runtime;
        return true;
    }

    const uid_t uid = ::geteuid();
    const std::string folder = QDir::tempPath().toStdString() + "/" + kInstanceName + "-" + std::to_string(uid);
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken bits away; the folder must be exactly 0700.
        if (::chmod(folder.c_str(), 0700) != 0) {
            *error = "cannot set the mode of " + folder + ": " + std::strerror(errno);
            return false;
        }
    } else if (errno != EEXIST) {
        *error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }

    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        *error = "cannot examine " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = folder + " is not a folder";
        return false;
    }
    if (st.st_uid != uid) {
        *error = folder + " belongs to another user";
        return false;
    }
    if ((st.st_mode & 07777) != 0700) {
        *error = folder + " is not private to its owner (mode 0700)";
        return false;
    }
    location->folder = folder;
    return true;
}

} // namespace instance
