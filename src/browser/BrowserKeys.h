#pragma once

#include <gtkmm.h>

#include "browser/BrowserPane.h"

namespace quorvel {

// The keys every browser offers, beside the window's own shortcuts: F5 and Ctrl+R reload,
// Escape stops a page that is loading (or else cancels the window's newest running download), Alt+Left and Alt+Right go
// back and forward, Ctrl+L puts the focus in the address box with its text selected, Ctrl+plus, Ctrl+minus and Ctrl+0
// zoom the window's pages. A browser window owns one, made after its pane.
class BrowserKeys {
public:
    // cmbURL may be nullptr for a window without an address box (Ctrl+L then does nothing).
    BrowserKeys(Gtk::Window& window, BrowserPane& pane, Gtk::ComboBoxText* cmbURL);
    ~BrowserKeys();
    BrowserKeys(const BrowserKeys&) = delete;
    BrowserKeys& operator=(const BrowserKeys&) = delete;

    // Acts on a key pressed in the window; false when the key is not one of these, so that it
    // goes on to the menus and the focused control.
    bool KeyPressed(guint keyval, guint state);

private:
    Gtk::Window& window_;
    BrowserPane& pane_;
    Gtk::ComboBoxText* cmbURL_;
    sigc::connection connection_;
};

}  // namespace quorvel
