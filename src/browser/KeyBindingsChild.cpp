#include "browser/KeyBindingsChild.h"

#include <webkit2/webkit2.h>

namespace quorvel {

KeyBindingsChild::KeyBindingsChild(WebKitWebView* view) : view_(view) {
    // The view's only internal child while it is new; a container's ordinary children (an
    // inspector, a dialog) come later and are taken back by WebKit itself.
    gtk_container_forall(
        GTK_CONTAINER(view),
        [](GtkWidget* child, gpointer data) {
            auto** found = static_cast<GtkWidget**>(data);
            if (!*found && GTK_IS_TEXT_VIEW(child)) *found = child;
        },
        &child_);
    if (child_) g_object_add_weak_pointer(G_OBJECT(child_), reinterpret_cast<gpointer*>(&child_));
}

KeyBindingsChild::~KeyBindingsChild() {
    if (!child_) return;
    g_object_remove_weak_pointer(G_OBJECT(child_), reinterpret_cast<gpointer*>(&child_));
    // A WebKit that takes it back itself has done so by now.
    if (gtk_widget_get_parent(child_) == GTK_WIDGET(view_)) gtk_widget_unparent(child_);
}

}  // namespace quorvel
