// The user's XDG folders and environment-variable expansion of typed folders.
#include "platform/files/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// Resolves the user's home, config and documents folders from environment variables, falling back
// to the password entry, user-dirs.dirs or fixed defaults, and expands variables in typed paths.
// An unset variable reads as an empty string here, so unset and empty take the same fallback. The
// documents lookup rests on the config folder, which itself may rest on the home folder. Nothing
// is cached, so a changed environment shows at the next call.
std::string Env(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

bool IsFolder(const std::string& path)
{
    struct stat st { };
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The cast matters for bytes above 127: isalnum is undefined for negative values other than EOF.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs, with "$HOME" expanded.
std::string UserDirsDocuments()
{
    std::ifstream in(ConfigHomeFolder() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        // The key must start the line, so commented-out or indented entries are passed over.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // The five characters of "$HOME" are replaced: with home /home/u, "$HOME/Docs" becomes
        // "/home/u/Docs".
        if (value.rfind("$HOME", 0) == 0)
            value = HomeFolder() + value.substr(5);
        // A relative or empty value does not end the search; a later line may still supply an
        // absolute one.
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return {};
}

} // namespace

std::string HomeFolder()
{
    std::string home = Env("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}

std::string ConfigHomeFolder()
{
    const std::string config = Env("XDG_CONFIG_HOME");
    if (!config.empty() && config[0] == '/')
        return config;
    return HomeFolder() + "/.config";
}

std::vector<std::string> ConfigDirs()
{
    std::vector<std::string> dirs;
    std::stringstream list(Env("XDG_CONFIG_DIRS"));
    std::string dir;
    while (std::getline(list, dir, ':'))
        if (!dir.empty() && dir[0] == '/')
            dirs.push_back(dir);
    if (dirs.empty())
        dirs.push_back("/etc/xdg");
    return dirs;
}

std::string DocumentsFolder()
{
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    if (std::string docs = UserDirsDocuments(); !docs.empty())
        return docs;
    if (IsFolder(home + "/Documents"))
        return home + "/Documents";
    return home;
}

std::string ExpandEnvironmentPath(const std::string& text)
{
    std::string out;
    size_t i = 0;
    if (!text.empty() && text[0] == '~' && (text.size() == 1 || text[1] == '/')) {
        out = HomeFolder();
        i = 1;
    }
    while (i < text.size()) {
        const char c = text[i];
        if (c == '%') {
            const size_t end = text.find('%', i + 1);
            // A name of at least one character is required. In "%%A%" the first "%" is copied as
            // text, and the second then opens a reference to A.
            if (end != std::string::npos && end > i + 1) {
                out += Env(text.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
        } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '{') {
            const size_t end = text.find('}', i + 2);
            // "${}" and an unclosed "${" fail this test, and the "$" is copied as text.
            if (end != std::string::npos && end > i + 2) {
                out += Env(text.substr(i + 2, end - i - 2));
                i = end + 1;
                continue;
            }
        } else if (c == '$' && i + 1 < text.size() && IsNameChar(text[i + 1])) {
            size_t end = i + 1;
            while (end < text.size() && IsNameChar(text[end]))
                ++end;
            // Values go straight to the output and are not scanned again, so a "$" or "%" inside
            // one is not expanded.
            out += Env(text.substr(i + 1, end - i - 1));
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace platform
