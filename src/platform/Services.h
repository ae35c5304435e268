#pragma once

#include <string>

#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

namespace quorvel {

// What every window needs from the program around it. The program fills it with the GTK dialogs
// and the key-file settings; tests fill it with ScriptedDialogs and MemorySettings.
struct Services {
    Dialogs& dialogs;
    SettingsStore& settings;
    std::string appFolder;  // ends with '/'
};

}  // namespace quorvel
