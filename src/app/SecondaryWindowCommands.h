#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "browser/frmBrows.h"
#include "platform/Services.h"

namespace quorvel {

class frmMain;
class frmPreferences;
class ProgramWindows;
class SearchWindowSlot;
class SecondaryWindows;

// The commands of the secondary browser windows that reach above the browser: the search window,
// Preferences, the About box and the Home address. A site chosen in the search window opens in
// the main window, or, once the main window has gone, in the secondary window that showed it.
class SecondaryWindowCommands : public SecondaryWindowHost {
public:
    // What the commands reach of the program, which sets it up and outlives them.
    struct Program {
        std::function<frmMain*()> mainWindow;                 // the main window while it is open, else null
        std::function<ProgramWindows*()> windows;             // the windows the main window opened, or null
        std::function<SecondaryWindows*()> secondaryWindows;  // once the program has started
        std::function<bool()> mayEnd;                         // the user's word on downloads still running
    };
    SecondaryWindowCommands(Services& services, SearchWindowSlot& search, Program program);
    ~SecondaryWindowCommands() override;

    Dialogs& dialogs() override { return services_.dialogs; }
    std::string AppFolder() override { return services_.appFolder; }
    std::optional<std::string> HomeAddress() override;
    void ShowSearch(frmBrows& from) override;
    void ShowPreferences(frmBrows& from) override;
    void ShowAbout(frmBrows& from) override;
    // The last window of the program closes only once the program may end; another goes at
    // once, its downloads going on in a window still open.
    bool MayClose(frmBrows& window) override;
    // Cancels the Preferences window shown here, so the program can end.
    void CloseModalWindows();

private:
    Services& services_;
    SearchWindowSlot& search_;
    Program program_;
    // Shown from a secondary window once the main window has gone.
    std::unique_ptr<frmPreferences> preferences_;
};

}  // namespace quorvel
