/*
 * Draws a history row's picture and title in one cell by adding to the stock text renderer.
 * SetIcon leaves the row's picture in shared state, render_vfunc paints it and hands the remaining
 * width to the base class, and the two size requests add the same room, so measuring and drawing
 * must agree. SetIcon has to run before each row is drawn, or the previous row's picture stays.
 */
#include "history/HistoryTitleRenderer.h"

#include <algorithm>

namespace quorvel {
namespace {

constexpr int kGap = 4;  // between the icon and the title

}  // namespace

HistoryTitleRenderer::HistoryTitleRenderer() { property_ellipsize() = Pango::ELLIPSIZE_END; }

void HistoryTitleRenderer::SetIcon(const Glib::RefPtr<Gdk::Pixbuf>& icon) {
    generic_ = !icon;
    icon_ = icon;
    // A provider's icon of another size is drawn at ours.
    if (icon_ && (icon_->get_width() != kIconSize || icon_->get_height() != kIconSize))
        icon_ = icon_->scale_simple(kIconSize, kIconSize, Gdk::INTERP_BILINEAR);
}

// Looked up on first need and kept. While neither name loads it stays null, and the next draw
// tries again.
Glib::RefPtr<Gdk::Pixbuf> HistoryTitleRenderer::GenericIcon(Gtk::Widget& widget) {
    if (!genericIcon_) {
        auto theme = Gtk::IconTheme::get_for_screen(widget.get_screen());
        for (const char* name : {"text-html", "text-x-generic"}) {
            try {
                genericIcon_ = theme->load_icon(name, kIconSize, Gtk::ICON_LOOKUP_FORCE_SIZE);
            } catch (const Glib::Error&) {
                // A theme without it: the next name, or no icon at all.
            }
            if (genericIcon_) break;
        }
    }
    return genericIcon_;
}

void HistoryTitleRenderer::render_vfunc(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget,
                                        const Gdk::Rectangle& background_area, const Gdk::Rectangle& cell_area,
                                        Gtk::CellRendererState flags) {
    const int xpad = property_xpad();
    if (Glib::RefPtr<Gdk::Pixbuf> icon = generic_ ? GenericIcon(widget) : icon_) {
        const int x = cell_area.get_x() + xpad;
        // Centres the icon: a cell 24 high puts it (24 - 16) / 2 = 4 below the top.
        const int y = cell_area.get_y() + (cell_area.get_height() - kIconSize) / 2;
        cr->save();
        Gdk::Cairo::set_source_pixbuf(cr, icon, x, y);
        cr->rectangle(x, y, kIconSize, kIconSize);
        cr->fill();
        cr->restore();
    }
    // The indent applies even when no icon was found, so titles line up. With xpad 2 it is 2 + 16
    // + 4 = 22, leaving 78 of a cell 100 wide.
    const int indent = xpad + kIconSize + kGap;
    const Gdk::Rectangle text(cell_area.get_x() + indent, cell_area.get_y(),
                              std::max(0, cell_area.get_width() - indent), cell_area.get_height());
    Gtk::CellRendererText::render_vfunc(cr, widget, background_area, text, flags);
}

void HistoryTitleRenderer::get_preferred_width_vfunc(Gtk::Widget& widget, int& minimum, int& natural) const {
    Gtk::CellRendererText::get_preferred_width_vfunc(widget, minimum, natural);
    minimum += kIconSize + kGap;
    natural += kIconSize + kGap;
}

void HistoryTitleRenderer::get_preferred_height_vfunc(Gtk::Widget& widget, int& minimum, int& natural) const {
    Gtk::CellRendererText::get_preferred_height_vfunc(widget, minimum, natural);
    // The base height already includes its padding, so the icon's needs it too before the two are
    // compared.
    const int icon = kIconSize + 2 * property_ypad();
    minimum = std::max(minimum, icon);
    natural = std::max(natural, icon);
}

}  // namespace quorvel
