#include "mainwindow/MainWindowActions.h"

#include "browser/BrowserActions.h"
#include "mainwindow/TreeNavigation.h"

namespace quorvel {

const ActionTable& MainWindowActions() {
    static const ActionTable table = {
        // The Go menu's Back and Forward; the buttons and Alt+Left and Alt+Right are every
        // browser window's.
        {"win.menu-back", {"<Primary>b"}, {}, N_("Back"), kNavigationGroup},
        {"win.menu-forward", {"<Primary>n"}, {}, N_("Forward"), kNavigationGroup},
        {"win.find", {"<Primary>f"}, {}, N_("Find on this page"), kEditingGroup},
        // F8 hands the splitter to the keyboard, as it does a paned window's handle; enabled
        // while the tree pane, and the splitter with it, is shown.
        {"win.move-splitter", {"F8"}, {}, N_("Move the divider between the sites and the page"), kViewGroup},
        {"win.search", {"<Primary>s"}, {}, N_("Search Quorvel"), kGeneralGroup},
        // Ctrl+W closes the main window as its Exit command does.
        {"win.close", {"<Primary>w"}, {}, N_("Close this window"), kGeneralGroup},
        {"win.exit", {}},
        {"win.go-to-site", {}},  // the tree pane's "Go to Site": the site selected in the tree
        {"win.home", {}},
        {"win.add-page", {}},
        // The edit bar's Cut, Copy and Paste, never disabled: they work whatever the Edit menu's
        // enabling (and so the menu's keys) says.
        {"win.edit-bar-cut", {}},
        {"win.edit-bar-copy", {}},
        {"win.edit-bar-paste", {}},
        {"win.directory-site", {}},
        {"win.preferences", {}},
        // The menu goes by its caption, Toolbar6's button by what is shown; each keeps the
        // caption in step.
        {"win.hide-show-tree", {}},
        {"win.show-hide-sites", {}},
        {"win.tree-tips", {}},
        {"win.about", {}},
        {"win.uninstall", {}},
    };
    return table;
}

const char* NavigationButtonAction(int index) {
    switch (NavigationButton(index)) {
        case NavigationCommand::Back: return "win.go-back";
        case NavigationCommand::Forward: return "win.go-forward";
        case NavigationCommand::Stop: return "win.stop";
        case NavigationCommand::Refresh: return "win.reload";
        case NavigationCommand::Print: return "win.print";
        case NavigationCommand::Search: return "win.search";
        case NavigationCommand::Home: return "win.home";
        case NavigationCommand::AddPage: return "win.add-page";
        case NavigationCommand::None: break;
    }
    return nullptr;
}

const char* EditBarButtonAction(int index) {
    switch (EditBarButton(index)) {
        case EditBarCommand::Cut: return "win.edit-bar-cut";
        case EditBarCommand::Copy: return "win.edit-bar-copy";
        case EditBarCommand::Paste: return "win.edit-bar-paste";
        case EditBarCommand::DirectorySite: return "win.directory-site";
        case EditBarCommand::Preferences: return "win.preferences";
        case EditBarCommand::None: break;
    }
    return nullptr;
}

}  // namespace quorvel
