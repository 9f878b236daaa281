// The live notes file reader.
#include "notes/files/LiveNotesFile.h"

#include "notes/bookmarks/Bookmarks.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/MemoryFile.h"
#include "platform/files/SafeFiles.h"

#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace livenotes {

namespace {

class Descriptor {
public:
    // A failed open leaves -1 in m_fd, which Stamp and the destructor both test for.
    explicit Descriptor(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time, perhaps after its number had been
    // reused.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }

    std::optional<FileStamp> Stamp() const
    {
        struct stat st {};
        // A directory can also be opened read-only, so the type is checked and only a regular file
        // gets a stamp.
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        FileStamp stamp;
        stamp.size = static_cast<uint64_t>(st.st_size);
        // Seconds and nanoseconds join into one count: 2 s and 5 ns give 2000000005.
        stamp.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.inode = static_cast<uint64_t>(st.st_ino);
        stamp.device = static_cast<uint64_t>(st.st_dev);
        return stamp;
    }

private:
    int m_fd;
};

} // namespace

std::optional<FileStamp> StampOf(const std::string& path)
{
    Descriptor file(path);
    return file.Stamp();
}

ReadResult ReadLists(const std::string& path, CBookmarks& notes, CBookmarks& agenda)
{
    ReadResult result;
    Descriptor file(path);
    const auto stamp = file.Stamp();
    if (!stamp)
        return result;
    result.stamp = *stamp;
    // The file is open from here on, so every early return reports Incomplete together with the
    // stamp.
    result.status = ReadResult::Incomplete;
    std::string bytes(static_cast<size_t>(stamp->size), '\0');
    if (!bytes.empty() && !platform::ReadAllAt(file.fd(), 0, bytes.data(), bytes.size()))
        return result;
    notes.ClearEntries();
    agenda.ClearEntries();
    try {
        CMemoryFile memory(std::move(bytes));
        CArchive ar(&memory, CArchive::load);
        // The records follow each other with no length between them, so they must be read in the
        // order StoreLists writes them.
        notes.Serialize(ar);
        agenda.Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        // A failed Serialize keeps the notes it had read, so both lists are cleared again, even
        // when only the agenda was damaged.
        notes.ClearEntries();
        agenda.ClearEntries();
        return result;
    } catch (const std::exception&) {
        notes.ClearEntries();
        agenda.ClearEntries();
        return result;
    }
    result.status = ReadResult::Read;
    return result;
}

} // namespace livenotes
