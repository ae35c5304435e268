#pragma once

#include <gtkmm.h>

#include "platform/Dialogs.h"

namespace quorvel {

// Message and input boxes as modal GTK dialogs over the window that has the focus.
class GtkDialogs : public Dialogs {
public:
    GtkDialogs();
    ~GtkDialogs() override;
    GtkDialogs(const GtkDialogs&) = delete;
    GtkDialogs& operator=(const GtkDialogs&) = delete;

    MsgResult MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                     int defaultButton = 1) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText = "") override;

private:
    Gtk::Window* Parent();

    // The window the last box opened over, while it exists. A box that comes right after
    // another one (a search asks again at once) comes before the window manager has given the
    // focus back to any window: it belongs over the same window, which the focus goes back to.
    GWeakRef lastParent_;
};

// The toplevel window that should own a dialog: the focused one, unless a modal window is up
// (then that one); with neither, fallback when it is on view, else any visible window.
Gtk::Window* ActiveWindow(Gtk::Window* fallback = nullptr);

}  // namespace quorvel
