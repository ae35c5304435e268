#include "support/EventWait.h"

#include <gio/gio.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/GOwned.h"

namespace quorvel::test {

namespace {

// Makes context the thread's default for as long as it lives, when one is given.
class ThreadDefault {
public:
    explicit ThreadDefault(GMainContext* context) : context_(context) {
        if (context_) g_main_context_push_thread_default(context_);
    }
    ~ThreadDefault() {
        if (context_) g_main_context_pop_thread_default(context_);
    }
    ThreadDefault(const ThreadDefault&) = delete;
    ThreadDefault& operator=(const ThreadDefault&) = delete;

private:
    GMainContext* context_;
};

gboolean MarkLate(gpointer late) {
    *static_cast<bool*>(late) = true;
    return G_SOURCE_REMOVE;
}

// A watch on the folder of a file, or on the nearest folder above it that is there: an event in
// that folder wakes the main loop (the thread's default when the watch was made).
class FolderWatch {
public:
    explicit FolderWatch(std::string file) : file_(std::move(file)) { Follow(); }

    // Moves the watch down to a folder on the way that has been made since.
    void Follow() {
        std::filesystem::path folder = std::filesystem::path(file_).parent_path();
        std::error_code error;
        while (!std::filesystem::is_directory(folder, error) && folder.has_relative_path())
            folder = folder.parent_path();
        if (monitor_ && folder == watched_) return;
        g_autoptr(GFile) place = g_file_new_for_path(folder.c_str());
        // Its events are turns of the loop, after which the wait asks again: no handler needed.
        monitor_.reset(g_file_monitor_directory(place, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr));
        watched_ = folder;
    }

private:
    std::string file_;
    std::filesystem::path watched_;
    GObjectRef<GFileMonitor> monitor_;
};

}  // namespace

bool RunUntilEvent(const std::function<bool()>& done, std::chrono::milliseconds deadline, GMainContext* context) {
    const ThreadDefault owner(context);
    GMainContext* loop = context ? context : g_main_context_default();
    bool reached = done();
    if (reached) return true;
    bool late = false;
    // The turn at the deadline, when nothing else comes before.
    GSource* timer =
        g_timeout_source_new(static_cast<guint>(std::max<std::chrono::milliseconds::rep>(0, deadline.count())));
    g_source_set_callback(timer, &MarkLate, &late, nullptr);
    g_source_attach(timer, loop);
    while (!reached && !late) {
        g_main_context_iteration(loop, TRUE);
        reached = done();
    }
    g_source_destroy(timer);
    g_source_unref(timer);
    return reached;
}

bool RunUntilFile(const std::string& path, const std::function<bool()>& done, std::chrono::milliseconds deadline,
                  GMainContext* context) {
    const ThreadDefault owner(context);
    FolderWatch watch(path);
    return RunUntilEvent(
        [&] {
            watch.Follow();
            return done();
        },
        deadline, context);
}

ChildWatch::ChildWatch(GPid pid, GMainContext* context) : context_(context), source_(g_child_watch_source_new(pid)) {
    g_source_set_callback(source_, G_SOURCE_FUNC(&ChildWatch::Ended), this, nullptr);
    g_source_attach(source_, context_);
}

ChildWatch::~ChildWatch() {
    g_source_destroy(source_);
    g_source_unref(source_);
}

void ChildWatch::Ended(GPid pid, gint waitStatus, gpointer self) {
    auto* watch = static_cast<ChildWatch*>(self);
    watch->ended_ = true;
    watch->status_ = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    g_spawn_close_pid(pid);
}

int ChildWatch::Wait(std::chrono::milliseconds limit) {
    RunUntilEvent([this] { return ended_; }, limit, context_);
    return status_;
}

}  // namespace quorvel::test
