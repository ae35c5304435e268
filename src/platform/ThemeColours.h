#pragma once

#include <gtkmm.h>

#include "common/Contrast.h"

namespace quorvel {

// The colours the theme gives a widget, for the texts the program colours itself: it keeps the
// colour it was given where that reads on the theme's background, and takes the theme's own
// where it would not (a dark theme).

// What the theme paints behind widget: its own background colour, or, where that is see-through,
// that of the nearest ancestor that paints one (white when none does). A text view's is that of
// its text.
[[nodiscard]] Colour ThemeBackground(Gtk::Widget& widget);
// The colour of a link in widget, and of its text.
[[nodiscard]] Colour ThemeLinkColour(Gtk::Widget& widget);
[[nodiscard]] Colour ThemeTextColour(Gtk::Widget& widget);

}  // namespace quorvel
