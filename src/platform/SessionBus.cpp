#include "platform/SessionBus.h"

#include <glib.h>

namespace quorvel {

std::string DoWithoutSessionBus() {
    const char* given = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string address = given ? given : "";
    // An address no client can use: unlike an empty one, it does not send GLib off to start a
    // bus of its own, and the web engine makes no place for it in its sandbox.
    g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", TRUE);
    return address;
}

}  // namespace quorvel
