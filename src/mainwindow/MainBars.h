#pragma once

#include <gtkmm.h>

#include <vector>

namespace quorvel {

// The main window's menu bar (mnuBar), captions as given with '&' turned into GTK mnemonics.
// The window connects the items to its commands.
class MainMenuBar : public Gtk::MenuBar {
public:
    // Shortcuts go into accel, the window's accelerator group.
    explicit MainMenuBar(const Glib::RefPtr<Gtk::AccelGroup>& accel);

    Gtk::MenuItem mnuFile, mnuOpen, mnuPrint, mnuExit;
    Gtk::MenuItem mnuEdit, mnuCut, mnuCopy, mnuPaste, mnuSelectAll, mnuPreferences;
    Gtk::MenuItem mnuView, mnuSearch, mnuHideShow, mnuFind, mnuGo, mnuBack, mnuForward, mnuHideShowTool;
    Gtk::MenuItem mnuHelp, mnuAbout, mnuUninstall;
    Gtk::Menu menuFile, menuEdit, menuView, menuGo, menuHelp;
};

// The cool bar (CoolBar1): the address band in the first row; the tree pane's button, the edit
// bar and the navigation bar in the second. The window connects the buttons to its commands.
class CoolBar : public Gtk::Box {
public:
    CoolBar();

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
