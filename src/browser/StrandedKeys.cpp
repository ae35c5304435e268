#include "browser/StrandedKeys.h"

#include <webkit2/webkit2.h>

#include <algorithm>

namespace quorvel {
namespace {
// The page answers within a moment; more keys than this are never awaited at once.
constexpr std::size_t kAwaitedKeys = 16;
}  // namespace

StrandedKeys::StrandedKeys(WebKitWebView* view) : view_(view) {
    // Before WebKit's own handling, which asks the page or passes the key on.
    handler_ = g_signal_connect(view, "key-press-event", G_CALLBACK(&StrandedKeys::ViewKeyPress), this);
}

StrandedKeys::~StrandedKeys() {
    if (g_signal_handler_is_connected(view_, handler_)) g_signal_handler_disconnect(view_, handler_);
}

bool StrandedKeys::Same(const Key& key, const GdkEventKey* event) {
    return key.time == event->time && key.keyval == event->keyval && key.keycode == event->hardware_keycode;
}

gboolean StrandedKeys::ViewKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<StrandedKeys*>(data);
    // Only a key with the time it was pressed can be told again; a made-up one has none.
    if (event->time == GDK_CURRENT_TIME) return FALSE;
    auto& asked = self->asked_;
    const auto again = std::find_if(asked.begin(), asked.end(), [event](const Key& key) { return Same(key, event); });
    if (again != asked.end()) {
        // Handed back by WebKit: the view passes it on now.
        asked.erase(again);
    } else {
        asked.push_back({event->time, event->keyval, event->hardware_keycode});
        if (asked.size() > kAwaitedKeys) asked.pop_front();
    }
    return FALSE;
}

bool StrandedKeys::HandBack(GdkEventKey* event) {
    if (event->time == GDK_CURRENT_TIME || asked_.empty()) return false;
    GtkWidget* view = GTK_WIDGET(view_);
    GtkWidget* toplevel = gtk_widget_get_toplevel(view);
    // Still in the view, the key reaches it by the window's own handling.
    if (GTK_IS_WINDOW(toplevel) && gtk_window_get_focus(GTK_WINDOW(toplevel)) == view) return false;
    if (std::none_of(asked_.begin(), asked_.end(), [event](const Key& key) { return Same(key, event); })) return false;
    gtk_widget_event(view, reinterpret_cast<GdkEvent*>(event));
    return true;
}

}  // namespace quorvel
