#include "uninstall/Remover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "uninstall/InstallLog.h"

namespace quorvel {
namespace {

// An installation log is a page of text; anything far larger is not one.
constexpr std::size_t kLogLimit = std::size_t{1} << 20;

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

std::string Join(const std::string& folder, std::string_view name) {
    return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string Reason(int error) { return std::strerror(error); }

// What stands where a file was expected, for the report.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something else";
}

// The path as written, made absolute against the current folder, without "." and empty parts.
// Links are not resolved: the log's own name must be the one its prefix gives.
std::string AbsoluteName(const std::string& path) {
    std::string whole = path;
    if (whole.empty() || whole.front() != '/') {
        char buffer[PATH_MAX];
        whole = std::string(::getcwd(buffer, sizeof buffer) ? buffer : "") + "/" + path;
    }
    std::string name;
    std::string_view rest = whole;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (part.empty() || part == ".") continue;
        name += '/';
        name += part;
    }
    return name.empty() ? "/" : name;
}

// The folder at relative ("a/b", or empty for from itself) below the open folder from, opened
// one part at a time inside the folder opened before it and never through a link, so that
// nothing swapped in on the way can lead elsewhere. On failure errno says why.
Fd OpenFolderBelow(int from, std::string_view relative) {
    Fd current(::fcntl(from, F_DUPFD_CLOEXEC, 0));
    while (current.ok() && !relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string part(relative.substr(0, slash));
        relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
        const int next = ::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return Fd();
        current = Fd(next);
    }
    return current;
}

// The prefix, walked down from the root without following a link anywhere on the way.
Fd OpenPrefix(const std::string& prefix) {
    Fd root(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.ok()) return root;
    return OpenFolderBelow(root.get(), std::string_view(prefix).substr(1));
}

// The open folder that holds path (inside prefix), and the last part's name.
struct Place {
    Fd folder;
    std::string name;
};
std::optional<Place> OpenPlace(int prefixFd, const std::string& prefix, const std::string& path) {
    const std::filesystem::path rest(std::string_view(path).substr(prefix == "/" ? 1 : prefix.size() + 1));
    Fd folder = OpenFolderBelow(prefixFd, rest.parent_path().native());
    if (!folder.ok()) return std::nullopt;
    return Place{std::move(folder), rest.filename().string()};
}

std::size_t Depth(const std::string& path) {
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
}

struct OpenedLog {
    Fd fd;
    struct stat status {};
    std::string text;
};

// Reads the log without blocking (a FIFO would wait for a writer for ever) and without
// following a link, refusing anything but a regular file before reading. Returns why the log
// cannot be used, or nothing.
std::optional<std::string> ReadLog(const std::string& path, OpenedLog& log) {
    log.fd = Fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!log.fd.ok()) {
        if (errno == ELOOP) return "is a symbolic link";
        return "cannot be opened (" + Reason(errno) + ")";
    }
    if (::fstat(log.fd.get(), &log.status) != 0) return "cannot be examined (" + Reason(errno) + ")";
    if (!S_ISREG(log.status.st_mode)) return std::string("is ") + KindOf(log.status.st_mode) + ", not a file";
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(log.fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "cannot be read (" + Reason(errno) + ")";
        if (n == 0) return std::nullopt;
        log.text.append(buffer, static_cast<std::size_t>(n));
        if (log.text.size() > kLogLimit) return "is too large for an installation log";
    }
}

}  // namespace

RemoverStatus RemoveInstallation(const std::string& logPath, const InstallLayout& layout, std::ostream& report) {
    auto refuse = [&report](const std::string& why) {
        report << "st6unst: nothing removed: " << why << "\n";
        return RemoverStatus::Refused;
    };
    OpenedLog opened;
    if (auto why = ReadLog(logPath, opened)) return refuse("the log " + logPath + " " + *why);
    auto parsed = ParseInstallLog(opened.text);
    if (!parsed) return refuse("the log " + logPath + " is not usable: " + parsed.error().description);
    const InstallLog& log = parsed.value();

    // The log must be the one in the application folder of the prefix it records, both by its
    // name and by the file found there, so that a log elsewhere, or one reached through a link,
    // cannot name another tree. From here on every step starts from the folders opened now.
    const std::string expectedLog = Join(Join(log.prefix, layout.appFolder), kInstallLogName);
    const auto notTheLog = [&] {
        return refuse("the log " + logPath + " is not the installation log of " + log.prefix + " (" + expectedLog +
                      ")");
    };
    if (AbsoluteName(logPath) != expectedLog) return notTheLog();
    Fd prefixFd = OpenPrefix(log.prefix);
    if (!prefixFd.ok()) {
        return refuse("the prefix " + log.prefix + " cannot be opened as a folder reached without links (" +
                      Reason(errno) + ")");
    }
    Fd appFd = OpenFolderBelow(prefixFd.get(), layout.appFolder);
    struct stat there {};
    const std::string logName(kInstallLogName);
    if (!appFd.ok() || ::fstatat(appFd.get(), logName.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(there, opened.status)) {
        return notTheLog();
    }

    bool refusedAny = false;
    bool fileLeft = false;
    auto removeEntry = [&](const std::string& path, bool folder) {
        auto place = OpenPlace(prefixFd.get(), log.prefix, path);
        if (!place && errno == ENOENT) {
            report << "already gone: " << path << "\n";
            return;
        }
        if (!place) {
            report << "refused (a link or a file where a folder should be): " << path << "\n";
            refusedAny = true;
            if (!folder) fileLeft = true;
            return;
        }
        struct stat st {};
        if (::fstatat(place->folder.get(), place->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            report << "already gone: " << path << "\n";
            return;
        }
        if (folder != S_ISDIR(st.st_mode)) {
            report << "refused (" << (folder ? "not a folder" : "a folder") << "): " << path << "\n";
            refusedAny = true;
            if (!folder) fileLeft = true;
            return;
        }
        // Neither call follows a link: a folder swapped for a link in between is refused, and a
        // file swapped for a folder is not removed as one.
        if (::unlinkat(place->folder.get(), place->name.c_str(), folder ? AT_REMOVEDIR : 0) == 0) {
            report << "removed: " << path << "\n";
        } else if (folder && (errno == ENOTEMPTY || errno == EEXIST)) {
            report << "kept (not empty): " << path << "\n";
        } else {
            report << "cannot remove " << path << ": " << Reason(errno) << "\n";
            refusedAny = true;
            if (!folder) fileLeft = true;
        }
    };

    // The remover goes after its log, and stays as long as the log does, so that a removal
    // that cannot finish can be run again.
    const std::string remover = Join(log.prefix, layout.remover);
    const bool listsRemover = std::find(log.files.begin(), log.files.end(), remover) != log.files.end();
    for (const std::string& file : log.files) {
        if (file != remover) removeEntry(file, false);
    }
    if (fileLeft) {
        report << "kept the log and the remover, to run again: " << logPath << "\n";
    } else {
        // Only the log that was read: whatever has taken its name since stays.
        struct stat now {};
        const bool same =
            ::fstatat(appFd.get(), logName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, opened.status);
        if (same && ::unlinkat(appFd.get(), logName.c_str(), 0) == 0) {
            report << "removed: " << expectedLog << "\n";
            if (listsRemover) removeEntry(remover, false);
        } else {
            report << "cannot remove " << expectedLog << ": "
                   << (same ? Reason(errno) : std::string("it is no longer the log that was read")) << "\n";
            if (listsRemover) report << "kept the remover, to run again: " << remover << "\n";
            refusedAny = true;
        }
    }
    // Deepest first, so that a folder is emptied before its parent is tried.
    std::vector<std::string> folders = log.folders;
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
    for (const std::string& folder : folders) removeEntry(folder, true);

    // The prefix and the folders above it that the install created, from the prefix up: each
    // only while it is still the folder the walk came from, and only when empty.
    const std::set<std::string> created(log.prefixFolders.begin(), log.prefixFolders.end());
    Fd current = std::move(prefixFd);
    for (std::string path = log.prefix; created.count(path) != 0;) {
        const std::string name = std::filesystem::path(path).filename().string();
        Fd parent(::openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat was {
        }, named{};
        if (!parent.ok() || ::fstat(current.get(), &was) != 0 ||
            ::fstatat(parent.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(was, named)) {
            report << "kept (moved or replaced): " << path << "\n";
            break;
        }
        if (::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) != 0) {
            if (errno == ENOTEMPTY || errno == EEXIST) {
                report << "kept (not empty): " << path << "\n";
            } else {
                report << "cannot remove " << path << ": " << Reason(errno) << "\n";
                refusedAny = true;
            }
            break;
        }
        report << "removed: " << path << "\n";
        current = std::move(parent);
        path = std::filesystem::path(path).parent_path().string();
    }
    return refusedAny ? RemoverStatus::Refused : RemoverStatus::Done;
}

}  // namespace quorvel
