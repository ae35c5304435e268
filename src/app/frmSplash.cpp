/*
 * Builds the splash window and paints its picture in code, with no image file. The constructor
 * fixes the size and stacks two layers in an overlay: a drawing area below, and the labels at
 * fixed places above it. DrawPicture repaints the lower layer on every draw and reads where the
 * labels have been laid out, so the pale band follows the progress line. The labels draw
 * themselves afterwards, over the picture.
 */
#include "app/frmSplash.h"

#include <algorithm>

#include "QuorvelConfig.h"
#include "common/Compose.h"
#include "common/Contrast.h"
#include "common/I18n.h"
#include "platform/Twips.h"

namespace quorvel {
namespace {

// The band behind the progress line, and how far it reaches above and below the line.
constexpr Colour kInfoBand = Colour8(0xF2, 0xF5, 0xFA);
constexpr int kBandMargin = 2;

// The provider is attached to this one label's style context, so the rule reaches no other label.
// The family goes into the CSS as written: it may be a list, and a name with spaces needs its own
// quotes.
void StyleLabel(Gtk::Label& label, const char* family, const char* color) {
    label.set_xalign(0);
    auto css = Gtk::CssProvider::create();
    css->load_from_data(std::string("label { font-family: ") + family +
                        "; font-weight: bold; font-size: 8.25pt; color: " + color + "; }");
    label.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

std::string frmSplash::VersionText(int major, int minor, int revision) {
    const std::string version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
    return Compose(_("Version %1"), {version});
}

frmSplash::frmSplash() : Gtk::Window(Gtk::WINDOW_TOPLEVEL) {
    set_title(_("Quorvel"));
    set_decorated(false);
    set_resizable(false);
    set_skip_taskbar_hint(true);
    set_skip_pager_hint(true);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_SPLASHSCREEN);
    set_position(Gtk::WIN_POS_CENTER);
    set_keep_above(true);  // topmost, without moving or resizing
    // A twip is 1/1440 inch: at 96 pixels to the inch, 8685 by 2595 twips make 579 by 173 pixels.
    const int width = TwipsToPixels(8685);
    const int height = TwipsToPixels(2595);
    set_size_request(width, height);

    canvas_.set_size_request(width, height);
    canvas_.signal_draw().connect(sigc::mem_fun(*this, &frmSplash::DrawPicture), false);
    Picture1.add(canvas_);
    Picture1.add_overlay(labels_);

    lblVersion.set_text(VersionText(config::kVersionMajor, config::kVersionMinor, config::kVersionRevision));
    StyleLabel(lblVersion, "Arial, sans-serif", "rgb(224,224,224)");
    lblInfo.set_text(_("Please be patient -- Loading Categories/Quorvel"));
    StyleLabel(lblInfo, "'MS Sans Serif', sans-serif", "rgb(192,64,0)");
    lblInfo.set_ellipsize(Pango::ELLIPSIZE_END);
    // An ellipsized label asks for very little width by itself, so the line gets the window's
    // width less 300 twips on either side. A longer text is cut at its end and can't widen the
    // window.
    lblInfo.set_size_request(width - TwipsToPixels(600), -1);
    Label1.set_text(Compose(_("Email:  %1"), {config::kContactEmail}));
    StyleLabel(Label1, "Arial, sans-serif", "rgb(224,224,224)");
    labels_.put(lblVersion, TwipsToPixels(6300), TwipsToPixels(1500));
    labels_.put(lblInfo, TwipsToPixels(300), TwipsToPixels(2040));
    labels_.put(Label1, TwipsToPixels(300), TwipsToPixels(2310));
    add(Picture1);
    show_all_children();
}

// Set as plain text, so an ampersand or angle bracket in a category's name shows as it is.
void frmSplash::SetInfo(const std::string& text) { lblInfo.set_text(text); }

bool frmSplash::DrawPicture(const Cairo::RefPtr<Cairo::Context>& cr) {
    const double w = canvas_.get_allocated_width();
    const double h = canvas_.get_allocated_height();
    auto gradient = Cairo::LinearGradient::create(0, 0, w, h);
    gradient->add_color_stop_rgb(0, 0.07, 0.16, 0.33);
    gradient->add_color_stop_rgb(1, 0.02, 0.05, 0.12);
    cr->set_source(gradient);
    cr->paint();
    // A band of light across the top, and the name.
    cr->set_source_rgba(1, 1, 1, 0.08);
    cr->rectangle(0, h * 0.12, w, h * 0.42);
    cr->fill();
    // Escaped before it goes into the markup, since a translation holding "&" or "<" would make
    // the markup invalid.
    auto layout = create_pango_layout("");
    layout->set_markup(Compose("<span font_family='Sans' weight='bold' size='30000' foreground='#F2F5FA'>%1</span>",
                               {Glib::Markup::escape_text(_("Quorvel")).raw()}));
    cr->move_to(TwipsToPixels(300), h * 0.16);
    layout->show_in_cairo_context(cr);
    // The progress line's orange (the specified colour, 4:1 at most on any dark picture) lies on a
    // pale band of its own, where it has 4.8:1; the grey lines above and below stay on the dark.
    int top = 0, left = 0, contactTop = 0;
    if (lblInfo.translate_coordinates(canvas_, 0, 0, left, top) &&
        Label1.translate_coordinates(canvas_, 0, 0, left, contactTop)) {
        const double bandTop = top - kBandMargin;
        // The band stops where the contact line starts, or that line's light grey would lie on the
        // pale colour. With the progress line at 136, 18 high, and the contact line at 154, the
        // band runs from 134 to 154, not 156.
        const double bandBottom = std::min<double>(top + lblInfo.get_allocated_height() + kBandMargin, contactTop);
        cr->set_source_rgb(kInfoBand.red, kInfoBand.green, kInfoBand.blue);
        cr->rectangle(0, bandTop, w, bandBottom - bandTop);
        cr->fill();
    }
    auto tagline = create_pango_layout("");
    tagline->set_markup(Compose("<span font_family='Sans' size='10000' foreground='#A8C4E8'>%1</span>",
                                {Glib::Markup::escape_text(_("The web, curated")).raw()}));
    cr->move_to(TwipsToPixels(330), h * 0.16 + 52);
    tagline->show_in_cairo_context(cr);
    // True ends the draw signal here for the canvas alone.
    return true;
}

}  // namespace quorvel
