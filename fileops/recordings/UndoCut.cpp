// All-or-none cut of a recording's files for Undo.
#include "fileops/recordings/UndoCut.h"

#include "base/helpers/PathHelpers.h"
#include "engine/recorder/CAudioObjectRecord.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shortens a group of files in three passes: a short copy of each, a second hard link to each
// original, then a rename of each copy over its original. A failure in the first two passes leaves
// the originals untouched, and the helper files are removed on the way out. All helpers lie beside
// their file because neither link nor rename can cross file systems.
int g_faultStep = 0;

std::string Beside(const std::string& path, const char* what)
{
    // A hidden name in the same folder: /r/a.wav with ".undo" gives /r/.a.wav.undo.
    return GetDirectoryPart(path) + "." + GetFileNamePart(path) + what;
}

bool Flush(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void SimulateUndoCutFault(int step) { g_faultStep = step; }

UndoCutResult CutRecordingFiles(const std::vector<std::string>& files, int64_t frames, CAudioObjectRecord& copier)
{
    std::vector<std::string> copies;
    const auto removeCopies = [&] {
        for (const std::string& c : copies)
            std::remove(c.c_str());
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string copy = Beside(files[i], ".undo");
        std::remove(copy.c_str());
        // Listed before it is written, so that a half-made copy is removed too.
        copies.push_back(copy);
        struct stat st {};
        // The rename puts a new file in the original's place, so the copy must carry its
        // permission bits and have reached the disk first.
        if (g_faultStep == static_cast<int>(i) + 1 || ::stat(files[i].c_str(), &st) != 0
            || copier.CopyAudioFile(files[i], copy, 0, frames) != 0 || ::chmod(copy.c_str(), st.st_mode & 07777) != 0
            || !Flush(copy)) {
            removeCopies();
            return UndoCutResult::CopyFailed;
        }
    }
    // The originals stay reachable under a second name until every copy is in place.
    std::vector<std::string> kept;
    const auto removeKept = [&] {
        for (const std::string& k : kept)
            std::remove(k.c_str());
    };
    for (const std::string& file : files) {
        const std::string keep = Beside(file, ".orig");
        std::remove(keep.c_str());
        if (::link(file.c_str(), keep.c_str()) != 0) {
            removeKept();
            removeCopies();
            return UndoCutResult::RenameFailed;
        }
        kept.push_back(keep);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (g_faultStep == 100 + static_cast<int>(i) + 1 || ::rename(copies[i].c_str(), files[i].c_str()) != 0) {
            for (size_t j = 0; j < i; ++j)
                ::rename(kept[j].c_str(), files[j].c_str());
            removeKept();
            removeCopies();
            return UndoCutResult::RenameFailed;
        }
    }
    removeKept();
    return UndoCutResult::Done;
}
