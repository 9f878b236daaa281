// The notes a recording's side notes file holds, read as the program reads it.
#pragma once

#include "base/editions/Editions.h"
#include "base/helpers/ViewMessageBoxes.h"
#include "notes/bookmarks/Bookmarks.h"
#include "notes/files/NotesFiles.h"
#include "tests/fuzz/NotesHost.h"

#include <string>
#include <vector>

inline std::vector<CBookmarks::Note> SideNotesOf(const std::string& recording)
{
    CBookmarks notes, agenda;
    CViewMessageBoxes boxes;
    fuzzsupport::NotesHost host;
    host.path = recording;
    CNotesFiles reader(notes, agenda, boxes, host);
    std::string side = recording;
    side.replace(side.rfind('.'), std::string::npos, NotesExtension);
    reader.ReadNotesFile(side);
    return notes.Notes();
}
