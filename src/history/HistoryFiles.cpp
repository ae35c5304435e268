#include "history/HistoryFiles.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <string_view>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"

namespace quorvel {
namespace {

constexpr std::string_view kFileName = "history.sqlite";

Error Failure(const std::string& path, int error) {
    return Error{errors::kFileAccess, Compose(_("Path/File access error: %1: %2"), {path, g_strerror(error)})};
}

bool Exists(const std::string& path) {
    return g_file_test(path.c_str(), G_FILE_TEST_EXISTS) || g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK);
}

// Removes path; one that is not there already counts as removed.
Result<bool> Remove(const std::string& path) {
    if (g_remove(path.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    return Failure(path, errno);
}

}  // namespace

std::string HistoryFile(const std::string& folder) { return folder + std::string(kFileName); }

Result<std::string> SetHistoryFileAside(const std::string& folder) {
    const std::string path = HistoryFile(folder);
    std::string backup;
    for (int n = 1;; ++n) {
        backup = path + ".bak" + (n == 1 ? std::string() : std::to_string(n));
        if (!Exists(backup) && !Exists(backup + "-wal")) break;
    }
    if (g_rename(path.c_str(), backup.c_str()) != 0) return Failure(path, errno);
    // The log belongs to the damaged file: beside a new database it would be read as that one's.
    // Kept with the copy, SQLite finds it when the copy is opened.
    const std::string log = path + "-wal";
    if (Exists(log) && g_rename(log.c_str(), (backup + "-wal").c_str()) != 0) {
        const int error = errno;
        if (Result<bool> removed = Remove(log); !removed) return Failure(log, error);
    }
    if (Result<bool> removed = Remove(path + "-shm"); !removed) return removed.error();
    return backup;
}

namespace {

// Removes every file in folder whose name begins with prefix; true when there was one.
Result<bool> RemoveAll(const std::string& folder, const std::string& prefix) {
    g_autoptr(GDir) dir = g_dir_open(folder.c_str(), 0, nullptr);
    if (!dir) return false;
    bool removedAny = false;
    while (const char* name = g_dir_read_name(dir)) {
        if (!std::string_view(name).starts_with(prefix)) continue;
        Result<bool> removed = Remove(folder + name);
        if (!removed) return removed.error();
        removedAny = removedAny || removed.value();
    }
    return removedAny;
}

}  // namespace

Status RemoveSetAsideHistory(const std::string& folder) {
    Result<bool> removed = RemoveAll(folder, std::string(kFileName) + ".bak");
    if (!removed) return removed.error();
    return Ok();
}

// history.sqlite, its -wal and -shm, and the copies set aside with theirs.
Result<bool> ClearHistory(const std::string& folder) { return RemoveAll(folder, std::string(kFileName)); }

std::string HistoryClearedReport(bool removed) {
    return removed ? _("Removed the history of visited pages.\n") : _("Quorvel held no history of visited pages.\n");
}

}  // namespace quorvel
