/*
 * Starts a weston process for the object's lifetime and stops it again. The constructor spawns it
 * in a private runtime folder, hands its pid to a ChildWatch and waits until either the socket
 * file appears or the process ends; each way of failing leaves its reason in failure_. The
 * destructor asks the process to end, and forces it if need be, waiting through the same
 * ChildWatch and context.
 */
#include "support/HeadlessWeston.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "support/EventWait.h"

namespace quorvel::test {

// The process id keeps test programs that run side by side apart: process 4711 gets
// "quorvel-test-4711".
HeadlessWeston::HeadlessWeston() : socket_("quorvel-test-" + std::to_string(getpid())) {
    g_autofree gchar* weston = g_find_program_in_path("weston");
    if (!weston) {
        failure_ = "weston is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    chmod(runtime_.path().c_str(), 0700);  // as a session's runtime folder is
    const std::string log = runtime_.path() + "weston.log";
    std::vector<std::string> arguments{weston,          "--backend=headless-backend.so",
                                       "--use-pixman",  "--no-config",
                                       "--idle-time=0", "--width=1280",
                                       "--height=1024", "--socket=" + socket_,
                                       "--log=" + log};
    std::vector<gchar*> argv;
    // argv only borrows the buffers of arguments, so arguments must stay unchanged until the
    // spawn; the null after them ends the list for GLib.
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    g_auto(GStrv) env = g_get_environ();
    // The changes go into a copy of the environment, so the test process keeps its own. Each call
    // may move the array, which is why its result is assigned back.
    env = g_environ_setenv(env, "XDG_RUNTIME_DIR", runtime_.path().c_str(), TRUE);
    env = g_environ_unsetenv(env, "WAYLAND_DISPLAY");
    env = g_environ_unsetenv(env, "WAYLAND_SOCKET");
    g_autoptr(GError) error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib would reap the child itself, and ChildWatch would
    // have no status to report.
    if (!g_spawn_async(nullptr, argv.data(), env,
                       static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                G_SPAWN_STDERR_TO_DEV_NULL),
                       nullptr, nullptr, &pid_, &error)) {
        failure_ = std::string("weston cannot be started: ") + error->message;
        return;
    }
    end_ = std::make_unique<ChildWatch>(pid_, context_.get());
    // Clients may connect once the socket is there: weston serves them when its loop runs.
    const std::string socketPath = runtime_.path() + socket_;
    const auto made = [&socketPath] { return g_file_test(socketPath.c_str(), G_FILE_TEST_EXISTS); };
    // Asking for the child's end as well keeps a weston that dies at once from costing the full 20
    // seconds.
    RunUntilFile(
        socketPath, [&] { return made() || end_->ended(); }, std::chrono::seconds(20), context_.get());
    if (made()) return;
    if (end_->ended()) {
        failure_ = "weston ended as it started (status " + std::to_string(end_->status()) + "): " + Log();
    } else {
        failure_ = "weston made no socket within 20 seconds: " + Log();
    }
}

HeadlessWeston::~HeadlessWeston() {
    // end_ is empty when nothing was spawned. A child that has ended is already reaped, so its pid
    // may belong to another process and must not be signalled.
    if (!end_ || end_->ended()) return;
    kill(pid_, SIGTERM);
    // Wait gives -1 while the child still runs, so a negative result means SIGTERM did not do
    // within 10 seconds. The second wait lets the watch reap the killed child.
    if (end_->Wait(std::chrono::seconds(10)) < 0) {
        kill(pid_, SIGKILL);
        end_->Wait(std::chrono::seconds(10));
    }
}

std::vector<std::pair<std::string, std::string>> HeadlessWeston::ClientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtime_.path()}, {"WAYLAND_DISPLAY", socket_}, {"GDK_BACKEND", "wayland"}};
}

std::string HeadlessWeston::Log() const {
    g_autofree gchar* text = nullptr;
    if (!g_file_get_contents((runtime_.path() + "weston.log").c_str(), &text, nullptr, nullptr)) return "(no log)";
    return text;
}

}  // namespace quorvel::test
