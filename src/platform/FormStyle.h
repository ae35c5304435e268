#pragma once

#include <gtkmm.h>

#include <string>

#include "common/OneLine.h"

namespace quorvel {

// The layouts of the small forms are fixed in twips for an 8-point dialog font; the theme's
// default font and padding would make their controls overlap, so such a window gets a compact
// style of its own. Names the window `name` (the style is keyed on it) and installs the style
// once per name.
void ApplyFormStyle(Gtk::Window& window, const char* name);

// Puts widget on a form's fixed layout at a position and size given in twips.
void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int left, int top, int width, int height);

// Escape in window presses cancel, as in GTK's own dialogs.
void CancelOnEscape(Gtk::Window& window, Gtk::Button& cancel);

// A one-line box: line breaks typed or pasted into it become blanks as they enter (CR LF
// counts as one), so its text never carries a line break into what it is saved in.
void KeepOnOneLine(Gtk::Entry& box);

}  // namespace quorvel
