#pragma once

#include <gtkmm.h>

#include "browser/BrowserPane.h"
#include "platform/WindowActions.h"

namespace quorvel {

// The commands every browser window has for its page, as actions of the window (listed in
// BrowserWindowActions): "Go", Back and Forward (the buttons, enabled as the history allows, and
// Alt+Left and Alt+Right, always), Stop, F5 and Ctrl+R to reload, Ctrl+Shift+R past the cache,
// Escape to stop a page that is loading (or else cancel the window's newest running download),
// Ctrl+L to put the focus in the address box with its text selected, Ctrl+plus, Ctrl+minus and
// Ctrl+0 to zoom the window's pages, F11 to switch the window to full screen and back, and Ctrl+Q
// to end the program (the application's "app.quit"). A browser window's chrome owns one, made
// after its pane.
class BrowserKeys {
public:
    // cmbURL may be nullptr for a window without an address box (Ctrl+L then does nothing).
    BrowserKeys(WindowActions& actions, BrowserPane& pane, Gtk::ComboBoxText* cmbURL);
    ~BrowserKeys();
    BrowserKeys(const BrowserKeys&) = delete;
    BrowserKeys& operator=(const BrowserKeys&) = delete;

    // The Back and Forward buttons, as the page's history allows.
    void SetBackEnabled(bool enabled);
    void SetForwardEnabled(bool enabled);

    // Whether the window is full screen (as asked with F11, or as the window manager says).
    [[nodiscard]] bool FullScreen() const { return fullScreen_; }

private:
    [[nodiscard]] EscapeAction Escape() const;
    void ToggleFullScreen();

    Gtk::Window& window_;
    BrowserPane& pane_;
    Gtk::ComboBoxText* cmbURL_;
    Glib::RefPtr<Gio::SimpleAction> goBack_, goForward_, stopOrCancel_;
    bool fullScreen_ = false;
    sigc::connection keyPress_;
    sigc::connection state_;
};

}  // namespace quorvel
