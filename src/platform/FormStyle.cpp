#include "platform/FormStyle.h"

#include <set>
#include <string>

#include "platform/Twips.h"

namespace quorvel {

void ApplyFormStyle(Gtk::Window& window, const char* name) {
    window.set_name(name);
    static std::set<std::string> styled;
    if (!styled.insert(name).second) return;
    const std::string id = std::string("#") + name;
    auto css = Gtk::CssProvider::create();
    try {
        css->load_from_data(id + ", " + id + " * { font-size: 8pt; }\n" + id +
                            " button { padding: 0 2px; min-height: 0; min-width: 0; }\n" + id +
                            " entry { padding: 0 3px; min-height: 0; }\n" + id +
                            " radiobutton, " + id + " radio { padding: 0; min-height: 0; }\n");
        Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    } catch (const Glib::Error&) {
        // Keep the theme's look; the window still works.
    }
}

void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int left, int top, int width, int height) {
    widget.set_size_request(TwipsToPixels(width), TwipsToPixels(height));
    fixed.put(widget, TwipsToPixels(left), TwipsToPixels(top));
}

}  // namespace quorvel
