#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

namespace quorvel {

// What the display lets the program do with its windows. On X the program places its windows
// (a window manager may still move them) and the window manager draws their frames; a Wayland
// compositor places every window itself, ignores a move, and GTK draws the title bars.
enum class DisplayKind { X11, Wayland, Other };
[[nodiscard]] DisplayKind KindOfDisplay(GdkDisplay* display = nullptr);

// Whether a window's place on the screen can be read and set. Where it cannot (Wayland), code
// that places a window leaves the place to the compositor instead of asking for nothing.
[[nodiscard]] bool CanPlaceWindows();

// Where widget's top-left corner is on the screen, or nothing where the display does not say.
[[nodiscard]] std::optional<Gdk::Point> ScreenPosition(Gtk::Widget& widget);

// Whether GTK draws window's title bar itself: on Wayland, unless the compositor draws it, and
// elsewhere when asked for with GTK_CSD=1.
[[nodiscard]] bool DrawsOwnTitleBar(Gtk::Window& window);

// A window whose size comes from its content keeps that size with a long caption: where GTK
// draws the title bar, the whole caption would ask for its width and widen the window, so the
// title bar shows the caption cut with an ellipsis where the content is narrower. The window's
// title, which the window list and a screen reader show, stays whole. Call before the window is
// shown; elsewhere (a window manager's frame) nothing changes.
void KeepCaptionFromWidening(Gtk::Window& window);

// The native handle of a realized window in decimal: its X11 window id on X, the protocol id of
// its surface on Wayland (the surface exists once the window is shown), "0" elsewhere.
[[nodiscard]] std::string NativeWindowHandle(Gtk::Window& window);

}  // namespace quorvel
