#include "platform/FormStyle.h"

#include <set>
#include <string>

#include "platform/Twips.h"

namespace quorvel {

void ApplyFormStyle(Gtk::Window& window, const char* name) {
    window.set_name(name);
    static std::set<std::string> styled;
    // The name is recorded before the sheet is loaded, so a failed load is not tried again.
    if (!styled.insert(name).second) return;
    const std::string id = std::string("#") + name;
    auto css = Gtk::CssProvider::create();
    try {
        css->load_from_data(id + ", " + id + " * { font-size: 8pt; }\n" + id +
                            " button { padding: 0 2px; min-height: 0; min-width: 0; }\n" + id +
                            " entry { padding: 0 3px; min-height: 0; }\n" + id + " radiobutton, " + id +
                            " radio { padding: 0; min-height: 0; }\n");
        Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    } catch (const Glib::Error&) {
        // Keep the theme's look; the window still works.
    }
}

namespace {

void InsertOnOneLine(GtkEditable* editable, gchar* text, gint length, gint* position, gpointer) {
    const std::string inserted = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
    if (inserted.find_first_of("\r\n") == std::string::npos) return;
    const std::string flat = OneLine(inserted);
    // Insert the flattened text in place of the original, without coming back here.
    g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(&InsertOnOneLine), nullptr);
    // This advances position past the flattened text, where the caller of the stopped emission
    // expects to go on.
    gtk_editable_insert_text(editable, flat.c_str(), static_cast<gint>(flat.size()), position);
    g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(&InsertOnOneLine), nullptr);
    // The entry's default handler runs last and would otherwise insert the original text as well.
    g_signal_stop_emission_by_name(editable, "insert-text");
}

}  // namespace

// The handler holds cancel by reference, so the button must live as long as window can receive
// keys.
void CancelOnEscape(Gtk::Window& window, Gtk::Button& cancel) {
    // Before the window's own handling, which would hand the key to the focused control.
    window.signal_key_press_event().connect(
        [&cancel](GdkEventKey* event) {
            if (event->keyval != GDK_KEY_Escape) return false;
            cancel.clicked();
            return true;
        },
        false);
}

// Text already in the box is not changed, so connect this before filling it.
void KeepOnOneLine(Gtk::Entry& box) {
    g_signal_connect(box.gobj(), "insert-text", G_CALLBACK(&InsertOnOneLine), nullptr);
}

void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int left, int top, int width, int height) {
    // The edges are rounded, not the size: controls that meet in twips meet in pixels too, where
    // a rounded size would overlap the next control by a pixel or leave a gap.
    const int x = TwipsToPixels(left), y = TwipsToPixels(top);
    widget.set_size_request(TwipsToPixels(left + width) - x, TwipsToPixels(top + height) - y);
    fixed.put(widget, x, y);
}

}  // namespace quorvel
