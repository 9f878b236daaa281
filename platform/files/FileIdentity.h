// Which file a path names: two spellings of one file ("./a.wav", a symbolic
// link, a hard link) are the same file. Also the program's own folder.
#pragma once

#include <string>

namespace platform {

// True when both paths name one existing file.
bool SameFile(const std::string& a, const std::string& b);

// The folder the program's executable lies in (not the working folder).
std::string ProgramFolder();

} // namespace platform
