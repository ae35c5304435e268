#include "browser/StatusBar.h"

#include "platform/Twips.h"

namespace quorvel {

StatusBar::StatusBar(const Twips& sizes) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {
    sbPanel1.set_xalign(0);
    sbPanel1.set_ellipsize(Pango::ELLIPSIZE_END);
    sbPanel1.set_margin_start(4);
    sbPanel2.set_size_request(TwipsToPixels(sizes.panel2Width), -1);
    pBar.set_margin_start(TwipsToPixels(sizes.progressInset));
    pBar.set_valign(Gtk::ALIGN_CENTER);
    if (sizes.progressHeight > 0) pBar.set_size_request(-1, TwipsToPixels(sizes.progressHeight));
    pBar.set_no_show_all(true);
    sbPanel2.pack_start(pBar, Gtk::PACK_EXPAND_WIDGET);
    sbPanel3.set_size_request(TwipsToPixels(sizes.panel3Width), -1);
    set_size_request(-1, TwipsToPixels(sizes.height));
    pack_start(sbPanel1, Gtk::PACK_EXPAND_WIDGET);
    pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);
    pack_start(sbPanel2, Gtk::PACK_SHRINK);
    pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);
    pack_start(sbPanel3, Gtk::PACK_SHRINK);
    UpdateClock();
    clock_ = Glib::signal_timeout().connect_seconds(
        [this] {
            UpdateClock();
            return true;
        },
        1);
}

StatusBar::~StatusBar() { StopClock(); }

void StatusBar::StopClock() { clock_.disconnect(); }

void StatusBar::UpdateClock() { sbPanel3.set_text(Glib::DateTime::create_now_local().format("%X")); }

}  // namespace quorvel
