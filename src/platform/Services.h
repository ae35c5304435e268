#pragma once

#include <string>

#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/SettingsStore.h"

namespace quorvel {

// What every window needs from the program around it. The program fills it with the GTK dialogs,
// the key-file settings and the desktop launcher; tests fill it with ScriptedDialogs,
// MemorySettings and a recording launcher.
struct Services {
    Dialogs& dialogs;
    SettingsStore& settings;
    std::string appFolder;  // ends with '/'
    Launcher& launcher;
};

}  // namespace quorvel
