#include "platform/UserFiles.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"
#include "common/RegularFile.h"
#include "platform/AtomicFile.h"

namespace quorvel {

std::string UserDataFolder() {
    g_autofree gchar* folder = g_build_filename(g_get_user_data_dir(), "quorvel", nullptr);
    // g_build_filename adds no trailing slash, but callers append file names directly.
    return std::string(folder) + "/";
}

Status EnsureUserHomePage(const std::string& appFolder, const std::string& userFolder) {
    const std::string target = userFolder + "home.htm";
    // An empty page is no page anyone made: it is what a copy cut short (a full disk) left
    // behind before the copy was written as every other file is, and it would stay blank.
    struct stat info {};
    if (stat(target.c_str(), &info) == 0 && !(S_ISREG(info.st_mode) && info.st_size == 0)) return Ok();
    if (g_mkdir_with_parents(userFolder.c_str(), 0700) != 0)
        return Error{errors::kFileAccess,
                     Compose(_("cannot create the folder %1: %2"), {userFolder, g_strerror(errno)})};
    auto page = ReadRegularFile(appFolder + "home.htm");
    if (!page) return page.error();
    // Whole or not at all: a copy that fails leaves no page, and the next start tries again.
    return ReplaceFileAtomically(target, page.value());
}

}  // namespace quorvel
