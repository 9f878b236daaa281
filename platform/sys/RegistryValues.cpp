// The administrator's settings files read as registry values.
#include "platform/sys/RegistryValues.h"

#include "platform/files/UserFolders.h"

#include <cerrno>
#include <fstream>

#include <sys/stat.h>

namespace sys {

namespace {

// Looks up one key in the first settings file found along the configuration folders, trimming
// blanks from each line, key and value. That first file decides alone: a key missing there is not
// sought in later folders. Section headers are skipped, so a key matches in whichever section it
// stands, and its first occurrence wins.
std::string Trim(const std::string& text)
{
    // The carriage return is included so that files with CRLF line ends read the same.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

int QuerySystemValue(const std::string& app, const std::string& key, std::string* value)
{
    value->clear();
    for (const std::string& dir : platform::ConfigDirs()) {
        const std::string path = dir + "/" + app + "/" + app + ".conf";
        struct stat st { };
        if (::stat(path.c_str(), &st) != 0)
            continue;
        std::ifstream in(path);
        if (!in)
            return kValueAccessDenied;
        std::string line;
        while (std::getline(in, line)) {
            const std::string text = Trim(line);
            if (text.empty() || text[0] == '#' || text[0] == ';' || text[0] == '[')
                continue;
            const size_t eq = text.find('=');
            if (eq == std::string::npos || Trim(text.substr(0, eq)) != key)
                continue;
            // Only the first equals sign splits the line, so a=b=c gives b=c.
            std::string v = Trim(text.substr(eq + 1));
            // The length check keeps a lone quote mark, which is both front and back, as it is.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                v = v.substr(1, v.size() - 2);
            *value = v;
            return kValueFound;
        }
        // Reaching the end of the file does not set bad(); a read error does.
        if (in.bad())
            return kValueAccessDenied;
        return kValueMissing;
    }
    return kValueMissing;
}

} // namespace sys
