#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/I18n.h"
#include "common/Result.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

// The uninstall procedure that the main program's uninstall command and the separate uninstaller
// share: the question, then the steps after Yes. Every step after the question passes over its
// failure silently and the next one goes on.
namespace quorvel {

inline constexpr const char* kUninstallTitle = N_("Uninstall");
inline constexpr const char* kUninstallQuestion = N_("Do you wish to remove Quorvel from your computer?");
inline constexpr const char* kShortcutFileName = "Quorvel.desktop";
// Shown after Yes when a package manager owns the installation's files.
inline constexpr const char* kPackageRemovalText =
    N_("Quorvel was installed by your system's package manager as the package \"quorvel\", and only the package "
       "manager may remove its files. Remove that package with your system's software tool to remove Quorvel from "
       "your computer.");

// Asks the question; true only for Yes.
[[nodiscard]] bool ConfirmUninstall(Dialogs& dialogs);

// The remover's argument vector for a stored (unscrambled) program folder: the remover, "-n" and
// the folder with exactly one '/' before "St6unst.log". An empty folder gives "/St6unst.log".
//   RemoverArguments("/x/st6unst", "/opt/quorvel") == {"/x/st6unst", "-n", "/opt/quorvel/St6unst.log"}
[[nodiscard]] std::vector<std::string> RemoverArguments(const std::string& remover, const std::string& folder);

// The folder as the settings hold it ("Path", scrambled); empty when absent or unreadable.
[[nodiscard]] std::string StoredProgramFolder(SettingsStore& settings);

struct UninstallSteps {
    SettingsStore& settings;
    std::string desktopFolder;  // ends with '/'; empty: no shortcut is looked for
    std::string remover;
    // Starts a program from an argument vector, without a shell and without waiting.
    std::function<Status(const std::vector<std::string>&)> start;
    // The installation to remove: empty for the stored folder ("Path", which the main program
    // wrote from its own folder), or Uninstall Quorvel's own application folder, which holds
    // the log of the installation it belongs to whichever installation ran last.
    std::string ownFolder = {};
    // A package manager owns the installation's files: nothing of them is removed and no remover
    // is started, since removing them behind its back would leave its records wrong.
    bool packageManaged = false;
};

// The steps after Yes and after the other windows are gone: delete the desktop shortcut if it
// is there and starts a program of the installation's folder, and start the remover on the log
// of that folder (not for a package).
void FinishUninstall(const UninstallSteps& steps);

// The one message of a package's uninstall: the package is removed with the system's tool.
void TellToRemoveThePackage(Dialogs& dialogs);

}  // namespace quorvel

namespace quorvel {

// The remover beside an installation whose application folder (ending with '/') is appFolder,
// as the build laid them out relative to each other.
[[nodiscard]] std::string RemoverPath(const std::string& appFolder);

}  // namespace quorvel
