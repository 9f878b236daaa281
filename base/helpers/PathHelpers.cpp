// Path splitting helpers.
#include "base/helpers/PathHelpers.h"

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Position of the extension's dot: the last "." before the last character and after
// the last separator; npos when there is none.
std::string::size_type ExtensionDot(const std::string& path)
{
    // The test comes before the decrement, so the body sees size - 1 down to 0 and an empty path
    // never enters it.
    for (std::string::size_type i = path.size(); i-- > 0;) {
        if (IsSeparator(path[i]))
            return std::string::npos;
        // A dot in last place is passed over and the search goes on: "a.b." gives position 1. A
        // leading dot does count, so all of ".prefs" is an extension.
        if (path[i] == '.' && i + 1 < path.size())
            return i;
    }
    return std::string::npos;
}

} // namespace

std::string GetFileNamePart(const std::string& path)
{
    for (std::string::size_type i = path.size(); i-- > 0;) {
        if (IsSeparator(path[i]))
            return path.substr(i + 1);
    }
    return path;
}

std::string GetDirectoryPart(const std::string& path)
{
    // Index 0 is not tested, so "/rec.wav" comes back whole, while "a/rec.wav" gives "a/".
    for (std::string::size_type i = path.size(); i-- > 1;) {
        if (IsSeparator(path[i]))
            return path.substr(0, i + 1);
    }
    return path;
}

std::string GetFileExtension(const std::string& path)
{
    auto dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

void ReplaceFileExtension(std::string& buffer, const std::string& extension)
{
    auto dot = ExtensionDot(buffer);
    // Without an extension nothing is cut and the new one is simply appended: "rec" becomes
    // "rec.wav".
    if (dot != std::string::npos)
        buffer.erase(dot);
    buffer += extension;
}

void AddChannelPairSuffix(std::string& buffer, int n)
{
    auto dot = ExtensionDot(buffer);
    // A name without an extension stays unchanged, whatever n is.
    if (n <= 0 || dot == std::string::npos)
        return;
    // For n = 2 the pair is 2 * 2 - 1 = 3 and 4, so "rec.wav" becomes "rec(3-4).wav".
    buffer.insert(dot, "(" + std::to_string(2 * n - 1) + "-" + std::to_string(2 * n) + ")");
}

bool IsValidFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Unsigned, because where char is signed, bytes from 0x80 up would be negative and be refused
    // as control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F)
            return false;
        switch (c) {
        case '*': case '|': case '<': case '>': case '?': case '"': case ':': case '/': case '\\':
            return false;
        default:
            break;
        }
    }
    return true;
}
