#include "platform/Accessible.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>

#include "common/I18n.h"

// The accessible objects of the actionable controls: GTK's own, with an action. What the action
// does is the widget's, kept on it (kActionKey).
namespace {

constexpr const char* kActionKey = "quorvel-accessible-action";

using Activate = std::function<void()>;

Activate* ActionOf(AtkAction* action) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
    return widget ? static_cast<Activate*>(g_object_get_data(G_OBJECT(widget), kActionKey)) : nullptr;
}

gboolean DoAction(AtkAction* action, gint index) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
    if (index != 0 || !widget || !ActionOf(action)) return FALSE;
    if (!gtk_widget_is_sensitive(widget) || !gtk_widget_get_visible(widget)) return FALSE;
    // From the main loop, as GTK's buttons do: the reader's call may come in the middle of
    // anything. The widget may be gone by then.
    GWeakRef* weak = g_new0(GWeakRef, 1);
    g_weak_ref_init(weak, widget);
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            auto* ref = static_cast<GWeakRef*>(data);
            if (GObject* object = static_cast<GObject*>(g_weak_ref_get(ref))) {
                if (auto* activate = static_cast<Activate*>(g_object_get_data(object, kActionKey));
                    activate && *activate)
                    (*activate)();
                g_object_unref(object);
            }
            return G_SOURCE_REMOVE;
        },
        weak,
        [](gpointer data) {
            g_weak_ref_clear(static_cast<GWeakRef*>(data));
            g_free(data);
        });
    return TRUE;
}

gint GetNActions(AtkAction* action) { return ActionOf(action) ? 1 : 0; }

const gchar* GetActionName(AtkAction* action, gint index) { return index == 0 && ActionOf(action) ? "click" : nullptr; }

const gchar* GetLocalizedActionName(AtkAction* action, gint index) {
    return index == 0 && ActionOf(action) ? C_("Action name", "Click") : nullptr;
}

void InitAction(AtkActionIface* iface) {
    iface->do_action = DoAction;
    iface->get_n_actions = GetNActions;
    iface->get_name = GetActionName;
    iface->get_localized_name = GetLocalizedActionName;
}

}  // namespace

extern "C" {
struct QuorvelActionWidgetAccessible {
    GtkWidgetAccessible parent;
};
struct QuorvelActionWidgetAccessibleClass {
    GtkWidgetAccessibleClass parent_class;
};
struct QuorvelActionContainerAccessible {
    GtkContainerAccessible parent;
};
struct QuorvelActionContainerAccessibleClass {
    GtkContainerAccessibleClass parent_class;
};
}

G_DEFINE_TYPE_WITH_CODE(QuorvelActionWidgetAccessible, quorvel_action_widget_accessible, GTK_TYPE_WIDGET_ACCESSIBLE,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, InitAction))
G_DEFINE_TYPE_WITH_CODE(QuorvelActionContainerAccessible, quorvel_action_container_accessible,
                        GTK_TYPE_CONTAINER_ACCESSIBLE, G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, InitAction))

static void quorvel_action_widget_accessible_class_init(QuorvelActionWidgetAccessibleClass*) {}
static void quorvel_action_widget_accessible_init(QuorvelActionWidgetAccessible*) {}
static void quorvel_action_container_accessible_class_init(QuorvelActionContainerAccessibleClass*) {}
static void quorvel_action_container_accessible_init(QuorvelActionContainerAccessible*) {}

namespace quorvel {
namespace {

// The class of widget (a type of its own, named by its C++ class) makes accessible objects of
// type. Set as the first object is made, before anything has asked for an accessible object.
void UseAccessibleType(Gtk::Widget& widget, GType type) {
    gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(widget.gobj()), type);
}

bool Holds(Gtk::Widget& area, Gtk::Widget* focus) { return focus && (focus == &area || focus->is_ancestor(area)); }

bool OnView(Gtk::Widget& widget) { return widget.get_mapped() && widget.is_sensitive(); }

}  // namespace

ActionableDrawingArea::ActionableDrawingArea() : Glib::ObjectBase("QuorvelActionableDrawingArea") {
    UseAccessibleType(*this, quorvel_action_widget_accessible_get_type());
}

ActionableEventBox::ActionableEventBox() : Glib::ObjectBase("QuorvelActionableEventBox") {
    UseAccessibleType(*this, quorvel_action_container_accessible_get_type());
}

void SetAccessibleAction(Gtk::Widget& widget, std::function<void()> activate) {
    g_object_set_data_full(G_OBJECT(widget.gobj()), kActionKey, new Activate(std::move(activate)),
                           [](gpointer data) { delete static_cast<Activate*>(data); });
}

void NameScrollPane(Gtk::ScrolledWindow& pane, const std::string& name) {
    SetAccessibleName(pane, name);
    pane.set_can_focus(false);
}

void ShowFocus(Gtk::Widget& widget) {
    widget.signal_draw().connect(
        [&widget](const Cairo::RefPtr<Cairo::Context>& cr) {
            DrawFocus(widget, cr);
            return false;
        },
        true);
}

void SetTabOrder(Gtk::Container& container, std::vector<Gtk::Widget*> stops) {
    // Before GTK's own handling, which it replaces for Tab and Shift+Tab; arrow keys keep it.
    container.signal_focus().connect(
        [&container, stops = std::move(stops)](Gtk::DirectionType direction) {
            if (direction != Gtk::DIR_TAB_FORWARD && direction != Gtk::DIR_TAB_BACKWARD) return false;
            // GTK's own handling must not run after this, least of all when the focus leaves.
            g_signal_stop_emission_by_name(container.gobj(), "focus");
            auto* window = dynamic_cast<Gtk::Window*>(container.get_toplevel());
            Gtk::Widget* focus = window ? window->get_focus() : nullptr;
            const bool forward = direction == Gtk::DIR_TAB_FORWARD;
            const int count = static_cast<int>(stops.size());
            int at = -1;
            for (int i = 0; i < count && at < 0; ++i)
                if (Holds(*stops[i], focus)) at = i;
            // The stop that holds the focus moves it on among its own controls first. A stop that
            // is itself the focus has none to move to (and GTK's own move would take the focus
            // again in a window that is not the active one).
            int i = at;
            if (at >= 0) {
                if (focus != stops[at] && stops[at]->child_focus(direction)) return true;
                i += forward ? 1 : -1;
            } else {
                i = forward ? 0 : count - 1;
            }
            for (; i >= 0 && i < count; i += forward ? 1 : -1) {
                if (OnView(*stops[i]) && stops[i]->child_focus(direction)) return true;
            }
            return false;
        },
        false);
}

void FocusNextPane(Gtk::Window& window, const std::vector<FocusPane>& panes, bool forward) {
    const int count = static_cast<int>(panes.size());
    if (count == 0) return;
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i)
        if (Holds(*panes[i].area, window.get_focus())) at = i;
    for (int step = 1; step <= count; ++step) {
        int next = at < 0 ? (forward ? step - 1 : count - step) : at + (forward ? step : -step);
        next = ((next % count) + count) % count;
        if (next == at) return;
        if (OnView(*panes[next].area)) {
            panes[next].focus();
            return;
        }
    }
}

void SetAccessibleName(Gtk::Widget& widget, const std::string& name, const std::string& description) {
    AtkObject* accessible = gtk_widget_get_accessible(widget.gobj());
    if (!accessible) return;
    atk_object_set_name(accessible, name.c_str());
    if (!description.empty()) atk_object_set_description(accessible, description.c_str());
}

void SetAccessibleRole(Gtk::Widget& widget, AtkRole role) {
    if (AtkObject* accessible = gtk_widget_get_accessible(widget.gobj())) atk_object_set_role(accessible, role);
}

void MakeToolButtonReachable(Gtk::ToolButton& button) {
    // The tool button's own button is what takes the focus and the press; GTK lets it take the
    // focus already, but names it only after a text label.
    Gtk::Widget* inner = button.get_child();
    if (!inner) return;
    // A tool item hands its tool tip on to its button.
    const Glib::ustring tip = inner->get_has_tooltip() ? inner->get_tooltip_text() : button.get_tooltip_text();
    const Glib::ustring label = button.get_label();
    const Glib::ustring name = label.empty() ? tip : label;
    if (!name.empty()) SetAccessibleName(*inner, name, tip);
}

void DrawFocus(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr) {
    if (widget.has_focus()) DrawFocusRing(widget, cr);
}

void DrawFocusRing(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr) {
    // The theme's focus is a faint dotted line made for a button's face; round a small control
    // drawn by hand it is easily missed. A solid line in the control's text colour shows on its
    // background in every theme, light or dark.
    const Gdk::RGBA colour = widget.get_style_context()->get_color(widget.get_state_flags());
    cr->save();
    cr->set_source_rgba(colour.get_red(), colour.get_green(), colour.get_blue(), 1.0);
    cr->set_line_width(2);
    cr->rectangle(1, 1, std::max(widget.get_allocated_width() - 2, 0), std::max(widget.get_allocated_height() - 2, 0));
    cr->stroke();
    cr->restore();
}

}  // namespace quorvel
