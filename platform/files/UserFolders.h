// The user's folders as the desktop names them (XDG base and user directories),
// and the expansion of environment variables in a folder typed by the user.
#pragma once

#include <string>
#include <vector>

namespace platform {

// $HOME, else the password entry's home folder; empty when neither is known.
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHomeFolder();
// The folders of $XDG_CONFIG_DIRS that are absolute paths, in order of
// preference; /etc/xdg when it names none.
std::vector<std::string> ConfigDirs();
// The user's documents folder: XDG_DOCUMENTS_DIR of user-dirs.dirs in the
// config home ("$HOME/..." or an absolute path), else ~/Documents when it is a
// folder, else the home folder. Empty when there is no home folder.
std::string DocumentsFolder();

// Expands "%VAR%", "$VAR", "${VAR}" and a leading "~" ("~" or "~/..."). An unset
// variable becomes empty; a "%" or "$" that does not begin a reference stays.
std::string ExpandEnvironmentPath(const std::string& text);

} // namespace platform
