#pragma once

#include <gtkmm.h>

#include <vector>

#include "platform/WindowActions.h"

namespace quorvel {

// The main window's menu bar (mnuBar), captions as given with '&' turned into GTK mnemonics,
// each item bound to the window's action for it, whose first key it shows.
class MainMenuBar : public Gtk::MenuBar {
public:
    explicit MainMenuBar(const WindowActions& actions);

    Gtk::MenuItem mnuFile, mnuOpen, mnuPrint, mnuExit;
    Gtk::MenuItem mnuEdit, mnuCut, mnuCopy, mnuPaste, mnuSelectAll, mnuPreferences;
    Gtk::MenuItem mnuView, mnuSearch, mnuHideShow, mnuFind, mnuGo, mnuBack, mnuForward, mnuHideShowTool;
    Gtk::MenuItem mnuHelp, mnuShortcuts, mnuAbout, mnuUninstall;
    Gtk::Menu menuFile, menuEdit, menuView, menuGo, menuHelp;
};

// The cool bar (CoolBar1): the address band in the first row; the tree pane's button, the edit
// bar and the navigation bar in the second. Each button is bound to the window's action for it.
class CoolBar : public Gtk::Box {
public:
    explicit CoolBar(const WindowActions& actions);

    // The address band (the browser chrome's Toolbar1) takes the first row.
    void PutAddressBand(Gtk::Toolbar& band);

    Gtk::Toolbar Toolbar6, Toolbar2, Toolbar3;
    std::vector<Gtk::ToolButton*> Toolbar3Buttons;  // index 0 is button 1 (Back)
    std::vector<Gtk::ToolButton*> Toolbar2Buttons;  // the five buttons, separator left out
    Gtk::ToolButton* Toolbar6Button = nullptr;

private:
    Gtk::Box coolRow1_{Gtk::ORIENTATION_HORIZONTAL}, coolRow2_{Gtk::ORIENTATION_HORIZONTAL};
};

}  // namespace quorvel
