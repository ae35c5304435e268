#pragma once

#include <gtkmm.h>

#include "platform/Dialogs.h"

namespace quorvel {

// Message and input boxes as modal GTK dialogs over the window that has the focus.
class GtkDialogs : public Dialogs {
public:
    MsgResult MsgBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                     int defaultButton = 1) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText = "") override;
};

// The toplevel window that should own a dialog: the focused one, unless a modal window is up
// (then that one), else any visible one.
Gtk::Window* ActiveWindow();

}  // namespace quorvel
