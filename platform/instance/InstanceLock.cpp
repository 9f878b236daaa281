// The running instance's lock file.
#include "platform/instance/InstanceLock.h"

#include <QLockFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace instance {

InstanceLock::InstanceLock(std::string lockPath)
    : m_path(std::move(lockPath))
{
}

InstanceLock::~InstanceLock()
{
    Release();
}

bool InstanceLock::TryTake()
{
    if (m_taken)
        return true;
    m_lock = std::make_unique<QLockFile>(QString::fromStdString(m_path));
    // A lock is stale only when its process has ended, however old it is: the
    // running instance keeps it for as long as it runs.
    m_lock->setStaleLockTime(0);
    m_taken = m_lock->tryLock(0);
    if (!m_taken)
        m_lock.reset();
    return m_taken;
}

void InstanceLock::Release()
{
    if (m_taken)
        m_lock->unlock();
    m_lock.reset();
    m_taken = false;
}

bool LockHeldByAnother(const std::string& lockPath)
{
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The holder keeps an exclusive lock on the file's descriptor, which ends
    // with its process; a lock file nobody has locked is left over.
    const int locked = ::flock(fd, LOCK_SH | LOCK_NB);
    const int lockErrno = errno;
    ::close(fd);
    if (locked == 0)
        return false;

    qint64 pid = 0;
    QString host;
    QString app;
    QLockFile probe(QString::fromStdString(lockPath));
    if (!probe.getLockInfo(&pid, &host, &app))
        return lockErrno == EWOULDBLOCK;
    if (pid == ::getpid())
        return false;
    if (lockErrno == EWOULDBLOCK)
        return true;
    // No file locks here (a file system without them): ask whether the
    // holder's process still runs.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace instance
