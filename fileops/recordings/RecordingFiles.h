// Small file questions the open, new and finish commands share: what counts as
// an existing recording file, and the notes host that reports a read.
#pragma once

#include "notes/ui/ViewNotesHost.h"

#include <string>

namespace recordingfiles {

// A regular file whose status can be read: folders, devices and pipes count as
// missing, so nothing later blocks on them.
bool IsRegularFile(const std::string& path);

// A path the program can keep: it fits the system's path limit and each of its
// names fits the name limit.
bool PathFits(const std::string& path);

// The path with its extension replaced.
std::string WithExtension(std::string path, const std::string& extension);

} // namespace recordingfiles

// The notes host of the open: a notes file read shows the agenda's title.
class OpenNotesHost : public ViewNotesHost {
public:
    using ViewNotesHost::ViewNotesHost;
    void NotesFileRead(const std::string& agendaTitle) override;
};
