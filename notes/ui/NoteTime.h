// The note time a user types: "h:mm:ss" with an optional fraction of a second.
#pragma once

#include <string>

// Seconds, or -1 when the text is no time a note can hold: not three fields,
// negative, not a number, or 2^32 ms and more.
double ParseNoteTime(const std::string& text);
