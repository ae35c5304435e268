#pragma once

// Walks a window's accessibility tree in-process, as a screen reader would see it through ATK
// (GTK makes the objects on demand; no accessibility bus is needed), and lists what a reader
// would stumble on: a control a user can focus or act on that has no name, a control that looks
// pressable but offers no action, a name that two controls of the window share, a pane without
// a name.
#include <gtkmm.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::test {

struct AccessibleReport {
    int controls = 0;                        // focusable or actionable objects seen
    std::vector<std::string> unnamed;        // those without a name, and unnamed panes: role, type, path
    std::vector<std::string> withoutAction;  // pressable by their role, with no action to press them
    std::vector<std::string> duplicates;     // "name: first path | second path" for each role and name met twice
};

namespace detail {

// Roles a reader offers to press, open or follow: each needs an action that does it.
inline bool PressableRole(AtkRole role) {
    switch (role) {
        case ATK_ROLE_PUSH_BUTTON:
        case ATK_ROLE_TOGGLE_BUTTON:
        case ATK_ROLE_RADIO_BUTTON:
        case ATK_ROLE_CHECK_BOX:
        case ATK_ROLE_LINK:
        case ATK_ROLE_COMBO_BOX: return true;
        default: return false;
    }
}

struct Walk {
    AccessibleReport& report;
    // A control's role and name, and the path to the first one. A menu item and a button of one
    // command may share a name: a reader tells them apart by their roles.
    std::map<std::pair<AtkRole, std::string>, std::string> named;

    void Visit(AtkObject* object, const std::string& path, int depth) {
        if (depth > 60) return;
        AtkStateSet* states = atk_object_ref_state_set(object);
        const bool visible = atk_state_set_contains_state(states, ATK_STATE_VISIBLE);
        const bool focusable = atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE);
        g_object_unref(states);
        if (!visible) return;  // a hidden part is nobody's control

        GtkWidget* widget = GTK_IS_ACCESSIBLE(object) ? gtk_accessible_get_widget(GTK_ACCESSIBLE(object)) : nullptr;
        const AtkRole role = atk_object_get_role(object);
        const std::string what = std::string(atk_role_get_name(role)) + " " +
                                 (widget ? G_OBJECT_TYPE_NAME(widget) : G_OBJECT_TYPE_NAME(object));
        const bool actionable = ATK_IS_ACTION(object) && atk_action_get_n_actions(ATK_ACTION(object)) > 0;
        const char* name = atk_object_get_name(object);
        const bool hasName = name && *name;
        if (focusable || actionable) {
            ++report.controls;
            if (!hasName) report.unnamed.push_back(path + what);
            if (hasName) {
                auto [first, added] = named.emplace(std::pair{role, std::string(name)}, path + what);
                if (!added) report.duplicates.push_back(std::string(name) + ": " + first->second + " | " + path + what);
            }
        } else if (role == ATK_ROLE_SCROLL_PANE && !hasName) {
            report.unnamed.push_back(path + what);
        }
        if (PressableRole(role) && !actionable) report.withoutAction.push_back(path + what);
        // The web view's content is the page's own, named by the page's author.
        if (widget && g_type_is_a(G_OBJECT_TYPE(widget), g_type_from_name("WebKitWebView"))) return;

        const int count = atk_object_get_n_accessible_children(object);
        for (int i = 0; i < count; ++i) {
            AtkObject* child = atk_object_ref_accessible_child(object, i);
            if (!child) continue;
            Visit(child, path + what + " > ", depth + 1);
            g_object_unref(child);
        }
    }
};

}  // namespace detail

inline AccessibleReport WalkAccessibleTree(Gtk::Widget& root) {
    AccessibleReport report;
    detail::Walk walk{report, {}};
    walk.Visit(gtk_widget_get_accessible(root.gobj()), "", 0);
    return report;
}

}  // namespace quorvel::test
