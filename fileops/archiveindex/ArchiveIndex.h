// The archive index "archivelist.txt" of an archive folder: its two readers
// (the lenient one of the start-up list, the strict one of the archive
// manager), its writer, and the locked change every writer goes through so
// that stations sharing one archive folder never drop each other's entries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace archiveindex {

inline constexpr const char* kIndexName = "archivelist.txt";
// A malformed index is kept under this name before it is first rewritten.
inline constexpr const char* kBackupName = "archivelist.txt.bak";
// The file the changes lock; it stays in the archive folder.
inline constexpr const char* kLockName = ".archivelist.lock";
// An index larger than this is not an index the program wrote.
inline constexpr uint64_t kMaxIndexBytes = 1024 * 1024;

struct Entries {
    std::vector<std::string> files;
    std::vector<std::string> titles;
    size_t size() const { return files.size(); }
    bool operator==(const Entries&) const = default;
};

enum class ReadStatus {
    Missing,    // there is no index: no entries
    Ok,         // read and well formed
    Malformed,  // read; the entries are what could be made of it
    Unreadable, // exists but cannot be read (or is too large): never rewrite it
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    Entries entries;
    // The file as stored (for the backup of a malformed index).
    std::string raw;
    // Set when unreadable: the sentence for the user.
    std::string problem;
};

// A folder name the index may hold: one entry of the archive folder, never a
// path leading elsewhere, never a name that would split the index.
bool IsPlainFolderName(const std::string& name);

// A title as the index stores it: "&" ends a list and "|" an item, so they are
// written as "+" and "/".
std::string IndexTitle(std::string title);

// The index text of the entries (titles made index titles).
std::string Format(const Entries& entries);

// The start-up reader: the first "=", its items up to an "&" or the last "|",
// the next "=", its items. Items are taken as they stand (the lists may differ
// in length; folder names are not checked). Malformed when there is no second
// "=".
ReadResult ReadLenient(const std::string& folder);

// The manager's reader: "Files=" and "Titles=" must both be there with an "&"
// after "Titles="; the entries are the complete pairs whose folder name is a
// plain name. Malformed when anything of the file would not survive a rewrite.
// `structural` (when given) is set when "Files=", "Titles=" or the "&" is
// missing.
ReadResult ReadStrict(const std::string& folder, bool* structural = nullptr);

enum class ChangeStatus { Written, Unchanged, Unreadable, Malformed, Failed };

struct ChangeResult {
    ChangeStatus status = ChangeStatus::Unchanged;
    Entries entries;     // the index as it is after the change
    std::string problem; // the sentence for the user when not written
    bool ok() const { return status == ChangeStatus::Written || status == ChangeStatus::Unchanged; }
};

// Re-reads the index strictly under an exclusive lock on the folder's lock
// file, lets `change` edit the entries (false: nothing to write), and writes
// the index beside the old one and renames it over. An index that cannot be
// read is never rewritten. A malformed one is kept as the backup first; with
// `refuseStructural` one whose lists or end mark are missing is left alone
// (Malformed).
ChangeResult Change(const std::string& folder, const std::function<bool(Entries&)>& change,
    bool refuseStructural = false);

} // namespace archiveindex
