// The marker text file: 72 lines, no header. Lines 1..48 hold, per marker 1..24,
// its text and then its no-archive flag; lines 49..72 its separate-note flag.
// Texts go to disk in Windows-1252 when every one fits, else the file is UTF-8;
// lines end in CR LF. A file that stops after line 48 (an older writer) gives
// every separate-note flag 1.
#pragma once

#include "notes/ui/MarkersSheet.h"

#include <string>
#include <vector>

namespace markerfile {

constexpr int kMarkers = 24;
constexpr int kLines = 72;

// The file's bytes for the tables. A line break inside a text (CR, LF or CR LF)
// is written as one blank, so the file keeps its 72 lines.
std::string Format(const MarkerTables& tables);

// Applies the file's lines to the tables: texts past the end come back empty,
// an empty flag line keeps the flag, a line starting with '0' gives 0, any
// other gives 1. Entry 0 is emptied.
void ApplyLines(const std::vector<std::string>& lines, MarkerTables& tables);

// Writes beside the file and renames over it: on failure the old file stays.
bool Save(const std::string& path, const MarkerTables& tables);
// Reads the whole file first: on failure the tables are left as they were.
bool Load(const std::string& path, MarkerTables& tables);

} // namespace markerfile
