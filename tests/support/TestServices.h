#pragma once

#include "platform/Services.h"
#include "support/MemorySettings.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace quorvel::test {

// The program's services made of doubles over a folder of their own: scripted message boxes,
// settings in memory, a launcher that records. A fixture derives from it, so the doubles are
// made before, and outlive, the windows that use them.
struct TestServices {
    TempDir dir;
    ScriptedDialogs dialogs;
    MemorySettings settings;
    RecordingLauncher launcher;
    Services services{dialogs, settings, dir.path(), launcher};
};

}  // namespace quorvel::test
