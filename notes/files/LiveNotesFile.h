// Reading the live notes file that another instance rewrites while it records:
// its notes and agenda records into two lists. The size and the bytes come from
// one open descriptor, so a file replaced between a look and a read is never
// taken in halves; a file the writer is still filling in place reads as
// incomplete, and the caller tries again later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CBookmarks;

namespace livenotes {

// What identifies one state of a file: a rewrite by renaming changes the inode,
// an in-place write the size or the modification time.
struct FileStamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The file's stamp, taken from the open file (a network share revalidates on
// open); nothing when it cannot be opened.
std::optional<FileStamp> StampOf(const std::string& path);

struct ReadResult {
    enum Status { Read, NotOpened, Incomplete };
    Status status = NotOpened;
    FileStamp stamp;
};

// Reads both records. On Incomplete (the bytes ended before the records did, or
// the records are damaged) both lists are left empty.
ReadResult ReadLists(const std::string& path, CBookmarks& notes, CBookmarks& agenda);

} // namespace livenotes
