#pragma once

#include <gtkmm.h>

// Parts of the bars that both kinds of browser window build alike.
namespace quorvel {

// Appends a tool button showing icon, with tip as its tool tip.
Gtk::ToolButton* AddToolButton(Gtk::Toolbar& bar, const char* icon, const char* tip);

// The address band every browser window carries: "Address", the address box taking the spare
// width, and the "Go" button, in a tool bar of the band's height. Returns the "Go" button.
Gtk::ToolButton* BuildAddressBand(Gtk::Toolbar& bar, Gtk::Label& label, Gtk::ComboBoxText& addressBox);

}  // namespace quorvel
