// A private D-Bus daemon for a test, and fakes of the two desktop services the
// program talks to on it: logind's Manager (inhibitors as pipes) and the
// freedesktop screen saver (inhibit cookies).
#pragma once

#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QProcess>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// A private session bus for the test, ended with it.
class PrivateBus {
public:
    PrivateBus()
    {
        const std::string config = tmp.file("bus.conf");
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:dir="
                              << tmp.path().string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        daemon.start("dbus-daemon", {"--nofork", "--print-address=1", "--config-file=" + QString::fromStdString(config)});
        if (daemon.waitForStarted() && daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(daemon.readLine().trimmed());
    }
    ~PrivateBus()
    {
        daemon.kill();
        daemon.waitForFinished();
    }

    QDBusConnection Connect(const QString& name) const
    {
        QDBusConnection::disconnectFromBus(name);
        return QDBusConnection::connectToBus(address, name);
    }

    testsupport::TempDir tmp;
    QProcess daemon;
    QString address;
};

// logind's Manager as far as the program uses it: Inhibit hands out the write
// end of a pipe; the inhibitor is released when every copy of it is closed,
// which the test sees as the end of the pipe's read end.
class FakeLogind : public QDBusVirtualObject {
public:
    struct Lock {
        QString what, who, why, mode;
        int readEnd = -1;
    };

    ~FakeLogind() override
    {
        for (Lock& lock : locks)
            ::close(lock.readEnd);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != "Inhibit" || message.arguments().size() != 4)
            return false;
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        const QList<QVariant> args = message.arguments();
        {
            std::lock_guard<std::mutex> guard(mutex);
            locks.push_back({args[0].toString(), args[1].toString(), args[2].toString(), args[3].toString(), fds[0]});
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]))));
        ::close(fds[1]); // the reply carried its own copy
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    // Inhibitors of that mode still held.
    int Held(const QString& mode)
    {
        std::lock_guard<std::mutex> guard(mutex);
        int held = 0;
        for (const Lock& lock : locks) {
            pollfd p{lock.readEnd, POLLIN, 0};
            const bool released = ::poll(&p, 1, 0) == 1; // nobody writes: readable only at its end
            if (lock.mode == mode && !released)
                ++held;
        }
        return held;
    }
    int Taken(const QString& mode)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return int(std::count_if(locks.begin(), locks.end(), [&](const Lock& l) { return l.mode == mode; }));
    }

    std::mutex mutex;
    std::vector<Lock> locks;
};

class FakeScreenSaverService : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (message.member() == "Inhibit") {
            const uint32_t cookie = next++;
            inhibits[cookie] = message.arguments().value(0).toString();
            connection.send(message.createReply(QVariant::fromValue(cookie)));
            return true;
        }
        if (message.member() == "UnInhibit") {
            inhibits.erase(message.arguments().value(0).toUInt());
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    size_t Inhibits()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return inhibits.size();
    }
    uint32_t Asked()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return next - 7;
    }
    QString FirstApplication()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return inhibits.empty() ? QString() : inhibits.begin()->second;
    }

    std::mutex mutex;
    std::map<uint32_t, QString> inhibits;
    uint32_t next = 7;
};

} // namespace testsupport
