/*
 * Builds the path of the user's data folder and seeds a folder with a start page copied from the
 * application's.
 */
#include "platform/UserFiles.h"

#include <gio/gio.h>
#include <glib/gstdio.h>

#include "common/ErrorCodes.h"
#include "common/I18n.h"

namespace quorvel {

std::string UserDataFolder() {
    g_autofree gchar* folder = g_build_filename(g_get_user_data_dir(), "quorvel", nullptr);
    // g_build_filename adds no trailing slash, but callers append file names directly.
    return std::string(folder) + "/";
}

Status EnsureUserHomePage(const std::string& appFolder, const std::string& userFolder) {
    const std::string target = userFolder + "home.htm";
    // Even an empty file counts as a page, and the default copy need not exist then.
    if (g_file_test(target.c_str(), G_FILE_TEST_EXISTS)) return Ok();
    // Succeeds if the folder already exists, whose mode then stays; new folders are open to the
    // user alone.
    if (g_mkdir_with_parents(userFolder.c_str(), 0700) != 0)
        return Error{errors::kFileAccess, _("Path/File access error")};
    g_autoptr(GFile) from = g_file_new_for_path((appFolder + "home.htm").c_str());
    g_autoptr(GFile) to = g_file_new_for_path(target.c_str());
    g_autoptr(GError) error = nullptr;
    // Without OVERWRITE the copy fails rather than replace a page that appeared meanwhile.
    if (g_file_copy(from, to, G_FILE_COPY_NONE, nullptr, nullptr, nullptr, &error)) return Ok();
    // Any other failure, such as a target that has just appeared, is reported as an access error.
    const bool missing = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND);
    return Error{missing ? errors::kFileNotFound : errors::kFileAccess,
                 missing ? _("File not found") : _("Path/File access error")};
}

}  // namespace quorvel
