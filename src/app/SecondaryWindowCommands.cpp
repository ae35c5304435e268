#include "app/SecondaryWindowCommands.h"

#include "about/frmAbout.h"
#include "app/ProgramWindows.h"
#include "directory/DirectoryTree.h"
#include "mainwindow/frmMain.h"
#include "preferences/HomeRule.h"
#include "search/frmSearch.h"

namespace quorvel {

SecondaryWindowCommands::SecondaryWindowCommands(Services& services, std::function<frmMain*()> mainWindow,
                                                 std::function<ProgramWindows*()> windows)
    : services_(services), mainWindow_(std::move(mainWindow)), windows_(std::move(windows)) {}

std::string SecondaryWindowCommands::HomeAddress() { return HomeTarget(services_.settings, services_.HomeFolder()); }

void SecondaryWindowCommands::ShowSearch(frmBrows& from) {
    // The main window empties the directory when it closes: a search from a window that
    // outlived it finds nothing.
    static const DirectoryTree kNoDirectory;
    frmMain* main = mainWindow_();
    const DirectoryTree& tree = main ? main->tree() : kNoDirectory;
    frmSearch::ShowFor(nullptr, services_, tree, [this, window = &from](const std::string& address) {
        if (frmMain* open = mainWindow_()) {
            open->pane().Navigate(address);
        } else if (frmBrows::IsOpen(window)) {
            window->pane().Navigate(address);
        } else if (frmBrows* newest = frmBrows::Newest()) {
            // The one search window still routes to the window that first showed it.
            newest->pane().Navigate(address);
        }
    });
}

void SecondaryWindowCommands::ShowPreferences(frmBrows& from) {
    // Preferences works with the home page editor the main window opened; without it there is
    // nothing to show.
    if (ProgramWindows* windows = windows_()) windows->ShowPreferencesOver(from);
}

void SecondaryWindowCommands::ShowAbout(frmBrows& from) { quorvel::ShowAbout(from, services_); }

}  // namespace quorvel
