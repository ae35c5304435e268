#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <string>

namespace quorvel::test {

// Waits on a GLib main loop (no GTK needed) for what other processes do. Unlike RunUntil
// (MainLoopWait.h), nothing wakes the loop but the deadline and the events it dispatches: these
// are for conditions that only an event can change, such as a child's end, a change to a file or
// a server thread's wake-up call. Each runs the thread's default main context, or context when
// one is given (which is then the thread's default while it runs, so that what it watches reports
// there).

// Runs the main loop until done() holds or the deadline passes, and says which; done() is asked
// again after each turn of the loop.
bool RunUntilEvent(const std::function<bool()>& done, std::chrono::milliseconds deadline,
                   GMainContext* context = nullptr);

// As RunUntilEvent, woken too by whatever happens to the file at path: made, written, replaced or
// removed. The folders on its way that are not there yet are watched until they are.
bool RunUntilFile(const std::string& path, const std::function<bool()>& done, std::chrono::milliseconds deadline,
                  GMainContext* context = nullptr);

// The end of a child process that was started with G_SPAWN_DO_NOT_REAP_CHILD, as GLib's child watch
// reports it on the main loop (the default one, or context, which outlives the watch); the watch
// reaps the child.
class ChildWatch {
public:
    explicit ChildWatch(GPid pid, GMainContext* context = nullptr);
    // A child still running is left as it is, no longer watched.
    ~ChildWatch();
    ChildWatch(const ChildWatch&) = delete;
    ChildWatch& operator=(const ChildWatch&) = delete;

    [[nodiscard]] bool ended() const { return ended_; }
    // Its exit status, or 128 + the signal that ended it; -1 while it runs.
    [[nodiscard]] int status() const { return status_; }
    // Runs the main loop until the child has ended or limit has passed; then as status().
    int Wait(std::chrono::milliseconds limit);

private:
    static void Ended(GPid pid, gint waitStatus, gpointer self);

    GMainContext* context_;
    GSource* source_;
    bool ended_ = false;
    int status_ = -1;
};

}  // namespace quorvel::test
