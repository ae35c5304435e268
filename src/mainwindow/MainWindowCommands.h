#pragma once

// What the main window's commands ask of the rest of the program: the windows of other parts.
// The program sets an implementation on frmMain; until it does, these commands do nothing. Each Show... brings an open
// window to the front rather than opening a second one.
namespace quorvel {

struct MainWindowCommands {
    virtual ~MainWindowCommands() = default;

    // frmSearch, not modal, owned by the main window ("Search Quorvel", Toolbar3 button 6 and the
    // tree pane's "Search Sites").
    virtual void ShowSearch() = 0;
    // frmPreferences, modal ("Preferences", Toolbar2 "Modify your Preferences").
    virtual void ShowPreferences() = 0;
    // frmAbout, modal ("&About Quorvel").
    virtual void ShowAbout() = 0;
    // frmUninstall, not modal, no owner ("Uninstall Quorvel").
    virtual void ShowUninstall() = 0;
    // The History window, not modal, one for the program ("History", Ctrl+H): a page opened
    // there goes to the main window.
    virtual void ShowHistory() {}
    // The pop-up menu mnuHeadNames of Toolbar3 button 8, at the pointer.
    virtual void ShowAddPagePopup() = 0;
};

}  // namespace quorvel
