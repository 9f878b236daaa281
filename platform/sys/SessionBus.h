// The user's session bus, only when the session says where it is: without one
// the D-Bus library would try to start a bus of its own (a daemon that outlives
// the program), so the program then works without any.
#pragma once

#include <QDBusConnection>

namespace sys {

// True when DBUS_SESSION_BUS_ADDRESS is set, or $XDG_RUNTIME_DIR/bus is the
// user's own socket.
bool SessionBusConfigured();
// The session bus when one is configured, else a connection that is not
// connected: every call on it does nothing and reports no error to the user.
QDBusConnection SessionBus();

} // namespace sys
