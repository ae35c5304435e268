#include "uninstall/Remover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "uninstall/InstallLog.h"

namespace quorvel {
namespace {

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

std::optional<std::string> RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

std::string Join(const std::string& folder, std::string_view name) {
    return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

// The folder that holds path (inside prefix), opened without following any link below the
// prefix, and the last component's name. errno tells why when the folder is not returned.
struct Parent {
    Fd folder;
    std::string name;
};
std::optional<Parent> OpenParent(int prefixFd, std::string_view prefix, std::string_view path) {
    std::string_view rest = path.substr(prefix == "/" ? 1 : prefix.size() + 1);
    Fd current(::dup(prefixFd));
    if (!current.ok()) return std::nullopt;
    for (std::size_t slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
        const std::string part(rest.substr(0, slash));
        Fd next(::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.ok()) return std::nullopt;
        current = std::move(next);
        rest.remove_prefix(slash + 1);
    }
    return Parent{std::move(current), std::string(rest)};
}

std::size_t Depth(const std::string& path) {
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
}

bool ReadLog(const std::string& path, std::string& text) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.ok()) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

RemoverStatus RemoveInstallation(const std::string& logPath, std::string_view appFolderRelative, std::ostream& report) {
    auto refuse = [&report](const std::string& why) {
        report << "st6unst: nothing removed: " << why << "\n";
        return RemoverStatus::Refused;
    };
    std::string text;
    if (!ReadLog(logPath, text)) {
        return refuse("cannot read the log " + logPath + " (" + std::strerror(errno) + ")");
    }
    auto parsed = ParseInstallLog(text);
    if (!parsed) return refuse("the log " + logPath + " is not usable: " + parsed.error().description);
    const InstallLog& log = parsed.value();

    // The log must be the one in the application folder of the prefix it records, so a log
    // planted elsewhere cannot name another tree.
    const auto realPrefix = RealPath(log.prefix);
    const auto realLog = RealPath(logPath);
    if (!realPrefix || !realLog) return refuse("the prefix " + log.prefix + " or the log cannot be resolved");
    const std::string expectedLog = Join(Join(*realPrefix, appFolderRelative), kInstallLogName);
    if (*realLog != expectedLog) {
        return refuse("the log " + *realLog + " is not the installation log of " + log.prefix + " (" + expectedLog +
                      ")");
    }
    Fd prefixFd(::open(log.prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!prefixFd.ok()) return refuse("cannot open the prefix " + log.prefix);

    bool refusedAny = false;
    bool fileLeft = false;
    auto removeEntry = [&](const std::string& path, bool folder) {
        auto parent = OpenParent(prefixFd.get(), log.prefix, path);
        if (!parent && errno == ENOENT) {
            report << "already gone: " << path << "\n";
            return;
        }
        if (!parent) {
            report << "refused (a link or a file where a folder should be): " << path << "\n";
            refusedAny = true;
            if (!folder) fileLeft = true;
            return;
        }
        struct stat st {};
        if (::fstatat(parent->folder.get(), parent->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            report << "already gone: " << path << "\n";
            return;
        }
        if (folder != S_ISDIR(st.st_mode)) {
            report << "refused (" << (folder ? "not a folder" : "a folder") << "): " << path << "\n";
            refusedAny = true;
            if (!folder) fileLeft = true;
            return;
        }
        if (::unlinkat(parent->folder.get(), parent->name.c_str(), folder ? AT_REMOVEDIR : 0) == 0) {
            report << "removed: " << path << "\n";
        } else if (folder && (errno == ENOTEMPTY || errno == EEXIST)) {
            report << "kept (not empty): " << path << "\n";
        } else {
            report << "cannot remove " << path << ": " << std::strerror(errno) << "\n";
            refusedAny = true;
            if (!folder) fileLeft = true;
        }
    };

    for (const std::string& file : log.files) removeEntry(file, false);
    if (fileLeft) {
        report << "kept the log, to run again: " << logPath << "\n";
    } else if (::unlink(expectedLog.c_str()) == 0) {
        report << "removed: " << expectedLog << "\n";
    } else {
        report << "cannot remove " << expectedLog << ": " << std::strerror(errno) << "\n";
        refusedAny = true;
    }
    // Deepest first, so that a folder is emptied before its parent is tried.
    std::vector<std::string> folders = log.folders;
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return Depth(a) > Depth(b); });
    for (const std::string& folder : folders) removeEntry(folder, true);
    return refusedAny ? RemoverStatus::Refused : RemoverStatus::Done;
}

}  // namespace quorvel
