#pragma once

#include <gtkmm.h>

namespace quorvel {

// The address band every browser window carries: "Address", the address box taking the spare
// width, and the "Go" button, in a tool bar of the band's height. Returns the "Go" button.
Gtk::ToolButton* BuildAddressBand(Gtk::Toolbar& bar, Gtk::Label& label, Gtk::ComboBoxText& addressBox);

}  // namespace quorvel
