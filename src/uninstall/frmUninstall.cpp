#include "uninstall/frmUninstall.h"

#include <cstdlib>

#include "platform/DesktopEntry.h"
#include "platform/Spawn.h"
#include "uninstall/Uninstall.h"

namespace quorvel {

frmUninstall::frmUninstall(Services& services)
    : endProcess([] { std::_Exit(0); }),
      start(StartProgram),
      desktopFolder(DesktopFolder()),
      remover(RemoverPath(services.appFolder)),
      services_(services) {
    set_name("frmUninstall");
}

void frmUninstall::Load(UnloadOthers unloadOthers) {
    if (!ConfirmUninstall(services_.dialogs)) {
        endProcess();
        return;
    }
    auto finish = [this] {
        FinishUninstall(UninstallSteps{services_.settings, desktopFolder, remover, start});
        endProcess();
    };
    if (unloadOthers) {
        unloadOthers(finish);
    } else {
        finish();
    }
}

}  // namespace quorvel
