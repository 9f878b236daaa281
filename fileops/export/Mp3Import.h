// What importing an MP3 file does to notes, without any window: an MP3 that
// has its own notes file beside it is taken with those notes (none written);
// any other gets a "Start Recording" note at 0 and a "Stop Recording" note at
// its length in whole milliseconds.
#pragma once

#include <cstdint>
#include <string>

class CBookmarks;

struct Mp3ImportPlan {
    bool opened = false; // the file opens as audio
    bool keepNotes = false; // a notes file lies beside it
    std::string notesPath;
    uint32_t stopMs = 0; // the length, truncated to whole milliseconds
};

Mp3ImportPlan PlanMp3Import(const std::string& path, const std::string& notesExtension);

// The two notes of a fresh import.
void AddImportNotes(CBookmarks& notes, uint32_t stopMs);
