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

// Reads the regular file at path up to limit bytes into the buffer that resize gives (resize(n)
// makes it n bytes long and returns where they start), and returns how many bytes it read. A
// larger file fails unless cut is given; then its first limit bytes are read and *cut says so.
template <typename Resize>
Result<std::size_t> ReadUpTo(const std::string& path, std::size_t limit, bool* cut, Resize resize) {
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

    std::size_t room = size;
    char* data = resize(room);
    std::size_t done = 0;
    // The file may grow while it is read: take what fits under the limit and stop at its end.
    // Once it has given what it said it holds, one byte more tells whether it grew, before any
    // room is made for more.
    for (;;) {
        if (done == room) {
            char probe = 0;
            const ssize_t more = read(file.get(), &probe, 1);
            if (more == 0) break;
            if (more < 0 && errno == EINTR) continue;
            if (more < 0) return AccessError(path, std::strerror(errno));
            if (room >= limit) {
                if (cut) {
                    *cut = true;
                    break;
                }
                return AccessError(path, Compose(_("the file is larger than %1 bytes"), {std::to_string(limit)}));
            }
            room = std::min(limit, room + 65536);
            data = resize(room);
            data[done++] = probe;
            continue;
        }
        const ssize_t n = read(file.get(), data + done, room - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return AccessError(path, std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

Result<std::string> ReadIntoString(const std::string& path, std::size_t limit, bool* cut) {
    std::string data;
    auto read = ReadUpTo(path, limit, cut, [&data](std::size_t n) {
        data.resize(n);
        return data.data();
    });
    if (!read) return read.error();
    data.resize(read.value());
    return data;
}

}  // namespace

Result<std::string> ReadRegularFile(const std::string& path, std::size_t limit) {
    return ReadIntoString(path, limit, nullptr);
}

Result<std::string> ReadStartOfRegularFile(const std::string& path, std::size_t limit, bool& whole) {
    bool cut = false;
    Result<std::string> read = ReadIntoString(path, limit, &cut);
    whole = !cut;
    return read;
}

Status AppendRegularFile(const std::string& path, ByteBuffer& out, std::size_t limit) {
    const std::size_t start = out.size();
    auto read = ReadUpTo(path, limit, nullptr, [&out, start](std::size_t n) {
        out.Resize(start + n);
        return out.data() + start;
    });
    if (!read) {
        out.Resize(start);
        return read.error();
    }
    out.Resize(start + read.value());
    return Ok();
}

bool IsSpecialFile(const std::string& path) {
    // stat, not open: opening a FIFO would wait for a writer.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace quorvel
