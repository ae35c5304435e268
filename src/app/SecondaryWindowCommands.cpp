#include "app/SecondaryWindowCommands.h"

#include "about/frmAbout.h"
#include "app/ProgramWindows.h"
#include "browser/SecondaryWindows.h"
#include "directory/DirectoryTree.h"
#include "homepage/AddSite.h"
#include "mainwindow/frmMain.h"
#include "platform/WindowLifetime.h"
#include "preferences/HomeRule.h"
#include "preferences/frmPreferences.h"
#include "search/frmSearch.h"

namespace quorvel {

SecondaryWindowCommands::SecondaryWindowCommands(Services& services, SearchWindowSlot& search, Program program)
    : services_(services),
      search_(search),
      program_(std::move(program)) {}

SecondaryWindowCommands::~SecondaryWindowCommands() = default;

std::optional<std::string> SecondaryWindowCommands::HomeAddress() {
    std::string target = HomeTarget(services_.settings, services_.HomeFolder());
    if (target == services_.HomeFolder() + "home.htm" && !PageMayBeOpened(services_.dialogs, target))
        return std::nullopt;
    return target;
}

void SecondaryWindowCommands::ShowSearch(frmBrows& from) {
    // The main window empties the directory when it closes: a search from a window that
    // outlived it finds nothing.
    static const DirectoryTree kNoDirectory;
    frmMain* main = program_.mainWindow();
    const DirectoryTree& tree = main ? main->tree() : kNoDirectory;
    search_.ShowFor(nullptr, services_, tree, [this, window = &from](const std::string& address) {
        SecondaryWindows* secondary = program_.secondaryWindows();
        if (frmMain* open = program_.mainWindow()) {
            open->pane().Navigate(address);
        } else if (secondary && secondary->IsOpen(window)) {
            window->pane().Navigate(address);
        } else if (frmBrows* newest = secondary ? secondary->Newest() : nullptr) {
            // The one search window still routes to the window that first showed it.
            newest->pane().Navigate(address);
        }
    });
}

void SecondaryWindowCommands::ShowPreferences(frmBrows& from) {
    if (ProgramWindows* windows = program_.windows()) {
        windows->ShowPreferencesOver(from);
        return;
    }
    // The main window has closed, and the home page editor with it; Preferences still chooses
    // what this window's Home button opens, only without its way to the editor.
    if (preferences_) return;
    preferences_ = std::make_unique<frmPreferences>(services_, nullptr);
    preferences_->RunModal(from);
    DestroyLater(std::move(preferences_));
}

bool SecondaryWindowCommands::MayClose(frmBrows& window) {
    SecondaryWindows* secondary = program_.secondaryWindows();
    const bool last = !program_.mainWindow() && secondary && secondary->IsOpen(&window) && secondary->Count() == 1;
    return !last || !program_.mayEnd || program_.mayEnd();
}

void SecondaryWindowCommands::CloseModalWindows() {
    if (preferences_) preferences_->Unload();
}

void SecondaryWindowCommands::ShowAbout(frmBrows& from) { quorvel::ShowAbout(from, services_); }

}  // namespace quorvel
