#include "common/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"

namespace quorvel {
namespace {

Error AccessError(const std::string& path, const std::string& reason) {
    return Error{errors::kFileAccess, Compose(_("Path/File access error: %1: %2"), {path, reason})};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

// Reads the regular file at path up to limit bytes. A larger file fails unless cut is given;
// then its first limit bytes are read and *cut says so.
Result<std::string> ReadUpTo(const std::string& path, std::size_t limit, bool* cut) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever. What the
    // file is, is only known after the open; checking before it would race with a swap.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Error{errors::kFileNotFound, Compose(_("File not found: %1"), {path})};
        return AccessError(path, std::strerror(errno));
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0) return AccessError(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return AccessError(path, _("not a regular file"));
    if (cut) *cut = false;
    auto size = static_cast<std::size_t>(info.st_size);
    if (size > limit) {
        if (!cut) return AccessError(path, Compose(_("the file is larger than %1 bytes"), {std::to_string(limit)}));
        size = limit;
    }

    std::string data;
    data.resize(size);
    std::size_t done = 0;
    // The file may grow while it is read: take what fits under the limit and stop at its end.
    for (;;) {
        if (done == data.size()) {
            if (data.size() >= limit) {
                char probe = 0;
                const ssize_t more = read(file.get(), &probe, 1);
                if (more == 0) break;
                if (more < 0 && errno == EINTR) continue;
                if (more < 0) return AccessError(path, std::strerror(errno));
                if (cut) {
                    *cut = true;
                    break;
                }
                return AccessError(path, Compose(_("the file is larger than %1 bytes"), {std::to_string(limit)}));
            }
            data.resize(std::min(limit, data.size() + 65536));
        }
        const ssize_t n = read(file.get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return AccessError(path, std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    return data;
}

}  // namespace

Result<std::string> ReadRegularFile(const std::string& path, std::size_t limit) {
    return ReadUpTo(path, limit, nullptr);
}

Result<std::string> ReadStartOfRegularFile(const std::string& path, std::size_t limit, bool& whole) {
    bool cut = false;
    Result<std::string> read = ReadUpTo(path, limit, &cut);
    whole = !cut;
    return read;
}

bool IsSpecialFile(const std::string& path) {
    // stat, not open: opening a FIFO would wait for a writer.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace quorvel
