#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"

// GLib's g_file_set_contents_full was the first choice, but it replaces a symbolic link by a plain
// file, writes through read-only files and sets a mode given by the caller instead of keeping the
// one the file had; the rules below need the target resolved and checked first, so the steps are
// our own.
namespace quorvel {
namespace {

Error WriteError(const std::string& path, const std::string& reason) {
    return Error{errors::kFileAccess, Compose(_("cannot write %1: %2"), {path, reason})};
}

}  // namespace

Result<std::string> FollowLinks(const std::string& path) {
    std::string current = path;
    // The kernel's own limit for a chain of links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return WriteError(path, std::strerror(errno));
        if (static_cast<std::size_t>(n) >= target.size())
            return WriteError(path, _("the link changed while it was read"));
        std::string next(target.data(), static_cast<std::size_t>(n));
        if (next.empty()) return WriteError(path, _("an empty symbolic link"));
        current = next.front() == '/' ? next : (std::filesystem::path(current).parent_path() / next).string();
    }
    return WriteError(path, std::strerror(ELOOP));
}

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    auto resolved = FollowLinks(path);
    if (!resolved) return resolved.error();
    const std::string& target = resolved.value();

    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return WriteError(target, std::strerror(errno));
    if (exists) {
        if (!S_ISREG(existing.st_mode)) return WriteError(target, _("not a regular file"));
        // The mode bits are asked first: the super-user passes access() on any file, yet a file
        // that nobody may write is still one the user has made read-only.
        if ((existing.st_mode & 0222) == 0) return WriteError(target, _("the file is read-only"));
        if (access(target.c_str(), W_OK) != 0) {
            if (errno == EACCES || errno == EROFS) return WriteError(target, _("the file is read-only"));
            return WriteError(target, std::strerror(errno));
        }
    }

    const std::filesystem::path targetPath(target);
    const std::string folder = targetPath.has_parent_path() ? targetPath.parent_path().string() : ".";
    std::string temp = (std::filesystem::path(folder) / ("." + targetPath.filename().string() + ".XXXXXX")).string();
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return WriteError(target, Compose(_("cannot create a file in %1: %2"), {folder, g_strerror(errno)}));

    const auto fail = [&](int code) {
        close(fd);
        unlink(temp.c_str());
        return Status(WriteError(target, std::strerror(code)));
    };
    // mkostemp makes the file private; give it what the old file had, or the usual permissions.
    if (exists) {
        if (existing.st_uid != geteuid() || existing.st_gid != getegid()) {
            // Only possible with the right to do so; the mode is kept either way. (A cast to void
            // does not quiet the warn_unused_result that fortified builds put on fchown.)
            [[maybe_unused]] const int owned = fchown(fd, existing.st_uid, existing.st_gid);
        }
        if (fchmod(fd, existing.st_mode & 07777) != 0) return fail(errno);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, 0666 & ~mask) != 0) return fail(errno);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0) return fail(errno);
    if (close(fd) != 0) {
        const int code = errno;
        unlink(temp.c_str());
        return WriteError(target, std::strerror(code));
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        const int code = errno;
        unlink(temp.c_str());
        return WriteError(target, std::strerror(code));
    }
    // The rename itself must reach the disk too, or a crash could bring back the old name.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return Ok();
}

}  // namespace quorvel
