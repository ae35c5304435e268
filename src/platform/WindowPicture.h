#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>

namespace quorvel {

// A picture of a shown window as the program draws it: the window draws itself into an image of
// its own (web views included), so it works on every backend, also where the screen cannot be
// read back (a Wayland surface). What GTK draws outside the window itself (the shadow round a
// title bar it draws on its own) is cut off; the title bar stays.
struct WindowPicture {
    Cairo::RefPtr<Cairo::ImageSurface> image;
    std::string failure;  // why there is no image, in the user's language
};
[[nodiscard]] WindowPicture DrawWindowPicture(Gtk::Window& window);

// The picture as a PNG file at path, replaced whole; the reason when none could be written.
[[nodiscard]] std::optional<std::string> WriteWindowPicture(Gtk::Window& window, const std::string& path);

}  // namespace quorvel
