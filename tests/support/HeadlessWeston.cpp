#include "support/HeadlessWeston.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace quorvel::test {
namespace {

using Clock = std::chrono::steady_clock;

// Reaps pid if it has ended; its status then, or -1 while it runs.
int Reap(GPid pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid ? status : -1;
}

}  // namespace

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
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    g_auto(GStrv) env = g_get_environ();
    env = g_environ_setenv(env, "XDG_RUNTIME_DIR", runtime_.path().c_str(), TRUE);
    env = g_environ_unsetenv(env, "WAYLAND_DISPLAY");
    env = g_environ_unsetenv(env, "WAYLAND_SOCKET");
    g_autoptr(GError) error = nullptr;
    if (!g_spawn_async(nullptr, argv.data(), env,
                       static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                G_SPAWN_STDERR_TO_DEV_NULL),
                       nullptr, nullptr, &pid_, &error)) {
        failure_ = std::string("weston cannot be started: ") + error->message;
        return;
    }
    // Clients may connect once the socket is there: weston serves them when its loop runs.
    const std::string socketPath = runtime_.path() + socket_;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!g_file_test(socketPath.c_str(), G_FILE_TEST_EXISTS)) {
        if (const int status = Reap(pid_); status >= 0) {
            reaped_ = true;
            failure_ = "weston ended as it started (status " + std::to_string(status) + "): " + Log();
            return;
        }
        if (Clock::now() >= deadline) {
            failure_ = "weston made no socket within 20 seconds: " + Log();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

HeadlessWeston::~HeadlessWeston() {
    if (pid_ <= 0 || reaped_) return;
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Reap(pid_) < 0) {
        if (Clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    g_spawn_close_pid(pid_);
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
