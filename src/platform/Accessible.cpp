#include "platform/Accessible.h"

namespace quorvel {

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
    if (!widget.has_focus()) return;
    widget.get_style_context()->render_focus(cr, 1, 1, widget.get_allocated_width() - 2,
                                             widget.get_allocated_height() - 2);
}

}  // namespace quorvel
