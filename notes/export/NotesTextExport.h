// Notes as a plain text file: one tab-separated line per note, CR LF line ends.
#pragma once

#include "platform/files/SafeFiles.h"

#include <string>

class CBookmarks;

// The line of the current note, without its line end.
std::string NotesTextLine(const CBookmarks& list);

// Writes the list to the path (nothing at all for an empty list). When the file
// cannot be created the user is told and the result says so; a failure while writing
// is returned to the caller.
platform::FileResult ExportNotesAsText(const std::string& path, CBookmarks& list);
