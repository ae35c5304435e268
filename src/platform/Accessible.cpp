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

void MakeToolbarReachable(Gtk::Toolbar& bar) {
    const int count = bar.get_n_items();
    for (int i = 0; i < count; ++i) {
        auto* button = dynamic_cast<Gtk::ToolButton*>(bar.get_nth_item(i));
        if (!button) continue;
        // The tool button's own button is what takes the focus and the press.
        Gtk::Widget* inner = button->get_child();
        if (!inner) continue;
        inner->set_can_focus(true);
        const Glib::ustring tip = button->get_tooltip_text();
        const Glib::ustring label = button->get_label();
        const Glib::ustring name = label.empty() ? tip : label;
        if (!name.empty()) SetAccessibleName(*inner, name, tip != name ? std::string(tip) : std::string());
    }
}

void DrawFocus(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr) {
    if (!widget.has_focus()) return;
    widget.get_style_context()->render_focus(cr, 1, 1, widget.get_allocated_width() - 2,
                                             widget.get_allocated_height() - 2);
}

}  // namespace quorvel
