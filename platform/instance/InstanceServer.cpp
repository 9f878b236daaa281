// Serving the requests of later starts on the instance socket.
#include "platform/instance/InstanceServer.h"

#include "platform/instance/PeerCredentials.h"

#include <QLocalSocket>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace instance {

namespace {
// Connections taken off the queue per wake-up; the rest wait for the next one.
constexpr int kAcceptsPerWake = 64;
// Out of descriptors with none in reserve: listening pauses this long.
constexpr int kPauseWhenOutOfDescriptorsMs = 100;
constexpr int kBacklog = 64;

int OpenReserve() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }
} // namespace

InstanceServer::InstanceServer(InstanceLocation location, Handler handler)
    : m_location(std::move(location))
    , m_handler(std::move(handler))
{
}

InstanceServer::~InstanceServer()
{
    Close();
}

bool InstanceServer::Listen(std::string* error)
{
    Close();
    const std::string path = m_location.SocketPath();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        *error = "the socket path is too long: " + path;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // A socket file left by an instance that ended; the caller holds the lock,
    // so no live instance listens on it.
    ::unlink(path.c_str());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        *error = std::string("cannot make the socket: ") + std::strerror(errno);
        return false;
    }
    // The folder is private to the user; the socket is too.
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(descriptor, kBacklog) != 0) {
        *error = "cannot listen on " + path + ": " + std::strerror(errno);
        ::close(descriptor);
        ::unlink(path.c_str());
        return false;
    }
    m_listening = descriptor;
    m_reserve = OpenReserve();
    m_connections = std::make_unique<QObject>();
    m_notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_connections.get(), [this] { Accept(); });
    return true;
}

void InstanceServer::Close()
{
    m_notifier.reset();
    m_connections.reset();
    m_open = 0;
    if (m_listening >= 0) {
        ::close(m_listening);
        m_listening = -1;
        ::unlink(m_location.SocketPath().c_str());
    }
    if (m_reserve >= 0) {
        ::close(m_reserve);
        m_reserve = -1;
    }
}

InstanceServer::DropResult InstanceServer::DropWaitingConnection()
{
    if (m_reserve >= 0) {
        ::close(m_reserve);
        m_reserve = -1;
    }
    const int descriptor = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
    const int error = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    m_reserve = OpenReserve();
    if (descriptor >= 0)
        return DropResult::Dropped;
    return error == EMFILE || error == ENFILE ? DropResult::NoRoom : DropResult::NoneWaiting;
}

void InstanceServer::Accept()
{
    for (int i = 0; i < kAcceptsPerWake; ++i) {
        const int descriptor = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED)
                continue;
            if (error != EMFILE && error != ENFILE)
                return; // nothing waiting, or that one connection failed: listening goes on
            // The descriptors may run out with nothing waiting at all.
            const DropResult dropped = DropWaitingConnection();
            if (dropped == DropResult::Dropped)
                continue;
            if (dropped == DropResult::NoneWaiting)
                return;
            // Nothing could be taken: listening pauses a moment rather than
            // waking again at once, and goes on after.
            m_notifier->setEnabled(false);
            QTimer::singleShot(kPauseWhenOutOfDescriptorsMs, m_connections.get(), [this] { m_notifier->setEnabled(true); });
            return;
        }
        if (m_open >= kMaxOpenConnections || !PeerIsSameUser(descriptor)) {
            ::close(descriptor);
            continue;
        }
        Serve(descriptor);
    }
}

void InstanceServer::Serve(int descriptor)
{
    auto* socket = new QLocalSocket(m_connections.get());
    if (!socket->setSocketDescriptor(descriptor, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    ++m_open;
    QObject::connect(socket, &QObject::destroyed, m_connections.get(), [this] { --m_open; });

    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    timer->start(m_timeoutMs);

    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, timer, buffer] {
        // One byte more than a request may take shows a sender that says too much.
        const qint64 room = qint64(kMaxEncodedBytes) + 1 - buffer->size();
        buffer->append(socket->read(room));
        InstanceRequest request;
        const DecodeStatus status = DecodeRequest(*buffer, &request);
        if (status == DecodeStatus::Incomplete)
            return;
        if (status == DecodeStatus::Invalid) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        // Done reading: the connection is neither read again nor timed out.
        QObject::disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);
        timer->stop();

        // The request is read whole: acknowledged now, then handled from
        // the loop. A handler may take long (a new recording on a slow
        // disk) or open a modal box; the later start has what it needs to
        // know and ends at once, as it waits only a short time.
        socket->write(&kAcknowledge, 1);
        socket->flush();
        socket->disconnectFromServer();
        QTimer::singleShot(0, m_connections.get(), [this, request] {
            if (m_handler)
                m_handler(request);
        });
    });
}

} // namespace instance
