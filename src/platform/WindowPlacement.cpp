#include "platform/WindowPlacement.h"

#include <cstdlib>
#include <string_view>

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
// Last: Xlib's macros would clash with the names above.
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace quorvel {

DisplayKind KindOfDisplay(GdkDisplay* display) {
    if (!display) display = gdk_display_get_default();
    if (!display) return DisplayKind::Other;
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(display)) return DisplayKind::X11;
#endif
#ifdef GDK_WINDOWING_WAYLAND
    if (GDK_IS_WAYLAND_DISPLAY(display)) return DisplayKind::Wayland;
#endif
    return DisplayKind::Other;
}

bool CanPlaceWindows() { return KindOfDisplay() != DisplayKind::Wayland; }

std::optional<Gdk::Point> ScreenPosition(Gtk::Widget& widget) {
    if (!CanPlaceWindows()) return std::nullopt;
    Gtk::Widget* toplevel = widget.get_toplevel();
    if (!toplevel || !toplevel->get_window()) return std::nullopt;
    int originX = 0, originY = 0;
    toplevel->get_window()->get_origin(originX, originY);
    int x = 0, y = 0;
    if (!widget.translate_coordinates(*toplevel, 0, 0, x, y)) return std::nullopt;
    return Gdk::Point(originX + x, originY + y);
}

bool DrawsOwnTitleBar(Gtk::Window& window) {
    GdkDisplay* display = window.get_display()->gobj();
#ifdef GDK_WINDOWING_WAYLAND
    if (KindOfDisplay(display) == DisplayKind::Wayland) return !gdk_wayland_display_prefers_ssd(display);
#endif
    const char* csd = std::getenv("GTK_CSD");
    return csd && std::string_view(csd) == "1";
}

void KeepCaptionFromWidening(Gtk::Window& window) {
    if (!DrawsOwnTitleBar(window) || window.get_titlebar()) return;
    auto* bar = Gtk::make_managed<Gtk::HeaderBar>();
    bar->set_show_close_button(true);
    // GTK's own title bar for a window that asked for none looks so.
    bar->get_style_context()->add_class("titlebar");
    bar->get_style_context()->add_class("default-decoration");
    // The window takes its title from a header bar's: the bar holds it too, and shows it in the
    // label below instead of its own.
    bar->set_title(window.get_title());
    auto* caption = Gtk::make_managed<Gtk::Label>(window.get_title());
    caption->get_style_context()->add_class("title");
    caption->set_ellipsize(Pango::ELLIPSIZE_END);
    caption->set_single_line_mode(true);
    // It asks for the width of an ellipsis alone and takes whatever the content leaves it.
    caption->set_max_width_chars(1);
    caption->set_hexpand(true);
    bar->set_custom_title(*caption);
    window.property_title().signal_changed().connect([&window, bar, caption] {
        const Glib::ustring title = window.get_title();
        if (bar->get_title() != title) bar->set_title(title);
        if (caption->get_text() != title) caption->set_text(title);
    });
    bar->show_all();
    window.set_titlebar(*bar);
}

std::string NativeWindowHandle(Gtk::Window& window) {
    GdkWindow* native = window.get_window() ? window.get_window()->gobj() : nullptr;
    if (!native) return "0";
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_WINDOW(native)) return std::to_string(static_cast<unsigned long>(gdk_x11_window_get_xid(native)));
#endif
#ifdef GDK_WINDOWING_WAYLAND
    if (GDK_IS_WAYLAND_WINDOW(native)) {
        if (wl_surface* surface = gdk_wayland_window_get_wl_surface(native))
            return std::to_string(wl_proxy_get_id(reinterpret_cast<wl_proxy*>(surface)));
    }
#endif
    return "0";
}

}  // namespace quorvel
