#include "platform/PrivateFiles.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"

namespace quorvel {

namespace {

Error Failure(const std::string& path, const std::string& reason) {
    return Error{errors::kFileAccess, Compose(_("Path/File access error: %1: %2"), {path, reason})};
}

// Narrows the file open as fd to its owner, keeping the owner's own permissions.
Status Narrow(int fd, const std::string& path) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return Failure(path, g_strerror(errno));
    const mode_t mode = info.st_mode & 07777;
    if ((mode & 077) == 0) return Ok();
    if (fchmod(fd, mode & ~mode_t{077}) != 0) return Failure(path, g_strerror(errno));
    return Ok();
}

}  // namespace

Status EnsurePrivateFolder(const std::string& folder) {
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return Failure(folder, g_strerror(errno));
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failure(folder, g_strerror(errno));
    Status narrowed = Narrow(fd, folder);
    close(fd);
    return narrowed;
}

Status EnsurePrivateFile(const std::string& path) {
    // Read-only is enough to change the mode, and opens a file its owner made read-only too;
    // without blocking, a FIFO cannot hold the program up.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Failure(path, errno == ELOOP ? _("it is a symbolic link") : g_strerror(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Failure(path, _("it is not a regular file"));
    }
    Status narrowed = Narrow(fd, path);
    close(fd);
    return narrowed;
}

}  // namespace quorvel
