// Choosing between the session bus and none at all.
#include "platform/sys/SessionBus.h"

#include <QString>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

bool SessionBusConfigured()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    // As the D-Bus library itself takes it: the socket itself, not a link to
    // one, and the user's own; anything else would send it to start a bus.
    struct stat st {};
    return ::lstat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)
        && st.st_uid == ::getuid();
}

QDBusConnection SessionBus()
{
    if (SessionBusConfigured())
        return QDBusConnection::sessionBus();
    // A name no connection was ever made under: never connected.
    return QDBusConnection(QStringLiteral("tamberlyn-no-session-bus"));
}

} // namespace sys
