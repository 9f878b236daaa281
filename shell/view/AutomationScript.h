// Pieces of the command-line automation: splitting a text at a delimiter, and
// the start-up's fixing of the script's paths to the caller's folder.
#pragma once

#include <string>
#include <vector>

// Appends to `pieces` the pieces of `text` between the occurrences of
// `delimiter`, and the rest after the last one (also when empty).
void SplitCommandLine(const std::string& text, char delimiter, std::vector<std::string>& pieces);

// The arguments of a command word, as the program was started with them: the
// script file, and for "CreateAgenda" the agenda file too, made absolute
// against `callerDir` (a later start hands them to a running instance whose
// folder is not the caller's). A recording name stays as it is.
void MakeScriptPathsAbsolute(std::vector<std::string>& arguments, const std::string& callerDir);
