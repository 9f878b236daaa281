// Where the running instance of the program can be found: the per-user folder
// that holds the instance's local socket and its lock file, both named from the
// main window's class name.
#pragma once

#include <string>

namespace instance {

// The name the socket and the lock file are made from.
inline constexpr const char* kInstanceName = "KelmAppClassTobrin";

struct InstanceLocation {
    std::string folder;

    std::string SocketPath() const { return folder + "/" + kInstanceName; }
    std::string LockPath() const { return folder + "/" + kInstanceName + ".lock"; }
};

// Finds the user's folder for the instance: $XDG_RUNTIME_DIR when it is set to
// an absolute path of a folder this user owns with mode 0700; otherwise "KelmAppClassTobrin-<uid>"
// in the temporary folder, made with mode 0700 when missing. An existing folder
// there is refused (false, *error says why) when it is a symbolic link or not a
// folder, belongs to another user or is not exactly mode 0700, since anyone
// who can enter it could answer in place of the running instance.
bool FindInstanceLocation(InstanceLocation* location, std::string* error);

} // namespace instance
