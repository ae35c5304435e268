#pragma once

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "platform/Services.h"

namespace quorvel {

// What the uninstall form works on; both programs leave the first three to their defaults.
struct UninstallOptions {
    // How the process ends once the procedure has run; empty: at once, nothing else runs.
    std::function<void()> endProcess;
    // Where the desktop shortcut is looked for; unset: the user's desktop folder.
    std::optional<std::string> desktopFolder;
    // The remover started on the installation log; unset: the installation's own (RemoverPath).
    // It starts through the services' launcher.
    std::optional<std::string> remover;
    // Uninstall Quorvel gives its own application folder: it removes the installation it belongs
    // to. Empty in the main program, which removes the folder "Path" names, its own.
    std::string ownFolder;
    // The programs of a package build: after Yes, the shortcut goes and the user is told to remove
    // the package; nothing of the installation is touched.
    bool packageManaged = false;
};

// The uninstall form: no controls, no caption, never shown. Load runs the whole procedure and
// every path through it ends the process.
class frmUninstall : public Gtk::Window {
public:
    // Closes the program's other windows (their own closing behaviour runs), then calls done.
    using UnloadOthers = std::function<void(std::function<void()> done)>;

    explicit frmUninstall(Services& services, UninstallOptions options = {});

    void Load(UnloadOthers unloadOthers);

private:
    Services& services_;
    std::function<void()> endProcess_;
    std::string desktopFolder_;
    std::string remover_;
    std::string ownFolder_;
    bool packageManaged_;
};

}  // namespace quorvel
