#pragma once

#include <gtkmm.h>

// A page's icon and title in one cell. One renderer rather than an icon's and a text's side by
// side: a screen reader then meets one cell named by the title, not a nameless picture beside it.
namespace quorvel {

class HistoryTitleRenderer : public Gtk::CellRendererText {
public:
    static constexpr int kIconSize = 16;

    HistoryTitleRenderer();

    // The icon drawn before the title, set for each row; the generic page icon when null.
    void SetIcon(const Glib::RefPtr<Gdk::Pixbuf>& icon);
    [[nodiscard]] const Glib::RefPtr<Gdk::Pixbuf>& Icon() const { return icon_; }
    [[nodiscard]] bool IconIsGeneric() const { return generic_; }

protected:
    void render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget,
                      const Gdk::Rectangle& background_area, const Gdk::Rectangle& cell_area,
                      Gtk::CellRendererState flags) override;
    void get_preferred_width_vfunc(Gtk::Widget& widget, int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(Gtk::Widget& widget, int& minimum, int& natural) const override;

private:
    Glib::RefPtr<Gdk::Pixbuf> GenericIcon(Gtk::Widget& widget);

    Glib::RefPtr<Gdk::Pixbuf> icon_;
    Glib::RefPtr<Gdk::Pixbuf> genericIcon_;
    bool generic_ = true;
};

}  // namespace quorvel
