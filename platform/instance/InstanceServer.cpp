// Serving the requests of later starts on the instance socket.
#include "platform/instance/InstanceServer.h"

#include "platform/instance/PeerCredentials.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace instance {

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
    const QString path = QString::fromStdString(m_location.SocketPath());
    // A socket file left by an instance that ended; the caller holds the lock,
    // so no live instance listens on it.
    QLocalServer::removeServer(path);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        *error = m_server->errorString().toStdString();
        m_server.reset();
        return false;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] { Accept(); });
    return true;
}

void InstanceServer::Close()
{
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
}

void InstanceServer::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!PeerIsSameUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }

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
            QTimer::singleShot(0, m_server.get(), [this, request] {
                if (m_handler)
                    m_handler(request);
            });
        });
    }
}

} // namespace instance
