/*
 * Carries the uninstall from the question to the end of the process, handing the removal as a
 * callback to whoever closes the other windows.
 */
#include "uninstall/frmUninstall.h"

#include <cstdlib>

#include "platform/DesktopEntry.h"
#include "platform/Launcher.h"
#include "uninstall/Uninstall.h"

namespace quorvel {

frmUninstall::frmUninstall(Services& services)
    : endProcess([] { std::_Exit(0); }),
      desktopFolder(DesktopFolder()),
      remover(RemoverPath(services.appFolder)),
      services_(services) {
    set_name("frmUninstall");
}

void frmUninstall::Load(UnloadOthers unloadOthers) {
    if (!ConfirmUninstall(services_.dialogs)) {
        endProcess();
        // The default endProcess never comes back, but a replacement may; without this return a No
        // would go on to the removal.
        return;
    }
    // Holds this, so the form has to live until unloadOthers has called it.
    auto finish = [this] {
        auto start = [this](const std::vector<std::string>& argv) { return services_.launcher.StartProgram(argv); };
        FinishUninstall(UninstallSteps{services_.settings, desktopFolder, remover, start, ownFolder, packageManaged});
        if (packageManaged) TellToRemoveThePackage(services_.dialogs);
        endProcess();
    };
    if (unloadOthers) {
        unloadOthers(finish);
    } else {
        finish();
    }
}

}  // namespace quorvel
