// Whole copies of the three marker tables, and the markers' list lines.
#include "notes/ui/MarkersSheet.h"

#include <cstdio>

// Copies marker tables at a fixed size and builds the list text for a marker. Source entries
// beyond kCount are dropped, and a shorter source leaves the remaining entries as MarkerTables
// initialises them.
MarkerTables MarkerTables::From(const std::vector<std::string>& labels, const std::vector<uint16_t>& noArchive,
    const std::vector<uint16_t>& separateNote)
{
    MarkerTables tables;
    for (int i = 0; i < kCount; ++i) {
        const size_t n = static_cast<size_t>(i);
        if (n < labels.size())
            tables.labels[n] = labels[n];
        if (n < noArchive.size())
            tables.noArchive[n] = noArchive[n];
        if (n < separateNote.size())
            tables.separateNote[n] = separateNote[n];
    }
    return tables;
}

// Markers count from 1: 3 gives an F3 line, and 15 gives shift-F3 because 15 - 12 is 3.
std::string MarkerListLine(int i, const std::string& text)
{
    char key[32];
    if (i <= 12)
        std::snprintf(key, sizeof key, "       F%d ", i);
    else
        std::snprintf(key, sizeof key, "shift-F%d ", i - 12);
    return key + text;
}
