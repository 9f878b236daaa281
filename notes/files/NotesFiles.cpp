// Notes files: side files are written beside and renamed over, so a failure leaves
// the previous notes; an embedded block is moved by the notes-block module, which
// keeps a complete block at the file's end at every moment; extraction checks
// before it cuts. A file's read-only mark is put back whenever a write fails.
#include "notes/files/NotesFiles.h"

#include "notes/bookmarks/Bookmarks.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/archive/MemoryFile.h"
#include "platform/files/SafeFiles.h"
#include "platform/notesblock/NotesBlock.h"
#include "platform/win/MessageBox.h"
#include "base/editions/Editions.h"
#include "base/helpers/PathHelpers.h"
#include "base/helpers/ViewMessageBoxes.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <dirent.h>
#include <sys/stat.h>
#include <new>
#include <optional>

namespace {

namespace notesblock = platform::notesblock;

constexpr const char* kUpgradeQuestion
    = "The notes file for this recording is from a previous version \nof Tamberlyn. Do you want to update "
      "the "
      "file?\n\nClicking YES will prevent older versions of Tamberlyn from \nbeing able to open this file.  "
      "Clicking NO "
      "will cause changes \nmade to the notes in this session to be discarded when the file \nis closed.";
constexpr const char* kWriteFailed = "Failed to write notes file!";
constexpr const char* kReadFailed = "Failed to read notes file!";
const std::string kCantBackUp = "Can't make a backup copy of this notes file to\n";

// The records of one or two lists as the bytes of a file.
std::string StoreLists(CBookmarks& first, CBookmarks* second)
{
    CMemoryFile file;
    CArchive ar(&file, CArchive::store);
    first.Serialize(ar);
    if (second)
        second->Serialize(ar);
    ar.Close();
    return file.Bytes();
}

// Loads lists from an open file, read as it goes; false when the records are bad,
// and then each list keeps what was read of it (a list never reached is untouched).
bool LoadLists(CFile& file, CBookmarks& first, CBookmarks* second)
{
    try {
        CArchive ar(&file, CArchive::load);
        first.Serialize(ar);
        if (second)
            second->Serialize(ar);
        ar.Close();
        return true;
    } catch (const CException&) {
        return false;
    }
}

// Length of the block a file ends in, or 0.
uint64_t BlockLength(const platform::File& file)
{
    auto length = file.Length();
    return length ? notesblock::Find(file.Handle(), *length) : 0;
}

// Reads the records of the block of `block` bytes that ends a file of `length`
// bytes (between its signature and its length word); 0 or the error number.
int ReadBlockRecords(const platform::File& file, uint64_t length, uint64_t block, std::string& records)
{
    try {
        records.resize(block - notesblock::kOverhead);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    if (!file.ReadAt(length - block + notesblock::kSignature.size(), records.data(), records.size()))
        return EIO;
    return 0;
}

// The name the original of a damaged notes file is kept under: ".bak" after the
// notes file's name, or " (n).bak" from n = 2 when that is taken.
std::string KeptName(const std::string& base, int n)
{
    return n == 1 ? base + ".bak" : base + " (" + std::to_string(n) + ").bak";
}

// Writes the bytes, flushed, under the first free kept name of `base`; an
// existing file is never replaced. The name, or empty when they could not be
// written.
std::string KeepUnderFreeName(const std::string& base, std::string_view bytes)
{
    constexpr int kMostNames = 999;
    std::string temp;
    int error = 0;
    const int fd = platform::CreateFileBeside(base, &temp, &error);
    if (fd < 0)
        return {};
    const bool written = platform::WriteAllAt(fd, 0, bytes) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (written) {
        for (int n = 1; n <= kMostNames; ++n) {
            const std::string name = KeptName(base, n);
            const platform::FileResult moved = platform::MoveFileNoReplace(temp, name);
            if (moved.ok())
                return name;
            if (moved.error != EEXIST)
                break;
        }
    }
    ::unlink(temp.c_str());
    return {};
}

// Clears a file's read-only mark for a write and puts it back on every way out,
// unless the caller keeps the file writable (Keep) once the write has succeeded.
class WritableWhileWriting {
public:
    WritableWhileWriting(CNotesFiles& files, const std::string& path)
        : m_path(path)
        , m_wasReadOnly(platform::IsReadOnly(path))
    {
        files.ClearReadOnly(path);
    }
    ~WritableWhileWriting()
    {
        if (m_wasReadOnly && !m_keep)
            platform::SetReadOnlyMark(m_path, true);
    }
    WritableWhileWriting(const WritableWhileWriting&) = delete;
    WritableWhileWriting& operator=(const WritableWhileWriting&) = delete;
    void Keep() { m_keep = true; }

private:
    std::string m_path;
    bool m_wasReadOnly;
    bool m_keep = false;
};

std::string PathWithExtension(std::string path, const char* extension)
{
    ReplaceFileExtension(path, extension);
    return path;
}

} // namespace

int IsConferenceOrArchiveFile(const std::string& path)
{
    std::string ext = GetFileExtension(path);
    return !path.empty() && (ext == ".cf3" || ext == ".af3");
}

int IsArchiveFile(const std::string& path)
{
    return !path.empty() && GetFileExtension(path) == ".af3";
}

int IsOnCDROM(const std::string& path)
{
    return !path.empty() && platform::IsOnReadOnlyMedium(path);
}

CNotesFiles::CNotesFiles(
    CBookmarks& notes, CBookmarks& agenda, CViewMessageBoxes& boxes, NotesFilesHost& host)
    : m_notes(notes)
    , m_agenda(agenda)
    , m_boxes(boxes)
    , m_host(host)
{
}

void CNotesFiles::WriteCurrentNotesFile()
{
    std::string path = m_host.CurrentFilePath();
    if (path.empty())
        return; // no recording, no notes file (not a bare ".bkm" in the working folder)
    ReplaceFileExtension(path, NotesExtension);
    WriteNotesFile(path);
}

void CNotesFiles::WriteNotesFile(const std::string& path)
{
    if (EditionCode == EDITION_TOBRIN)
        return;
    int type = m_host.RecordingTypeSetting();
    if (!m_host.TypeKeepsNotes(type) && type != 5)
        return;
    int reported = m_host.GetRecordingType();
    if (reported == 8 || reported == 13 || m_notesWriteBusy || IsOnCDROM(path))
        return;

    if (m_notes.m_version != 13) {
        if (m_boxes.ConfirmBox(kUpgradeQuestion) != IDYES)
            return;
        // Keep the older file as it was; with no older file there is nothing to keep.
        std::string backup = path + ".bak";
        if (platform::FileExists(path)) {
            if (!platform::CopyFileReplacing(path, backup).ok()) {
                m_boxes.WarningBox(kCantBackUp + backup);
                return;
            }
            m_host.DamagedKept(path); // a damaged original is kept by this copy too
        }
    }
    if (!KeepDamagedOriginal(path, false))
        return;

    m_notesWriteBusy = 1;
    m_notesWritePending = 1;
    WritableWhileWriting writable(*this, path);

    std::string bytes;
    try {
        bytes = StoreLists(m_notes, &m_agenda);
    } catch (const CException&) {
        m_boxes.ErrorBox(kWriteFailed);
        m_notesWriteBusy = 0;
        return;
    }
    platform::FileResult result = platform::WriteFileReplacing(path, bytes);
    if (result.stage == platform::FileResult::Create) {
        if (result.DiskFull())
            m_boxes.ErrorBox("Error attempting to create notes file -- disk full!");
        m_notesWriteBusy = 0;
        return;
    }
    if (!result.ok()) {
        m_boxes.ErrorBox(kWriteFailed);
        m_notesWriteBusy = 0;
        return;
    }
    SetReadOnly(path);
    writable.Keep();
    m_notesWriteBusy = 0;
    m_notesWritePending = 0;
}

int CNotesFiles::ReadNotesFile(const std::string& path)
{
    m_notesFromFile = 0;
    CFile file;
    if (!file.Open(CString(path), CFile::modeRead | CFile::shareDenyNone))
        return -1; // a recording without a notes file is normal
    m_notes.ClearEntries();
    if (!LoadLists(file, m_notes, &m_agenda)) {
        // What was read stays in the lists; the file's bytes are kept before
        // anything is written over them.
        m_host.NotesReadDamaged(path);
        m_notes.m_listChanged = 1;
        m_boxes.ErrorBox(kReadFailed);
        return 0;
    }
    m_notesFromFile = 1;
    m_notesFilePath = path;
    m_notes.m_listChanged = 1;
    m_host.NotesFileRead(m_agenda.m_title);
    return 1;
}

bool CNotesFiles::KeepDamagedOriginal(const std::string& path, bool embedded)
{
    if (!m_host.IsDamaged(path))
        return true;
    // The block's records are kept as a notes file beside the recording holds them.
    const std::string base = embedded ? PathWithExtension(path, NotesExtension.c_str()) : path;
    std::string bytes;
    bool gone = false;
    bool read = false;
    if (embedded) {
        platform::File file;
        const auto length = file.Open(path, platform::File::ReadOnly).ok() ? file.Length() : std::nullopt;
        const uint64_t block = length ? BlockLength(file) : 0;
        gone = block == 0;
        read = !gone && ReadBlockRecords(file, *length, block, bytes) == 0;
    } else {
        int error = 0;
        const auto content = platform::ReadWholeFile(path, &error);
        gone = !content && error == ENOENT;
        if (content) {
            bytes.assign(content->begin(), content->end());
            read = true;
        }
    }
    if (!gone && (!read || KeepUnderFreeName(base, bytes).empty())) {
        m_boxes.WarningBox(kCantBackUp + KeptName(base, 1));
        return false;
    }
    m_host.DamagedKept(path); // kept, or nothing of it is left to keep
    return true;
}

void CNotesFiles::WriteEmbeddedNotesAndAgenda(const std::string& path)
{
    if (path.empty() || !platform::FileExists(path))
        return;
    if (!KeepDamagedOriginal(path, true))
        return;
    WriteBlock(path, m_notes, m_agenda);
}

void CNotesFiles::WriteEmbeddedNotes(const std::string& path, CBookmarks& list)
{
    if (path.empty())
        return;
    list.m_exportCopy = EditionCode >= EDITION_HALDEN && EditionCode <= EDITION_TESSALY ? 1 : 0;
    WriteBlock(path, list, list);
    list.m_exportCopy = 0;
}

void CNotesFiles::WriteBlock(const std::string& path, CBookmarks& first, CBookmarks& second)
{
    WritableWhileWriting writable(*this, path);
    platform::File file;
    platform::FileResult opened = file.Open(path, platform::File::ReadWriteExisting);
    if (!opened.ok()) {
        m_boxes.ErrorBox(opened.Message(path));
        return;
    }
    std::optional<std::string> block;
    try {
        block = notesblock::Frame(StoreLists(first, &second));
    } catch (const std::exception&) {
        block.reset();
    }
    auto length = file.Length();
    if (!block || !length) {
        m_boxes.ErrorBox(kWriteFailed);
        return;
    }
    // The new block takes the place of the old one, or follows the audio.
    const uint64_t old = BlockLength(file);
    notesblock::Tail tail { *length - old, *length };
    if (notesblock::Place(file.Handle(), *block, tail.blockAt, &tail) != 0) {
        m_boxes.ErrorBox(kWriteFailed);
        return;
    }
    file.Close();
    SetReadOnly(path);
    writable.Keep();
}

int CNotesFiles::HasEmbeddedNotes(const std::string& path)
{
    if (!IsConferenceOrArchiveFile(path))
        return 0;
    platform::File file;
    platform::FileResult opened = file.Open(path, platform::File::ReadOnly);
    if (!opened.ok()) {
        m_boxes.ErrorBox(opened.Message(path));
        return 0;
    }
    return BlockLength(file) > 0 ? 1 : 0;
}

int CNotesFiles::ExtractEmbeddedNotes(const std::string& path, bool strip)
{
    if (path.empty())
        return 0;
    std::optional<WritableWhileWriting> writable;
    if (strip)
        writable.emplace(*this, path);
    platform::File file;
    platform::FileResult opened
        = file.Open(path, strip ? platform::File::ReadWriteExisting : platform::File::ReadOnly);
    if (!opened.ok()) {
        m_boxes.ErrorBox(opened.Message(path));
        return 0;
    }
    // Only a block whose length and signature hold is copied out, and cut off only
    // once its copy is safely in the temporary notes file.
    uint64_t block = BlockLength(file);
    auto length = file.Length();
    if (block == 0 || !length)
        return 0;
    std::string records;
    if (const int error = ReadBlockRecords(file, *length, block, records)) {
        m_boxes.ErrorBox(platform::FileErrorMessage(error, path));
        return 0;
    }
    const uint64_t start = *length - block;
    platform::FileResult written = platform::WriteFileReplacing(m_tempNotesPath, records);
    if (!written.ok()) {
        m_boxes.ErrorBox(written.Message(m_tempNotesPath));
        return 0;
    }
    if (strip) {
        // Cutting the file after its audio needs no room; when it fails the caller
        // learns it, as the block is still there.
        if (int error = notesblock::Cut(file.Handle(), start)) {
            m_boxes.ErrorBox(platform::FileErrorMessage(error, path));
            return 0;
        }
        writable->Keep(); // recording goes on into the stripped file
    }
    return 1;
}

void CNotesFiles::ClearReadOnly(const std::string& path)
{
    if (!IsOnCDROM(path) && platform::FileExists(path))
        platform::SetReadOnlyMark(path, false);
}

void CNotesFiles::SetReadOnly(const std::string& path)
{
    if (EditionCode == EDITION_VANTREL) {
        std::string ext = GetFileExtension(m_host.CurrentFilePath());
        if (ext == ".wav" || ext == ".mp3")
            return;
    }
    if (platform::FileExists(path) && !platform::IsReadOnly(path))
        platform::SetReadOnlyMark(path, true);
}

int CNotesFiles::RemoveNotesFiles()
{
    const std::string current = m_host.CurrentFilePath();
    if (!NotesEnabled || current.empty())
        return 1;
    for (const char* ext : { ".bkm", ".bkc" }) {
        std::string path = PathWithExtension(current, ext);
        if (!platform::FileExists(path))
            continue;
        ClearReadOnly(path);
        if (!platform::MoveToTrash(path).ok()) {
            m_boxes.WarningBox(std::string("Failed to remove ") + (ext + 1) + " file!");
            return 0;
        }
    }
    return 1;
}

int CNotesFiles::WriteAgendaFile(const std::string& path, CBookmarks& list)
{
    if (!NotesEnabled)
        return 0;
    std::string bytes;
    try {
        bytes = StoreLists(list, nullptr);
    } catch (const CException&) {
        m_boxes.ErrorBox("Failed to write agenda file!");
        return 0;
    }
    platform::FileResult result = platform::WriteFileReplacing(path, bytes);
    if (result.stage == platform::FileResult::Create) {
        m_boxes.ErrorBox(result.DiskFull() ? "Error attempting to create agenda file -- disk full!"
                                           : "Error attempting to create agenda file!");
        return 0;
    }
    if (!result.ok()) {
        m_boxes.ErrorBox("Failed to write agenda file!");
        return 0;
    }
    return 1;
}

int CNotesFiles::ReadAgendaFile(const std::string& path, CBookmarks& list)
{
    if (!NotesEnabled)
        return 0;
    CFile file;
    if (!file.Open(CString(path), CFile::modeRead | CFile::shareDenyNone))
        return -1;
    list.ClearEntries();
    const bool read = LoadLists(file, list, nullptr);
    if (!read)
        m_boxes.ErrorBox("Failed to read agenda file!");
    list.m_modified = 1;
    return read ? 1 : 0;
}

std::string FindFirstNotesFile(const std::string& folder, const std::string& notesExtension)
{
    const std::string extension = EditionCode == EDITION_HALDEN ? std::string(".bkm") : notesExtension;
    std::string base = folder;
    if (base.empty() || base.back() != '/')
        base += '/';
    DIR* dir = ::opendir(base.c_str());
    if (!dir)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name.size() <= extension.size()
            || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        struct stat st {};
        if (::stat((base + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            found = base + name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}
