/*
 * Load asks the question, lets the caller close its other windows, runs the shared steps and ends
 * the process; the constructor has settled the defaults beforehand.
 */
#include "uninstall/frmUninstall.h"

#include <cstdlib>

#include "platform/DesktopEntry.h"
#include "platform/Launcher.h"
#include "uninstall/Uninstall.h"

namespace quorvel {

frmUninstall::frmUninstall(Services& services, UninstallOptions options)
    : services_(services),
      endProcess_(options.endProcess ? std::move(options.endProcess) : [] { std::_Exit(0); }),
      desktopFolder_(options.desktopFolder.value_or(DesktopFolder())),
      remover_(options.remover.value_or(RemoverPath(services.appFolder))),
      ownFolder_(std::move(options.ownFolder)),
      packageManaged_(options.packageManaged) {
    set_name("frmUninstall");
}

void frmUninstall::Load(UnloadOthers unloadOthers) {
    if (!ConfirmUninstall(services_.dialogs)) {
        endProcess_();
        return;
    }
    // Captures this, so the form must stay alive until unloadOthers calls back, even if that is
    // after Load has returned.
    auto finish = [this] {
        auto start = [this](const std::vector<std::string>& argv) { return services_.launcher.StartProgram(argv); };
        FinishUninstall(
            UninstallSteps{services_.settings, desktopFolder_, remover_, start, ownFolder_, packageManaged_});
        // Must come before endProcess_, whose default exits at once without running destructors or
        // anything after it.
        if (packageManaged_) TellToRemoveThePackage(services_.dialogs);
        endProcess_();
    };
    if (unloadOthers) {
        unloadOthers(finish);
    } else {
        finish();
    }
}

}  // namespace quorvel
