#pragma once

#include <gtkmm.h>

#include <vector>

namespace quorvel {

// A container that puts each child at a rectangle its owner computes, the way the main window's
// panes sit at twips positions on the form. Children overlap freely and are painted in the
// order they were put, the last on top (the splitter's shadow and the credits picture).
// The owner computes the rectangles when the container's size is known: signal_allocate is
// raised at the start of every allocation, before the children are placed.
class PaneLayout : public Gtk::Container {
public:
    PaneLayout();
    ~PaneLayout() override;

    void Put(Gtk::Widget& child);
    // Pixels, relative to the container. Takes effect at the next allocation.
    void SetRect(Gtk::Widget& child, const Gdk::Rectangle& rect);
    // The size below which the window cannot shrink the container.
    void SetMinimum(int width, int height);
    // Places the children again without a new size request.
    void Relayout() { queue_allocate(); }

    // The container's width and height, in pixels.
    sigc::signal<void(int, int)>& signal_allocate() { return allocate_; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    void forall_vfunc(gboolean includeInternals, GtkCallback callback, gpointer data) override;
    void on_add(Gtk::Widget* child) override;
    void on_remove(Gtk::Widget* child) override;
    GType child_type_vfunc() const override;

private:
    struct Child {
        Gtk::Widget* widget;
        Gdk::Rectangle rect;
    };
    std::vector<Child> children_;
    int minWidth_ = 1;
    int minHeight_ = 1;
    sigc::signal<void(int, int)> allocate_;
};

}  // namespace quorvel
