#pragma once

#include <gtkmm.h>

#include <string>

namespace quorvel {

// What a screen reader says for widget: its name and, when there is one, a longer description
// (usually the tool tip). An empty description leaves the one ATK finds by itself, the tool tip.
void SetAccessibleName(Gtk::Widget& widget, const std::string& name, const std::string& description = {});

// The role of a control that draws itself (a picture box standing for a button, a bar, a picture).
void SetAccessibleRole(Gtk::Widget& widget, AtkRole role);

// A tool button the keyboard reaches: Tab enters its tool bar, the arrow keys move between the
// bar's buttons (GTK's tool bar focus), Enter or the space bar presses it. Named after its label,
// or its tool tip when it shows only an icon; the tool tip is its description. Call once the
// button has its label and tool tip.
void MakeToolButtonReachable(Gtk::ToolButton& button);

// Draws the theme's focus rectangle round a self-drawn control while it has the focus. Connect
// after the control's own drawing.
void DrawFocus(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr);

}  // namespace quorvel
