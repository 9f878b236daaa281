// File operations that never lose a file: rewriting by writing beside and renaming
// over, copies made the same way, renames that never replace a file silently, the
// read-only mark (the write permission bits), the desktop trash, and a plain file
// handle for in-place updates. Every write goes through one place, where a test can
// make it fail part-way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Outcome of a file operation: which step failed and the system's error number.
struct FileResult {
    enum Stage { Ok, Open, Create, Write };
    Stage stage = Ok;
    int error = 0;

    bool ok() const { return stage == Ok; }
    bool DiskFull() const;
    // The failure as a sentence for the user, naming the file.
    std::string Message(const std::string& path) const;
};

// The text of a system error for a file, as the program shows it.
std::string FileErrorMessage(int error, const std::string& path);

// Replaces the file's content: writes a new file beside it, flushes it to disk, gives it
// the old file's permission bits, and renames it over the old one. On any failure the
// old file is untouched and the new one removed. A file with the read-only mark is not
// replaced: that fails as its creation would (EACCES).
FileResult WriteFileReplacing(const std::string& path, std::string_view bytes);

// Replaces the file by a copy of its first `keep` bytes followed by `end`, written beside
// it and renamed over it as above: on any failure the file stays as it was. The new end
// may be shorter or longer than the one it replaces.
FileResult RewriteFileEnd(const std::string& path, uint64_t keep, std::string_view end);

// Copies a file over another (made beside the target and renamed over it; a target
// with the read-only mark is not replaced). The copy is writable even when the source
// carries the read-only mark.
FileResult CopyFileReplacing(const std::string& from, const std::string& to);

// Copies a file of any size by streaming it into a new file beside the target,
// flushed and renamed over it (an existing target is replaced, a read-only one
// too): on any failure the target is as it was and no part of the copy stays.
// The copy keeps the source's permission bits (execute, read-only) and, with
// keepTimes, its modification time.
FileResult CopyFileKeeping(const std::string& from, const std::string& to, bool keepTimes);

// A new, empty file beside `path` (same folder, unique hidden name, the mode a plain
// creation gives), open for reads and writes; -1 with *error set when it cannot be made.
// The caller renames it over `path` once it holds what it should, or removes it.
int CreateFileBeside(const std::string& path, std::string* tempPath, int* error);

// Renames or moves a file; fails (EEXIST) when the target exists. Across file systems
// the file is copied, flushed, and only then the source removed.
FileResult MoveFileNoReplace(const std::string& from, const std::string& to);

// Moves a file to the desktop trash.
FileResult MoveToTrash(const std::string& path);

bool FileExists(const std::string& path);
bool CanOpenForRead(const std::string& path);
std::optional<uint64_t> FileLength(const std::string& path);
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, int* error = nullptr);

// The read-only mark: no write permission bit set. Setting and clearing keep the times.
bool IsReadOnly(const std::string& path);
bool SetReadOnlyMark(const std::string& path, bool readOnly);

// The path (or, when it does not exist, its folder) lies on a file system mounted read-only.
bool IsOnReadOnlyMedium(const std::string& path);

// Reads exactly n bytes of an open descriptor at the offset; false on a short read
// or an error.
bool ReadAllAt(int fd, uint64_t offset, void* buffer, size_t n);
// Writes all bytes at the offset of an open descriptor (through the simulated fault
// below); 0 or the error number.
int WriteAllAt(int fd, uint64_t offset, std::string_view bytes);

// An open file for reads and writes at given offsets (updates in place).
class File {
public:
    enum Mode { ReadOnly, ReadWriteExisting };
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    FileResult Open(const std::string& path, Mode mode);
    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor, for modules that work on it directly; -1 when closed.
    int Handle() const { return m_fd; }
    std::optional<uint64_t> Length() const;
    // Reads exactly n bytes at the offset; false on a short read or an error.
    bool ReadAt(uint64_t offset, void* buffer, size_t n) const;
    FileResult WriteAt(uint64_t offset, std::string_view bytes);
    FileResult SetLength(uint64_t length);
    FileResult Sync();
    void Close();

private:
    int m_fd = -1;
};

// Test hook: makes the writes of this module fail. Once `failAfterBytes` more bytes have
// been written, the write in progress stops there with `error` (a write cut short); with
// `failCreate` the next file creation fails instead, with `failSeek` the next seek of a
// sound file (the audio library asks SimulatedSeekError). With `once` the fault fires a
// single time and later writes succeed again. std::nullopt removes the fault.
struct WriteFault {
    int64_t failAfterBytes = 0;
    int error = 5; // EIO
    bool failCreate = false;
    bool once = true;
    bool failSeek = false;
};
void SimulateWriteFault(std::optional<WriteFault> fault);
// The error number a seek gets from the fault armed with `failSeek`; 0 when none is.
int SimulatedSeekError();

// Test hook: paths in `folder` count as lying on read-only media (a disc in a
// drive); std::nullopt removes it.
void SimulateReadOnlyMedium(std::optional<std::string> folder);

} // namespace platform
