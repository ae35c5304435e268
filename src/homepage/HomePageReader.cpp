#include "homepage/HomePageReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glibmm/main.h>

#include "common/Compose.h"
#include "common/ErrorCodes.h"
#include "common/I18n.h"

namespace quorvel {
namespace {

// The snapshot runs in a world of its own: the page's scripts (switched off anyway) could not
// replace what it calls, and it leaves nothing behind in the page.
constexpr const char* kReaderWorld = "quorvel-home-reader";

// A written home.htm is about 15 KB. Of a larger file the reader first loads only this much:
// enough rows for the 25 links of each column in any sane page.
constexpr std::size_t kFirstPart = 256 * 1024;

// The first limit bytes of the regular file at path, when it is longer than that.
std::optional<std::string> FirstPartOfLargeFile(const std::string& path, std::size_t limit) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> part;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > limit) {
        std::string bytes(limit, '\0');
        std::size_t got = 0;
        while (got < limit) {
            const ssize_t n = read(fd, bytes.data() + got, limit - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        part = std::move(bytes);
    }
    close(fd);
    return part;
}

// What stands at path, seen through a descriptor: opening a FIFO must not wait for a writer.
struct FileAtPath {
    bool opened = false;
    bool regular = false;
    std::size_t size = 0;
};

FileAtPath Inspect(const std::string& path) {
    FileAtPath file;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return file;
    file.opened = true;
    struct stat info {};
    if (fstat(fd, &info) == 0) {
        file.regular = S_ISREG(info.st_mode);
        file.size = static_cast<std::size_t>(info.st_size);
    }
    close(fd);
    return file;
}

// Why the file at path is not loaded at all: something other than a regular file (a FIFO or a
// device would hold the engine's load until the deadline, or feed it without end), or a file
// larger than any page the reader can read in time. Empty: it is loaded (a missing file too,
// whose load reports it).
std::string NotToBeLoaded(const std::string& path) {
    const FileAtPath file = Inspect(path);
    if (file.opened && !file.regular) return Compose(_("Path/File access error: %1: not a regular file"), {path});
    if (file.regular && file.size > kLargestHomePage)
        return Compose(_("Path/File access error: %1: the file is larger than %2 bytes"),
                       {path, std::to_string(kLargestHomePage)});
    return {};
}

}  // namespace

// home.htm is written in Windows-1252 and carries no charset of its own. Only our snapshot
// script runs: a hand-edited page cannot rearrange itself before it is read.
HomePageReader::HomePageReader(std::chrono::milliseconds deadline)
    : deadline_(deadline),
      view_(HiddenWebView::Options{"windows-1252"}) {}

HomePageReader::~HomePageReader() = default;

void HomePageReader::Read(const std::string& path, Done done, const void* owner) {
    queue_.push_back(Request{path, std::move(done), owner});
    if (!current_ && !nextIdle_.connected()) StartNext();
}

void HomePageReader::Cancel(const void* owner) {
    if (!owner) return;
    std::erase_if(queue_, [owner](const Request& request) { return request.owner == owner; });
    if (current_ && current_->owner == owner) {
        current_->done = nullptr;
        Finish(Error{errors::kFileAccess, Compose(_("reading %1 was cancelled"), {current_->path})});
    }
}

void HomePageReader::StartNext() {
    if (current_ || queue_.empty()) return;
    current_ = std::move(queue_.front());
    queue_.pop_front();
    StartDeadline();
    if (std::string refused = NotToBeLoaded(current_->path); !refused.empty()) {
        // Answered from the main loop, as every reading is.
        waiting_ = true;
        nextIdle_ = Glib::signal_idle().connect(sigc::track_obj(
            [this, refused] {
                waiting_ = false;
                Finish(Error{errors::kFileAccess, refused});
                return false;
            },
            *this));
        return;
    }
    // Only the first 25 links of each column count. A huge page takes far longer to load than
    // its first rows: those are read first, and the whole file only when they do not settle
    // the reading.
    std::optional<std::string> part = FirstPartOfLargeFile(current_->path, kFirstPart);
    large_ = part.has_value();
    if (part) {
        waiting_ = true;
        view_.LoadHtml(*part, current_->path, [this](Status loaded) {
            waiting_ = false;
            if (loaded)
                Snapshot(false);
            else
                LoadWhole();
        });
        return;
    }
    LoadWhole();
}

void HomePageReader::StartDeadline() {
    deadlineTimer_.disconnect();
    deadlineTimer_ = Glib::signal_timeout().connect(
        sigc::track_obj(
            [this] {
                Finish(Error{errors::kFileAccess, Compose(_("reading %1 took too long"), {current_->path})});
                return false;
            },
            *this),
        static_cast<unsigned>(deadline_.count()));
}

void HomePageReader::LoadWhole() {
    StartDeadline();
    waiting_ = true;
    // Laying out a page of many megabytes takes the engine minutes; parsing it, seconds. Only
    // the texts of the links need the layout, and those are taken as the page has them.
    const auto layout = large_ ? HiddenWebView::Layout::Parsed : HiddenWebView::Layout::Full;
    view_.LoadFile(
        current_->path,
        [this](Status loaded) {
            waiting_ = false;
            if (!loaded) {
                Finish(loaded.error());
                return;
            }
            Snapshot(true);
        },
        layout);
}

void HomePageReader::Snapshot(bool whole) {
    StartDeadline();
    waiting_ = true;
    view_.Evaluate(kSnapshotScript, kReaderWorld, [this, whole](Result<std::string> json) {
        waiting_ = false;
        if (whole) {
            if (!json) {
                Finish(json.error());
                return;
            }
            Finish(GrabFromSnapshotJson(json.value()));
            return;
        }
        if (json) {
            Result<GrabResult> reading = GrabFromSnapshotJson(json.value());
            if (reading && reading.value().Settled()) {
                Finish(std::move(reading));
                return;
            }
        }
        LoadWhole();
    });
}

void HomePageReader::Finish(Result<GrabResult> result) {
    if (!current_) return;
    deadlineTimer_.disconnect();
    // Finished early (the deadline), a load or a snapshot could still answer and be taken for
    // the next reading's: the view is let go, and the next reading makes a fresh one.
    if (waiting_) {
        view_.Reset();
        waiting_ = false;
    }
    Request request = std::move(*current_);
    current_.reset();
    // A large page holds the web process's memory until the next reading: it is let go once
    // this answer is given, unless that starts another reading at once.
    if (large_) {
        large_ = false;
        releaseIdle_.disconnect();
        releaseIdle_ = Glib::signal_idle().connect(sigc::track_obj(
            [this] {
                if (!current_) view_.Reset();
                return false;
            },
            *this));
    }
    // The next read starts from the main loop, after the current load's signal emission ends.
    if (!queue_.empty()) {
        nextIdle_ = Glib::signal_idle().connect(sigc::track_obj(
            [this] {
                StartNext();
                return false;
            },
            *this));
    }
    if (request.done) request.done(std::move(result));
}

}  // namespace quorvel
