#pragma once

// Walks a window's accessibility tree in-process, as a screen reader would see it through ATK
// (GTK makes the objects on demand; no accessibility bus is needed), and lists every control a
// user can focus or act on that has no name.
#include <gtkmm.h>

#include <string>
#include <vector>

namespace quorvel::test {

struct AccessibleReport {
    int controls = 0;                  // focusable or actionable objects seen
    std::vector<std::string> unnamed;  // those without a name: role, widget type and the path to them
};

namespace detail {

inline void WalkAccessible(AtkObject* object, const std::string& path, AccessibleReport& report, int depth) {
    if (depth > 60) return;
    AtkStateSet* states = atk_object_ref_state_set(object);
    const bool visible = atk_state_set_contains_state(states, ATK_STATE_VISIBLE);
    const bool focusable = atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE);
    g_object_unref(states);
    if (!visible) return;  // a hidden part is nobody's control

    GtkWidget* widget = GTK_IS_ACCESSIBLE(object) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) : nullptr;
    const std::string what = std::string(atk_role_get_name(atk_object_get_role(object))) + " " +
                             (widget ? G_OBJECT_TYPE_NAME(widget) : G_OBJECT_TYPE_NAME(object));
    const bool actionable = ATK_IS_ACTION(object) && atk_action_get_n_actions(ATK_ACTION(object)) > 0;
    // GTK lets a scrolled window take the focus, but the focus goes on to what it holds, which
    // carries the name.
    const bool passesFocusOn = atk_object_get_role(object) == ATK_ROLE_SCROLL_PANE;
    if ((focusable || actionable) && !passesFocusOn) {
        ++report.controls;
        const char* name = atk_object_get_name(object);
        if (!name || !*name) report.unnamed.push_back(path + what);
    }
    // The web view's content is the page's own, named by the page's author.
    if (widget && g_type_is_a(G_OBJECT_TYPE(widget), g_type_from_name("WebKitWebView"))) return;

    const int count = atk_object_get_n_accessible_children(object);
    for (int i = 0; i < count; ++i) {
        AtkObject* child = atk_object_ref_accessible_child(object, i);
        if (!child) continue;
        WalkAccessible(child, path + what + " > ", report, depth + 1);
        g_object_unref(child);
    }
}

}  // namespace detail

inline AccessibleReport WalkAccessibleTree(Gtk::Widget& root) {
    AccessibleReport report;
    detail::WalkAccessible(gtk_widget_get_accessible(root.gobj()), "", report, 0);
    return report;
}

}  // namespace quorvel::test
