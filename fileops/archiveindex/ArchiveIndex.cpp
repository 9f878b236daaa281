// The archive index: reading (lenient and strict), writing, and the change made
// under the folder's lock.
#include "fileops/archiveindex/ArchiveIndex.h"

#include "platform/files/SafeFiles.h"
#include "platform/text/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace archiveindex {

namespace {

// Turns the index text into lists of folder names and titles and back, and makes changes to the
// stored index. Both readers fetch the text through ReadIndexText, which also keeps the undecoded
// bytes in `raw`; the lenient one then splits at "=" signs, the strict one at the "Files=" and
// "Titles=" marks. Change takes the lock before its own strict read, so the callback edits the
// index as it stands on disk, not an older copy held by the caller. Format is the writer and also
// the strict reader's test of form.
std::string PathIn(const std::string& folder, const char* name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Reads the index into `result.raw` (decoded to UTF-8, ending at its first
// zero byte as a text buffer does); false when it is missing or unreadable,
// with the status set.
bool ReadIndexText(const std::string& folder, ReadResult& result, std::string& text)
{
    const std::string path = PathIn(folder, kIndexName);
    if (!platform::FileExists(path)) {
        result.status = ReadStatus::Missing;
        return false;
    }
    const std::optional<uint64_t> size = platform::FileLength(path);
    std::optional<std::vector<uint8_t>> bytes;
    int error = 0;
    // The length is tested before reading so that a huge file is not loaded, and the bytes are
    // counted again afterwards because the length may be unknown or the file may have grown.
    if (size && *size > kMaxIndexBytes)
        result.problem = "The archive list is too large to be read:\n" + path;
    else if (!(bytes = platform::ReadWholeFile(path, &error)))
        result.problem = "The archive list could not be read:\n" + platform::FileErrorMessage(error, path);
    else if (bytes->size() > kMaxIndexBytes)
        result.problem = "The archive list is too large to be read:\n" + path;
    if (!result.problem.empty()) {
        result.status = ReadStatus::Unreadable;
        return false;
    }
    // `raw` keeps the bytes beyond a zero byte too, since Change writes it out as the backup.
    result.raw.assign(bytes->begin(), bytes->end());
    std::string cut = result.raw;
    // find gives npos when there is no zero byte; min then picks the full size and nothing is cut.
    cut.resize(std::min(cut.size(), cut.find('\0')));
    text = textcodec::DecodeTextFile(cut);
    return true;
}

// Takes items "name|" from the front of `text` until it is empty, begins with
// "&" or has no "|" left.
void TakeItems(std::string& text, std::vector<std::string>& items)
{
    // "a|b|&Titles=" gives a and b and leaves "&Titles="; "a|b" gives a and leaves the unfinished
    // b in `text`.
    while (!text.empty() && text[0] != '&') {
        const size_t bar = text.find('|');
        if (bar == std::string::npos)
            break;
        items.push_back(text.substr(0, bar));
        text.erase(0, bar + 1);
    }
}

// Items "name|" of text[from, end): each ends at a "|" lying before `end`.
std::vector<std::string> ItemsBefore(const std::string& text, size_t from, size_t end)
{
    std::vector<std::string> items;
    // In "Files=a|b&Titles=x|&" the names run from 6 to 10: the "|" at 7 ends a, the next one at
    // 18 lies beyond the end, so b is dropped. A start beyond `end`, as when "Titles=" comes
    // first, gives no items.
    while (from < end) {
        const size_t bar = text.find('|', from);
        if (bar == std::string::npos || bar >= end)
            break;
        items.push_back(text.substr(from, bar - from));
        from = bar + 1;
    }
    return items;
}

} // namespace

bool IsPlainFolderName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The length 4 is needed: without it the string would end before the zero byte, which would
    // then not be refused.
    return name.find_first_of(std::string("/\\|\0", 4)) == std::string::npos;
}

std::string IndexTitle(std::string title)
{
    std::replace(title.begin(), title.end(), '&', '+');
    std::replace(title.begin(), title.end(), '|', '/');
    return title;
}

std::string Format(const Entries& entries)
{
    // One entry gives "Files=a|&Titles=T|&", no entries give "Files=&Titles=&". Folder names go in
    // unchanged, so callers must have checked them.
    std::string text = "Files=";
    for (const std::string& f : entries.files)
        text += f + "|";
    text += "&Titles=";
    for (const std::string& t : entries.titles)
        text += IndexTitle(t) + "|";
    return text + "&";
}

ReadResult ReadLenient(const std::string& folder)
{
    ReadResult result;
    std::string text;
    if (!ReadIndexText(folder, result, text))
        return result;
    // Set ahead for both early returns below; the second one leaves the files already taken in the
    // result.
    result.status = ReadStatus::Malformed;
    size_t eq = text.find('=');
    if (eq == std::string::npos)
        return result;
    text.erase(0, eq + 1);
    TakeItems(text, result.entries.files);
    // The search starts in what TakeItems left over, so an "=" inside a folder name already taken
    // is not mistaken for the one before the titles.
    eq = text.find('=');
    if (eq == std::string::npos)
        return result;
    text.erase(0, eq + 1);
    TakeItems(text, result.entries.titles);
    result.status = ReadStatus::Ok;
    return result;
}

ReadResult ReadStrict(const std::string& folder, bool* structural)
{
    ReadResult result;
    if (structural)
        *structural = false;
    std::string text;
    if (!ReadIndexText(folder, result, text))
        return result;
    const size_t files = text.find("Files=");
    const size_t titles = text.find("Titles=");
    // A missing "Titles=" is passed on as npos, so the one test below covers all three marks.
    const size_t end = titles == std::string::npos ? titles : text.find('&', titles + 1);
    if (files == std::string::npos || titles == std::string::npos || end == std::string::npos) {
        if (structural)
            *structural = true;
        result.status = ReadStatus::Malformed;
        return result;
    }
    const std::vector<std::string> names = ItemsBefore(text, files + 6, titles);
    const std::vector<std::string> heads = ItemsBefore(text, titles + 7, end);
    // Only complete pairs, and only folders that are one plain name.
    const size_t pairs = std::min(names.size(), heads.size());
    for (size_t i = 0; i < pairs; ++i) {
        if (!IsPlainFolderName(names[i]))
            continue;
        result.entries.files.push_back(names[i]);
        result.entries.titles.push_back(heads[i]);
    }
    // Writing the entries again must give the same text. With three names and two titles Format
    // writes two pairs, the texts differ and the status is Malformed, yet the two pairs stay
    // usable and `structural` stays false.
    result.status = Format(result.entries) == text ? ReadStatus::Ok : ReadStatus::Malformed;
    return result;
}

ChangeResult Change(const std::string& folder, const std::function<bool(Entries&)>& change, bool refuseStructural)
{
    ChangeResult out;
    const std::string lockPath = PathIn(folder, kLockName);
    // The lock has a file of its own because the index is replaced by renaming; a lock on the
    // index would stay with the replaced file.
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (lock < 0) {
        out.status = ChangeStatus::Failed;
        out.problem = "The archive list could not be written:\n" + platform::FileErrorMessage(errno, lockPath);
        return out;
    }
    // A signal can break off the wait with EINTR, and the call is then repeated.
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) { }

    bool structural = false;
    // A missing index passes the tests below with empty entries, so the first change creates it.
    ReadResult read = ReadStrict(folder, &structural);
    out.entries = read.entries;
    if (read.status == ReadStatus::Unreadable) {
        out.status = ChangeStatus::Unreadable;
        out.problem = read.problem;
    } else if (read.status == ReadStatus::Malformed && structural && refuseStructural) {
        out.status = ChangeStatus::Malformed;
        out.problem = "The archive list is not in its expected form:\n" + PathIn(folder, kIndexName);
    } else if (change(out.entries)) {
        platform::FileResult kept;
        // The backup comes before the rewrite: if it fails, its result is carried on as `written`
        // and the index is not touched.
        if (read.status == ReadStatus::Malformed)
            kept = platform::WriteFileReplacing(PathIn(folder, kBackupName), read.raw);
        const std::string index = PathIn(folder, kIndexName);
        const platform::FileResult written
            = kept.ok() ? platform::WriteFileReplacing(index, textcodec::EncodeTextFile(Format(out.entries)))
                        : kept;
        if (written.ok()) {
            out.status = ChangeStatus::Written;
            // The stored titles, as a later read gives them.
            for (std::string& t : out.entries.titles)
                t = IndexTitle(t);
        } else {
            out.status = ChangeStatus::Failed;
            out.problem = "The archive list could not be written:\n"
                + written.Message(kept.ok() ? index : PathIn(folder, kBackupName));
            // The callback has already edited out.entries, so after a failed write the list as
            // read is put back.
            out.entries = read.entries;
        }
    }
    ::close(lock);
    return out;
}

} // namespace archiveindex
