#include "platform/SessionBus.h"

#include <gio/gio.h>
#include <glib.h>

#include <memory>

namespace quorvel {
namespace {

// Outlives an abandoned wait: the engine's answer may still come after the deadline.
struct PendingConnection {
    bool done = false;
    GDBusConnection* connection = nullptr;
    GError* error = nullptr;
    GCancellable* cancellable = g_cancellable_new();
    ~PendingConnection() {
        if (connection) g_object_unref(connection);
        if (error) g_error_free(error);
        g_object_unref(cancellable);
    }
};

void Connected(GObject*, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<std::shared_ptr<PendingConnection>*>(data);
    (*pending)->connection = g_dbus_connection_new_for_address_finish(result, &(*pending)->error);
    (*pending)->done = true;
    delete pending;
}

}  // namespace

SessionBusAnswer AskSessionBus(std::chrono::milliseconds deadline, const std::function<bool()>& stop) {
    SessionBusAnswer answer;
    g_autoptr(GError) error = nullptr;
    g_autofree gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) {
        answer.reason = error ? error->message : "";
        return answer;
    }
    answer.address = address;

    auto pending = std::make_shared<PendingConnection>();
    g_dbus_connection_new_for_address(address,
                                      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                      nullptr, pending->cancellable, Connected,
                                      new std::shared_ptr<PendingConnection>(pending));
    bool late = false;
    const guint timer = g_timeout_add(
        static_cast<guint>(deadline.count()),
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &late);
    while (!pending->done && !late && !stop()) g_main_context_iteration(nullptr, TRUE);
    if (!late) g_source_remove(timer);

    if (!pending->done) {
        // Given up: the handshake is called off; its end, whenever it comes, finds nobody waiting.
        g_cancellable_cancel(pending->cancellable);
        answer.state = late ? SessionBusAnswer::State::Silent : SessionBusAnswer::State::Stopped;
        return answer;
    }
    if (!pending->connection) {
        answer.reason = pending->error ? pending->error->message : "";
        return answer;
    }
    answer.state = SessionBusAnswer::State::Answered;
    // Found by the rules of GIO (the environment, the user's runtime folder): the program's own
    // connection, made next, goes to this same bus and finds it without looking again.
    g_setenv("DBUS_SESSION_BUS_ADDRESS", address, TRUE);
    g_dbus_connection_close(pending->connection, nullptr, nullptr, nullptr);
    return answer;
}

std::string DoWithoutSessionBus() {
    const char* given = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string address = given ? given : "";
    // An address no client can use: unlike an empty one, it does not send GLib off to start a
    // bus of its own, and the web engine makes no place for it in its sandbox.
    g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", TRUE);
    return address;
}

}  // namespace quorvel
