// Splitting paths into folder, name and extension, and the channel-pair suffix of
// the per-device files of a multi-device recording. Both "/" and "\" separate folders.
#pragma once

#include <string>

// The part after the last separator; the whole path when it has none.
std::string GetFileNamePart(const std::string& path);
// The path up to and including its last separator; the whole path when it ends in one
// or has none after its first character.
std::string GetDirectoryPart(const std::string& path);
// The extension with its dot ("abc.wav" gives ".wav"); empty when there is none.
std::string GetFileExtension(const std::string& path);
// Cuts the buffer before its extension's dot and appends the given extension.
void ReplaceFileExtension(std::string& buffer, const std::string& extension);
// For n above 0 inserts "(2n-1-2n)" before the extension's dot: rec.wav, 1 gives rec(1-2).wav.
void AddChannelPairSuffix(std::string& buffer, int n);
// True when `name` can be one plain file name: not empty, not "." or "..", no
// control character and none of * | < > ? " : / and backslash. Commas and other
// characters are allowed.
bool IsValidFileName(const std::string& name);
