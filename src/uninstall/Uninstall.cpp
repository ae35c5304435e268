#include "uninstall/Uninstall.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include <cstdlib>

#include "QuorvelConfig.h"
#include "common/I18n.h"

#include "directory/Scramble.h"
#include "platform/DesktopEntry.h"
#include "uninstall/InstallLog.h"

namespace quorvel {

bool ConfirmUninstall(Dialogs& dialogs) {
    return dialogs.MsgBox(_(kUninstallQuestion), MsgButtons::YesNo, MsgIcon::None, _(kUninstallTitle)) ==
           MsgResult::Yes;
}

std::vector<std::string> RemoverArguments(const std::string& remover, const std::string& folder) {
    // "/opt/quorvel", "/opt/quorvel/" and "/opt/quorvel//" all give the same log path, since every
    // trailing slash goes before one is added.
    std::string log = folder;
    while (!log.empty() && log.back() == '/') log.pop_back();
    log += '/';
    log += kInstallLogName;
    return {remover, "-n", log};
}

std::string StoredProgramFolder(SettingsStore& settings) {
    auto folder = UnscrambleFromSettings(settings.GetSetting(kAppName, kSectionRegistration, kKeyPath, ""));
    return folder ? folder.value() : std::string();
}

namespace {

bool StartsProgramIn(const std::string& shortcut, const std::string& folder) {
    const std::string program = ShortcutProgram(shortcut);
    if (program.empty() || folder.empty()) return false;
    // Compared as the file system sees them: the same folder may be written two ways.
    const auto canonical = [](const std::string& path) {
        g_autofree char* real = realpath(path.c_str(), nullptr);
        std::string text = real ? real : path;
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        return text;
    };
    g_autofree gchar* programFolder = g_path_get_dirname(program.c_str());
    return canonical(programFolder) == canonical(folder);
}

}  // namespace

void FinishUninstall(const UninstallSteps& steps) {
    const std::string folder = steps.ownFolder.empty() ? StoredProgramFolder(steps.settings) : steps.ownFolder;
    if (!steps.desktopFolder.empty()) {
        const std::string shortcut = steps.desktopFolder + kShortcutFileName;
        // Only an ordinary file: a folder or a link of that name is the user's, not ours. And
        // only the shortcut of this installation: each installation makes it on its first start,
        // so it may start another one, which stays.
        if (g_file_test(shortcut.c_str(), G_FILE_TEST_IS_REGULAR) &&
            !g_file_test(shortcut.c_str(), G_FILE_TEST_IS_SYMLINK) && StartsProgramIn(shortcut, folder)) {
            (void)g_remove(shortcut.c_str());
        }
    }
    if (steps.packageManaged) return;
    if (steps.start) (void)steps.start(RemoverArguments(steps.remover, folder));
}

void TellToRemoveThePackage(Dialogs& dialogs) {
    (void)dialogs.MsgBox(_(kPackageRemovalText), MsgButtons::OK, MsgIcon::Information, _(kUninstallTitle));
}

}  // namespace quorvel

namespace quorvel {

std::string RemoverPath(const std::string& appFolder) {
    g_autofree gchar* joined = g_build_filename(appFolder.c_str(), config::kRemoverFromAppFolder, nullptr);
    // Canonical without touching the disk: the ".." steps are resolved in the text.
    g_autoptr(GFile) file = g_file_new_for_path(joined);
    g_autofree gchar* path = g_file_get_path(file);
    // Both C strings are freed on return, so the result has to be a copy.
    return std::string(path ? path : joined);
}

}  // namespace quorvel
