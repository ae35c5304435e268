#pragma once

#include <glib-object.h>

#include <vector>

#include "common/GOwned.h"

// Handlers of GLib's signals that are member functions of their owner, for the C signals that
// have no C++ binding (WebKit's). Example, in a member of Page:
//     handlers_.Connect<&Page::OnLoadChanged>(view, "load-changed", this);
// with void Page::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event): the signal's own
// arguments, its instance first, without the user data.
namespace quorvel {

namespace detail {
template <auto Method>
struct SignalTrampoline;

template <typename Owner, typename Result, typename... Args, Result (Owner::*Method)(Args...)>
struct SignalTrampoline<Method> {
    using Object = Owner;
    static Result Call(Args... args, gpointer owner) { return (static_cast<Owner*>(owner)->*Method)(args...); }
};
}  // namespace detail

// The handlers an owner has connected, disconnected when it goes. It holds a reference to every
// object it has handlers on, so that each is disconnected from a live object, also one that was
// destroyed (a widget's destruction drops its handlers first; a disconnected one is left).
class SignalHandlers {
public:
    SignalHandlers() = default;
    ~SignalHandlers() { DisconnectAll(); }
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;

    template <auto Method>
    void Connect(gpointer instance, const char* signal, typename detail::SignalTrampoline<Method>::Object* owner) {
        Connect(instance, signal, G_CALLBACK(&detail::SignalTrampoline<Method>::Call), owner);
    }

    // A handler of C of its own (one that takes the user data last, as GLib calls it).
    void Connect(gpointer instance, const char* signal, GCallback callback, gpointer data) {
        const gulong id = g_signal_connect(instance, signal, callback, data);
        handlers_.push_back({Ref(G_OBJECT(instance)), id});
    }

    // Disconnects the handlers on instance, and lets go of it.
    void DisconnectFrom(gpointer instance) {
        std::erase_if(handlers_, [instance](Handler& handler) {
            if (handler.instance.get() != instance) return false;
            Disconnect(handler);
            return true;
        });
    }

    void DisconnectAll() {
        for (Handler& handler : handlers_) Disconnect(handler);
        handlers_.clear();
    }

private:
    struct Handler {
        GObjectRef<GObject> instance;
        gulong id;
    };
    static void Disconnect(Handler& handler) {
        if (g_signal_handler_is_connected(handler.instance.get(), handler.id))
            g_signal_handler_disconnect(handler.instance.get(), handler.id);
    }

    std::vector<Handler> handlers_;
};

}  // namespace quorvel
