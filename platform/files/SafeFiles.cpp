// Safe file operations on POSIX, the trash through Qt.
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

// Longest part of a file's name that goes into its temporary name ("." + part +
// ".XXXXXX" within the 255 bytes a name may have).
constexpr size_t kMaxTempStem = 200;

std::mutex faultLock;
std::optional<std::string> simulatedReadOnlyFolder;
std::optional<WriteFault> activeFault;
int64_t bytesSinceArmed = 0;

// How many of n bytes the simulated fault lets through (n when none is armed); sets
// *error when the write is to stop after them.
size_t AllowedBytes(size_t n, int* error)
{
    std::lock_guard<std::mutex> hold(faultLock);
    *error = 0;
    if (!activeFault || activeFault->failCreate || activeFault->failSeek)
        return n;
    int64_t left = activeFault->failAfterBytes - bytesSinceArmed;
    if (left >= static_cast<int64_t>(n)) {
        bytesSinceArmed += static_cast<int64_t>(n);
        return n;
    }
    *error = activeFault->error;
    size_t allowed = left > 0 ? static_cast<size_t>(left) : 0;
    if (activeFault->once)
        activeFault.reset();
    else
        bytesSinceArmed += static_cast<int64_t>(allowed);
    return allowed;
}

// The armed fault's error for an operation of one kind (a creation, a seek);
// 0 when no fault of that kind is armed.
int SimulatedError(bool WriteFault::*kind)
{
    std::lock_guard<std::mutex> hold(faultLock);
    if (!activeFault || !((*activeFault).*kind))
        return 0;
    int error = activeFault->error;
    if (activeFault->once)
        activeFault.reset();
    return error;
}

int SimulatedCreateError() { return SimulatedError(&WriteFault::failCreate); }

// Writes all bytes at the offset (or at the current position when offset < 0).
int WriteAll(int fd, std::string_view bytes, int64_t offset)
{
    int simulated = 0;
    size_t allowed = AllowedBytes(bytes.size(), &simulated);
    size_t done = 0;
    while (done < allowed) {
        ssize_t n = offset >= 0
            ? ::pwrite(fd, bytes.data() + done, allowed - done, offset + static_cast<int64_t>(done))
            : ::write(fd, bytes.data() + done, allowed - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return simulated;
}

std::string FolderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void SyncFolder(const std::string& path)
{
    int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// A new, empty file beside `path` (same folder, unique name, created exclusively).
int CreateBeside(const std::string& path, std::string* tempPath, int* error)
{
    if ((*error = SimulatedCreateError()) != 0)
        return -1;
    // The name is cut so that the hidden temporary name still fits where the file's
    // own name, up to the longest a folder allows, fits.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > kMaxTempStem)
        name.resize(kMaxTempStem);
    std::string pattern = FolderOf(path) + "/." + name + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    *tempPath = temp.data();
    return fd;
}

mode_t DefaultFileMode()
{
    // The mode a plain create would give: 0666 less the process's umask, read without
    // changing it (setting it to learn it would race with other threads creating files).
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// Copies up to `limit` bytes from one open file to another (to the end of the source
// when it is shorter); returns the error that stopped it, 0 when all went.
int CopyBytes(int in, int out, uint64_t limit)
{
    std::vector<char> buffer(1 << 16);
    while (limit > 0) {
        ssize_t n = ::read(in, buffer.data(), static_cast<size_t>(std::min<uint64_t>(buffer.size(), limit)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (int error = WriteAll(out, std::string_view(buffer.data(), static_cast<size_t>(n)), -1))
            return error;
        limit -= static_cast<uint64_t>(n);
    }
    return 0;
}

// Copies a whole regular file of `size` bytes in the kernel (copy_file_range:
// no trip through this process's memory), through the simulated fault like
// every write; what the file grew by since, and every file the kernel cannot
// copy this way, goes through CopyBytes.
int CopyFileContent(int in, int out, uint64_t size)
{
    constexpr uint64_t kChunk = uint64_t(8) << 20;
    uint64_t copied = 0;
    while (copied < size) {
        int simulated = 0;
        const size_t allowed = AllowedBytes(static_cast<size_t>(std::min(kChunk, size - copied)), &simulated);
        size_t done = 0;
        while (done < allowed) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, allowed - done, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && copied == 0 && done == 0
                && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
                return simulated ? simulated : CopyBytes(in, out, UINT64_MAX);
            if (n < 0)
                return errno;
            if (n == 0)
                return simulated; // the file is shorter than it was
            done += static_cast<size_t>(n);
        }
        if (simulated)
            return simulated;
        copied += allowed;
    }
    return CopyBytes(in, out, UINT64_MAX);
}

// Writes a new file beside `path` through `content` (which answers an error number or
// 0), gives it the mode, flushes it and renames it over.
FileResult WriteBesideAndRename(const std::string& path, mode_t mode, const std::function<int(int)>& content)
{
    std::string temp;
    int error = 0;
    int fd = CreateBeside(path, &temp, &error);
    if (fd < 0)
        return { FileResult::Create, error };
    error = content(fd);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error == 0 && ::fchmod(fd, mode) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return { FileResult::Write, error };
    }
    SyncFolder(path);
    return {};
}

FileResult WriteBesideAndRename(const std::string& path, std::string_view bytes, mode_t mode)
{
    return WriteBesideAndRename(path, mode, [&](int fd) { return WriteAll(fd, bytes, -1); });
}

} // namespace

int CreateFileBeside(const std::string& path, std::string* tempPath, int* error)
{
    int fd = CreateBeside(path, tempPath, error);
    if (fd >= 0 && ::fchmod(fd, DefaultFileMode()) != 0) {
        *error = errno;
        ::close(fd);
        ::unlink(tempPath->c_str());
        return -1;
    }
    return fd;
}

bool FileResult::DiskFull() const
{
    return error == ENOSPC || error == EDQUOT;
}

std::string FileResult::Message(const std::string& path) const
{
    return FileErrorMessage(error, path);
}

std::string FileErrorMessage(int error, const std::string& path)
{
    std::string text = path + ": " + std::strerror(error) + ".";
    if (text.size() > 1024)
        text.resize(1024);
    return text;
}

FileResult WriteFileReplacing(const std::string& path, std::string_view bytes)
{
    struct stat st { };
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && (st.st_mode & 0222) == 0)
        return { FileResult::Create, EACCES }; // the read-only mark protects it
    return WriteBesideAndRename(path, bytes, exists ? (st.st_mode & 07777) : DefaultFileMode());
}

FileResult RewriteFileEnd(const std::string& path, uint64_t keep, std::string_view end)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return { FileResult::Open, errno };
    if ((st.st_mode & 0222) == 0)
        return { FileResult::Create, EACCES };
    if (keep > static_cast<uint64_t>(st.st_size))
        return { FileResult::Open, EINVAL };
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return { FileResult::Open, errno };
    FileResult result = WriteBesideAndRename(path, st.st_mode & 07777, [&](int fd) {
        int error = CopyBytes(in, fd, keep);
        return error ? error : WriteAll(fd, end, -1);
    });
    ::close(in);
    return result;
}

FileResult CopyFileReplacing(const std::string& from, const std::string& to)
{
    int error = 0;
    auto bytes = ReadWholeFile(from, &error);
    if (!bytes)
        return { FileResult::Open, error };
    if (IsReadOnly(to))
        return { FileResult::Create, EACCES };
    struct stat st { };
    mode_t mode = ::stat(from.c_str(), &st) == 0 ? (st.st_mode & 0777) | S_IWUSR : DefaultFileMode();
    return WriteBesideAndRename(
        to, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), mode);
}

FileResult CopyFileKeeping(const std::string& from, const std::string& to, bool keepTimes)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return { FileResult::Open, errno };
    struct stat st { };
    if (::fstat(in, &st) != 0) {
        const int error = errno;
        ::close(in);
        return { FileResult::Open, error };
    }
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    FileResult result = WriteBesideAndRename(to, st.st_mode & 0777, [&](int fd) {
        int error = S_ISREG(st.st_mode) ? CopyFileContent(in, fd, static_cast<uint64_t>(st.st_size))
                                        : CopyBytes(in, fd, UINT64_MAX);
        if (error == 0 && keepTimes) {
            const struct timespec times[2] = { st.st_atim, st.st_mtim };
            if (::futimens(fd, times) != 0)
                error = errno;
        }
        return error;
    });
    ::close(in);
    return result;
}

FileResult MoveFileNoReplace(const std::string& from, const std::string& to)
{
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u /* no replace */) == 0)
        return {};
    int error = errno;
    if (error != EINVAL && error != ENOSYS && error != EXDEV)
        return { FileResult::Write, error };
#else
    int error = EXDEV;
#endif
    if (error != EXDEV) {
        // The file system cannot rename without replacing: a hard link fails on an
        // existing target, then the old name goes.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return {};
        }
        error = errno;
        if (error != EXDEV && error != EPERM)
            return { FileResult::Write, error };
    }
    // Another file system: copy to a new file that must not exist yet, flush, then remove.
    struct stat st { };
    if (::stat(from.c_str(), &st) != 0)
        return { FileResult::Open, errno };
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return { FileResult::Open, errno };
    if ((error = SimulatedCreateError()) != 0) {
        ::close(in);
        return { FileResult::Create, error };
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        error = errno;
        ::close(in);
        return { FileResult::Create, error };
    }
    error = CopyBytes(in, out, UINT64_MAX);
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0) {
        ::unlink(to.c_str());
        return { FileResult::Write, error };
    }
    ::unlink(from.c_str());
    return {};
}

FileResult MoveToTrash(const std::string& path)
{
    if (!FileExists(path))
        return { FileResult::Open, ENOENT };
    // The user's trash lives in the data folder; without that folder Qt puts
    // the "trashed" file into a "files" folder of the working directory, that
    // is, beside the recordings.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        QDir().mkpath(data);
    if (!QFile::moveToTrash(QString::fromStdString(path)))
        return { FileResult::Write, EIO };
    return {};
}

bool FileExists(const std::string& path)
{
    struct stat st { };
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool CanOpenForRead(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::optional<uint64_t> FileLength(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, int* error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 14];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

bool IsReadOnly(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool SetReadOnlyMark(const std::string& path, bool readOnly)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = readOnly ? (mode & ~0222) : (mode | S_IWUSR);
    return wanted == mode || ::chmod(path.c_str(), wanted) == 0;
}

bool IsOnReadOnlyMedium(const std::string& path)
{
    {
        std::lock_guard<std::mutex> hold(faultLock);
        if (simulatedReadOnlyFolder && path.rfind(*simulatedReadOnlyFolder, 0) == 0)
            return true;
    }
    struct statvfs vfs { };
    if (::statvfs(path.c_str(), &vfs) != 0 && ::statvfs(FolderOf(path).c_str(), &vfs) != 0)
        return false;
    return (vfs.f_flag & ST_RDONLY) != 0;
}

File::~File()
{
    Close();
}

FileResult File::Open(const std::string& path, Mode mode)
{
    Close();
    m_fd = ::open(path.c_str(), (mode == ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (m_fd < 0)
        return { FileResult::Open, errno };
    return {};
}

std::optional<uint64_t> File::Length() const
{
    struct stat st { };
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

bool ReadAllAt(int fd, uint64_t offset, void* buffer, size_t n)
{
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd, static_cast<char*>(buffer) + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

int WriteAllAt(int fd, uint64_t offset, std::string_view bytes)
{
    return WriteAll(fd, bytes, static_cast<int64_t>(offset));
}

bool File::ReadAt(uint64_t offset, void* buffer, size_t n) const
{
    return ReadAllAt(m_fd, offset, buffer, n);
}

FileResult File::WriteAt(uint64_t offset, std::string_view bytes)
{
    int error = WriteAllAt(m_fd, offset, bytes);
    return error ? FileResult { FileResult::Write, error } : FileResult {};
}

FileResult File::SetLength(uint64_t length)
{
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        return { FileResult::Write, errno };
    return {};
}

FileResult File::Sync()
{
    if (::fsync(m_fd) != 0)
        return { FileResult::Write, errno };
    return {};
}

void File::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void SimulateWriteFault(std::optional<WriteFault> fault)
{
    std::lock_guard<std::mutex> hold(faultLock);
    activeFault = fault;
    bytesSinceArmed = 0;
}

int SimulatedSeekError() { return SimulatedError(&WriteFault::failSeek); }

void SimulateReadOnlyMedium(std::optional<std::string> folder)
{
    std::lock_guard<std::mutex> hold(faultLock);
    simulatedReadOnlyFolder = std::move(folder);
}

} // namespace platform
