#pragma once

#include <string>
#include <utility>

#include "platform/Services.h"
#include "support/MemorySettings.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace quorvel::test {

// Where the user's own files (home.htm) are: in the application folder, as the program has them
// when it is given no folder of the user's, or in dir.
enum class UserFiles { InAppFolder, InDir };

// The program's services made of doubles over a folder of their own: scripted message boxes,
// settings in memory, a launcher that records. A fixture derives from it, so the doubles are
// made before, and outlive, the windows that use them. A fixture that needs other message boxes
// (GTK's own) or another launcher names their types.
template <typename DialogsDouble = ScriptedDialogs, typename LauncherDouble = RecordingLauncher>
struct BasicTestServices {
    BasicTestServices() = default;
    // With the application folder elsewhere: the built one, or one the test never writes to.
    explicit BasicTestServices(std::string appFolder, UserFiles userFiles = UserFiles::InAppFolder)
        : services{dialogs, settings, std::move(appFolder), launcher,
                   userFiles == UserFiles::InDir ? dir.path() : std::string()} {}
    BasicTestServices(const BasicTestServices&) = delete;
    BasicTestServices& operator=(const BasicTestServices&) = delete;

    // These services with the message boxes of a double of the test's own.
    [[nodiscard]] Services With(Dialogs& other) {
        return {other, settings, services.appFolder, launcher, services.homeFolder};
    }

    TempDir dir;
    DialogsDouble dialogs;
    MemorySettings settings;
    LauncherDouble launcher;
    Services services{dialogs, settings, dir.path(), launcher};
};

using TestServices = BasicTestServices<>;

}  // namespace quorvel::test
