#include "mainwindow/PaneLayout.h"

#include <algorithm>

namespace quorvel {

PaneLayout::PaneLayout() {
    set_has_window(false);
    set_redraw_on_allocate(false);
}

PaneLayout::~PaneLayout() {
    // Children that outlive us as members of the window must not point at a dead parent.
    if (!gobj()) return;
    while (!children_.empty()) remove(*children_.back().widget);
}

void PaneLayout::Put(Gtk::Widget& child) { add(child); }

void PaneLayout::SetRect(Gtk::Widget& child, const Gdk::Rectangle& rect) {
    for (Child& c : children_) {
        if (c.widget == &child) c.rect = rect;
    }
}

void PaneLayout::SetMinimum(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == minWidth_ && height == minHeight_) return;
    minWidth_ = width;
    minHeight_ = height;
    queue_resize();
}

Gtk::SizeRequestMode PaneLayout::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }

void PaneLayout::get_preferred_width_vfunc(int& minimum, int& natural) const { minimum = natural = minWidth_; }

void PaneLayout::get_preferred_height_vfunc(int& minimum, int& natural) const { minimum = natural = minHeight_; }

void PaneLayout::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
    get_preferred_height_vfunc(minimum, natural);
}

void PaneLayout::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
    get_preferred_width_vfunc(minimum, natural);
}

void PaneLayout::on_size_allocate(Gtk::Allocation& allocation) {
    set_allocation(allocation);
    allocate_.emit(allocation.get_width(), allocation.get_height());
    for (Child& c : children_) {
        if (!c.widget->get_visible()) continue;
        // GTK wants every child measured before it is placed; a child is never made smaller
        // than its minimum (it then overlaps its neighbour, as a control on a form would).
        int minWidth = 0, naturalWidth = 0, minHeight = 0, naturalHeight = 0;
        c.widget->get_preferred_width(minWidth, naturalWidth);
        c.widget->get_preferred_height(minHeight, naturalHeight);
        Gtk::Allocation child(allocation.get_x() + c.rect.get_x(), allocation.get_y() + c.rect.get_y(),
                              std::max(c.rect.get_width(), minWidth), std::max(c.rect.get_height(), minHeight));
        c.widget->size_allocate(child);
    }
}

void PaneLayout::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
    // The callback may remove the child (destruction), so walk a copy.
    std::vector<Gtk::Widget*> widgets;
    for (const Child& c : children_) widgets.push_back(c.widget);
    for (Gtk::Widget* w : widgets) callback(w->gobj(), data);
}

void PaneLayout::on_add(Gtk::Widget* child) {
    children_.push_back({child, Gdk::Rectangle(0, 0, 1, 1)});
    child->set_parent(*this);
}

void PaneLayout::on_remove(Gtk::Widget* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const Child& c) { return c.widget == child; });
    if (it == children_.end()) return;
    const bool visible = child->get_visible();
    child->unparent();
    children_.erase(it);
    if (visible && get_visible()) queue_resize();
}

GType PaneLayout::child_type_vfunc() const { return Gtk::Widget::get_base_type(); }

}  // namespace quorvel
