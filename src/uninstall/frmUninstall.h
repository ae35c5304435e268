#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "platform/Services.h"

namespace quorvel {

// The uninstall form: no controls, no caption, never shown. Load runs the whole procedure and
// every path through it ends the process.
class frmUninstall : public Gtk::Window {
public:
    // Closes the program's other windows (their own closing behaviour runs), then calls done.
    using UnloadOthers = std::function<void(std::function<void()> done)>;

    explicit frmUninstall(Services& services);

    void Load(UnloadOthers unloadOthers);

    // Seams for tests; the program keeps the defaults. The remover starts through the services'
    // launcher.
    std::function<void()> endProcess;  // default: end at once, nothing else runs
    std::string desktopFolder;
    std::string remover;
    // Uninstall Quorvel sets its own application folder: it removes the installation it belongs
    // to. Empty in the main program, which removes the folder "Path" names, its own.
    std::string ownFolder;
    // Set by the programs of a package build: after Yes, the shortcut goes and the user is told to
    // remove the package; nothing of the installation is touched.
    bool packageManaged = false;

private:
    Services& services_;
};

}  // namespace quorvel
