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
    // mainWindow: the main window while it is open, else null; windows: the windows it opened;
    // secondaryWindows: the secondary windows, once the program has started.
    SecondaryWindowCommands(Services& services, SearchWindowSlot& search, std::function<frmMain*()> mainWindow,
                            std::function<ProgramWindows*()> windows,
                            std::function<SecondaryWindows*()> secondaryWindows);
    ~SecondaryWindowCommands() override;

    Dialogs& dialogs() override { return services_.dialogs; }
    std::string AppFolder() override { return services_.appFolder; }
    std::optional<std::string> HomeAddress() override;
    void ShowSearch(frmBrows& from) override;
    void ShowPreferences(frmBrows& from) override;
    void ShowAbout(frmBrows& from) override;
    // The last window of the program closes only once onMayEndProgram agrees; another goes at
    // once, its downloads going on in a window still open.
    bool MayClose(frmBrows& window) override;
    // Whether the program may end now (set by the application): the user's word on downloads.
    std::function<bool()> onMayEndProgram;
    // Cancels the Preferences window shown here, so the program can end.
    void CloseModalWindows();

private:
    Services& services_;
    SearchWindowSlot& search_;
    std::function<frmMain*()> mainWindow_;
    std::function<ProgramWindows*()> windows_;
    std::function<SecondaryWindows*()> secondaryWindows_;
    // Shown from a secondary window once the main window has gone.
    std::unique_ptr<frmPreferences> preferences_;
};

}  // namespace quorvel
