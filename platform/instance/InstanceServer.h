// The running instance's end of the instance socket: it takes the requests of
// later starts and hands them to the program on the UI thread.
#pragma once

#include "platform/instance/InstanceLocation.h"
#include "platform/instance/InstanceRequest.h"

#include <functional>
#include <memory>
#include <string>

class QObject;
class QSocketNotifier;

namespace instance {

// Listens on the location's socket once the caller holds the location's
// InstanceLock (so that removing a socket left by an ended instance can never
// take the place of a live one). Lives on the UI thread and needs its Qt event
// loop; requests arrive while it runs, inside modal loops too.
//
// For each connection:
// - at most kMaxOpenConnections are served at a time: one beyond them is
//   closed at once, unread, so that a flood of connections holds few of the
//   program's descriptors; when the descriptors run out all the same, the
//   connection waiting is taken and closed, and the server goes on listening;
// - the peer must run as the same user (checked before anything is read);
//   other connections are closed and never reach the handler;
// - at most one request is read, bounded by kMaxEncodedBytes, and the whole
//   exchange must finish within the time-out (2 s), else the connection is
//   dropped with nothing delivered;
// - a request read whole is acknowledged at once and then posted to the
//   handler: the second start knows it was taken and does not wait for it to
//   run (a handler may take long or open a modal box).
class InstanceServer {
public:
    using Handler = std::function<void(const InstanceRequest&)>;

    InstanceServer(InstanceLocation location, Handler handler);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Starts listening; false with *error set when the socket cannot be made.
    bool Listen(std::string* error);
    void Close();

    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }

    static constexpr int kMaxOpenConnections = 16;

private:
    void Accept();
    // Takes the next waiting connection off the queue and closes it, with the
    // descriptor kept in reserve for this.
    enum class DropResult { Dropped, NoneWaiting, NoRoom };
    DropResult DropWaitingConnection();
    void Serve(int descriptor);

    InstanceLocation m_location;
    Handler m_handler;
    int m_listening = -1;
    int m_reserve = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Parent of the connections being served and of the posted requests: they
    // go when the server closes.
    std::unique_ptr<QObject> m_connections;
    int m_open = 0;
    int m_timeoutMs = 2000;
};

} // namespace instance
