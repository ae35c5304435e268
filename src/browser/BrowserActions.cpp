#include "browser/BrowserActions.h"

namespace quorvel {

const ActionTable& BrowserWindowActions() {
    static const ActionTable table = {
        {"win.go", {}},  // Toolbar1's "Go"
        // The navigation bar's buttons 1 and 2, enabled as the page's history allows.
        {"win.go-back", {}},
        {"win.go-forward", {}},
        // Back and Forward by the keys, which are taken whatever the history holds.
        {"win.back", {"<Alt>Left"}, {"<Alt>KP_Left"}, N_("Back"), kNavigationGroup},
        {"win.forward", {"<Alt>Right"}, {"<Alt>KP_Right"}, N_("Forward"), kNavigationGroup},
        {"win.reload", {"F5", "<Primary>r"}, {}, N_("Refresh"), kNavigationGroup},
        {"win.reload-bypass-cache", {"<Primary><Shift>r"}, {}, N_("Refresh past the cache"), kNavigationGroup},
        {"win.stop", {}},  // the navigation bar's Stop, which stops whatever is loading
        // Enabled only while a page loads or a download runs: otherwise Escape is the page's, or
        // the control's with the focus.
        {"win.stop-or-cancel",
         {"Escape"},
         {},
         N_("Stop loading the page, or cancel the newest download"),
         kNavigationGroup},
        {"win.focus-address", {"<Primary>l"}, {}, N_("Go to the address box"), kNavigationGroup},
        {"win.cut", {"<Primary>x"}, {}, N_("Cut"), kEditingGroup},
        {"win.copy", {"<Primary>c"}, {}, N_("Copy"), kEditingGroup},
        {"win.paste", {"<Primary>v"}, {}, N_("Paste"), kEditingGroup},
        {"win.select-all", {"<Primary>a"}, {}, N_("Select All"), kEditingGroup},
        // Shift is part of typing "+" (and on some layouts "-"); the keypad's keys take it too.
        {"win.zoom-in",
         {"<Primary>plus"},
         {"<Primary>equal", "<Primary>KP_Add", "<Primary><Shift>KP_Add"},
         N_("Zoom in"),
         kViewGroup},
        {"win.zoom-out",
         {"<Primary>minus"},
         {"<Primary>underscore", "<Primary>KP_Subtract", "<Primary><Shift>KP_Subtract"},
         N_("Zoom out"),
         kViewGroup},
        {"win.zoom-reset", {"<Primary>0"}, {"<Primary>KP_0"}, N_("Normal size"), kViewGroup},
        {"win.fullscreen", {"F11"}, {}, N_("Full screen"), kViewGroup},
        {"win.open", {"<Primary>o"}, {}, N_("Open a file"), kGeneralGroup},
        {"win.print", {"<Primary>p"}, {}, N_("Print"), kGeneralGroup},
        {"win.show-help-overlay", {"<Primary>question"}, {}, N_("Keyboard Shortcuts"), kGeneralGroup},
        // The application's "app.quit", which ends the program as the end of the desktop session
        // does. Its key is the browser windows': the splash and the shut-down notice, windows of
        // the application too, take no command.
        {"win.quit", {"<Primary>q"}, {}, N_("Quit"), kGeneralGroup},
    };
    return table;
}

const ActionTable& SecondaryWindowActions() {
    static const ActionTable table = {
        {"win.close", {"<Primary>w"}, {}, N_("Close this window"), kGeneralGroup},
        {"win.exit", {}},
        {"win.home", {}},
        {"win.search-links", {}},
        {"win.preferences", {}},
        {"win.about", {}},
    };
    return table;
}

}  // namespace quorvel
