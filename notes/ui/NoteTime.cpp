// Parsing the note time a user types.
#include "notes/ui/NoteTime.h"

#include "base/helpers/TimeFormat.h"

#include <cmath>

double ParseNoteTime(const std::string& text)
{
    const double seconds = ParseTimeString(text);
    // Note times are whole milliseconds in 32 bits: a time outside that range
    // would wrap when stored, so it counts as no time at all.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds * 1000.0 >= 4294967296.0)
        return -1.0;
    return seconds;
}
