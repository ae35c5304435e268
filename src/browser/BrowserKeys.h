#pragma once

#include <gtkmm.h>

#include <functional>

#include "browser/BrowserPane.h"

namespace quorvel {

// The keys every browser offers, beside the window's own shortcuts (BrowserKeyTable.h): F5 and
// Ctrl+R reload, Ctrl+Shift+R reloads past the cache, Escape stops a page that is loading
// (or else cancels the window's newest running download), Alt+Left and Alt+Right go back and forward, Ctrl+L puts the
// focus in the address box with its text selected, Ctrl+plus, Ctrl+minus and Ctrl+0 zoom the window's pages, F11
// switches the window to full screen and back, Ctrl+W closes the window and Ctrl+Q ends the program. A browser window's
// chrome owns one, made after its pane.
class BrowserKeys {
public:
    // cmbURL may be nullptr for a window without an address box (Ctrl+L then does nothing).
    BrowserKeys(Gtk::Window& window, BrowserPane& pane, Gtk::ComboBoxText* cmbURL);
    ~BrowserKeys();
    BrowserKeys(const BrowserKeys&) = delete;
    BrowserKeys& operator=(const BrowserKeys&) = delete;

    // What Ctrl+W and Ctrl+Q do: the window closes itself as its own command does, the program
    // ends as a session end does. Unset, the key is left to the window.
    std::function<void()> onCloseWindow;
    std::function<void()> onEndSession;

    // Acts on a key pressed in the window; false when the key is not one of these, so that it
    // goes on to the menus and the focused control.
    bool KeyPressed(guint keyval, guint state);

    // Whether the window is full screen (as asked with F11, or as the window manager says).
    [[nodiscard]] bool FullScreen() const { return fullScreen_; }

private:
    Gtk::Window& window_;
    BrowserPane& pane_;
    Gtk::ComboBoxText* cmbURL_;
    bool fullScreen_ = false;
    sigc::connection connection_;
    sigc::connection state_;
};

}  // namespace quorvel
