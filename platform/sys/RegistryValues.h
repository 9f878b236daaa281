// Values an administrator sets for every user, in place of the machine-wide
// registry: key=value lines of "<app>/<app>.conf" in the first folder of
// $XDG_CONFIG_DIRS (default /etc/xdg) that holds such a file.
#pragma once

#include <string>

namespace sys {

// Results, as the registry reports them.
constexpr int kValueFound = 0;
constexpr int kValueMissing = 2;      // no file, or no such key
constexpr int kValueAccessDenied = 5; // a file is there but cannot be read

// Reads `key` of `app`'s settings file into *value (without surrounding blanks
// or quotes). Section headers and comment lines ("#", ";") are passed over.
int QuerySystemValue(const std::string& app, const std::string& key, std::string* value);

} // namespace sys
