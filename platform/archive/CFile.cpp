// CFile over open/read/write/lseek/fsync.
#include "platform/archive/CFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

CFile::~CFile()
{
    // Close can throw, and a throw from a destructor would end the program, so the descriptor is
    // released here with its error ignored.
    Abort();
}

void CFile::ThrowErrno(int osError) const
{
    CFileException::ThrowOsError(osError, m_path);
}

bool CFile::Open(const CString& path, UINT flags, CFileException* error)
{
    auto fail = [&](int osError) {
        if (error)
            *error = CFileException(CFileException::OsErrorToCause(osError), osError, path);
        return false;
    };
    // The earlier file is closed before the new one is tried, so a failed Open leaves the object
    // closed while m_path still holds the previous path.
    if (IsOpen())
        Abort();
    int oflags = O_CLOEXEC;
    // The low two bits choose the access, and the value 3 is refused. For example 0x1002 gives
    // O_RDWR here, then O_CREAT and O_TRUNC below.
    switch (flags & 0x3) {
    case modeRead:
        oflags |= O_RDONLY;
        break;
    case modeWrite:
        oflags |= O_WRONLY;
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        break;
    default:
        return fail(EINVAL);
    }
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    int fd;
    do {
        fd = ::open(path.GetString(), oflags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno);
    struct stat st;
    // A folder opens without error for reading, so its type has to be checked after the open.
    int osError = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (osError != 0) {
        ::close(fd);
        return fail(osError);
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void CFile::Close()
{
    if (!IsOpen())
        return;
    int fd = m_fd;
    // The descriptor is forgotten before the close, so a throw below cannot lead the destructor to
    // close the same number twice.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (IsOpen()) {
        ::close(m_fd);
        m_fd = -1;
    }
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (!IsOpen())
        ThrowErrno(EBADF);
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    // One read may return fewer bytes than asked, so the loop goes on until count is reached or a
    // read gives 0. With 6 bytes left and count 10, the reads give 6 and then 0, and the result is
    // 6.
    while (done < count) {
        ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (!IsOpen())
        ThrowErrno(EBADF);
    auto* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        // Without this throw, a write that accepts nothing would repeat forever.
        if (n == 0)
            ThrowErrno(ENOSPC);
        done += static_cast<UINT>(n);
    }
}

uint64_t CFile::Seek(int64_t offset, UINT from)
{
    if (!IsOpen())
        ThrowErrno(EBADF);
    // A value other than begin or current counts from the end.
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        throw CFileException(CFileException::badSeek, errno, m_path);
    return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetLength() const
{
    if (!IsOpen())
        ThrowErrno(EBADF);
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        ThrowErrno(errno);
    return static_cast<uint64_t>(st.st_size);
}

void CFile::SetLength(uint64_t length)
{
    if (!IsOpen())
        ThrowErrno(EBADF);
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        ThrowErrno(errno);
}

uint64_t CFile::GetPosition() const
{
    if (!IsOpen())
        ThrowErrno(EBADF);
    // Moving by 0 from the current position reports it without changing it.
    off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        throw CFileException(CFileException::badSeek, errno, m_path);
    return static_cast<uint64_t>(pos);
}

void CFile::Flush()
{
    if (!IsOpen())
        ThrowErrno(EBADF);
    // EINVAL means the descriptor is of a kind that cannot be synced, such as a pipe, and is not
    // treated as a failure.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        ThrowErrno(errno);
}
