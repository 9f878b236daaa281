// Forwarding a later start's request to the running instance.
#include "platform/instance/InstanceClient.h"

#include "platform/instance/InstanceLock.h"
#include "platform/instance/PeerCredentials.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

namespace instance {

namespace {

// Connects to the running instance's socket, checks which user owns the other end, sends the
// encoded request and waits for a one-byte answer. One deadline covers the whole exchange: each
// wait gets only the time left, held at zero or above because Qt's socket waits take -1 as no
// limit.
int Remaining(const QDeadlineTimer& deadline)
{
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

ForwardResult ForwardToRunningInstance(const InstanceLocation& location, const InstanceRequest& request,
                                       int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QString path = QString::fromStdString(location.SocketPath());
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(Remaining(deadline)))
            break;
        socket.abort();
        // A refused connection alone does not show that no instance runs, as one starting up takes
        // the lock before it listens. Only a free lock ends the retries early.
        if (!LockHeldByAnother(location.LockPath()))
            return ForwardResult::NoInstance;
        if (deadline.hasExpired())
            return ForwardResult::Failed;
        QThread::msleep(std::min(20, Remaining(deadline)));
    }

    // Checked before the write, so no byte of the request reaches another user's process.
    if (!PeerIsSameUser(int(socket.socketDescriptor())))
        return ForwardResult::Failed;
    const QByteArray bytes = EncodeRequest(request);
    if (bytes.isEmpty())
        return ForwardResult::Failed;

    socket.write(bytes);
    // One wait may cover only part of the data, hence the loop until the buffer is empty.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(Remaining(deadline)))
            return ForwardResult::Failed;
    }
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(Remaining(deadline)))
            return ForwardResult::Failed;
    }
    char answer = 0;
    if (socket.read(&answer, 1) != 1 || answer != kAcknowledge)
        return ForwardResult::Failed;
    socket.disconnectFromServer();
    return ForwardResult::Delivered;
}

} // namespace instance
