// A notes-files host for the fuzz targets and the seed writer: one recording,
// a type that keeps notes, and nothing shown.
#pragma once

#include "notes/files/NotesFiles.h"

#include <string>

namespace fuzzsupport {

struct NotesHost : NotesFilesHost {
    std::string path;
    std::string CurrentFilePath() override { return path; }
    int RecordingTypeSetting() override { return 1; }
    bool TypeKeepsNotes(int) override { return true; }
    int GetRecordingType() override { return 1; }
    void NotesFileRead(const std::string&) override { }
};

} // namespace fuzzsupport
