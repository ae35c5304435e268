#pragma once

#include <string>

#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/SettingsStore.h"

namespace quorvel {

// What every window needs from the program around it. The program fills it with the GTK dialogs,
// the key-file settings and the desktop launcher; tests fill it with doubles of their own
// (tests/support).
struct Services {
    Dialogs& dialogs;
    SettingsStore& settings;
    std::string appFolder;  // ends with '/'
    Launcher& launcher;
    std::string homeFolder = {};  // the user's own files (home.htm); empty: the application folder

    // The folder of the user's home.htm, ending with '/': the one place that decides where the
    // personal page lives. Tests that give no homeFolder keep it beside their directory files.
    [[nodiscard]] const std::string& HomeFolder() const { return homeFolder.empty() ? appFolder : homeFolder; }
};

}  // namespace quorvel
