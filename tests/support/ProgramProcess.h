#pragma once

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/EventWait.h"

namespace quorvel::test {

// The built program run as a user starts it, with a home and XDG folders of its own. Its end is
// waited for on the main loop.
class ProgramProcess {
public:
    // Starts the program with arguments in the folder cwd (the test's own when empty). holdTerm
    // starts it with SIGTERM blocked, so that a signal sent at once is still pending when its own
    // code first runs, however fast or slow the start is. Its standard error goes to errorFile
    // when one is named. The program is started through the command in front, when one is given.
    ProgramProcess(const std::string& home, const std::string& appId, std::vector<std::string> arguments = {},
                   const std::string& cwd = "", bool holdTerm = false, const std::string& errorFile = "",
                   const std::vector<std::pair<std::string, std::string>>& environment = {},
                   std::vector<std::string> front = {})
        : setup_{holdTerm, errorFile} {
        const std::string exe = std::string(QUORVEL_APP_DIR) + "/quorvel";
        g_auto(GStrv) env = g_get_environ();
        env = g_environ_setenv(env, "HOME", home.c_str(), TRUE);
        env = g_environ_setenv(env, "XDG_CONFIG_HOME", (home + ".config").c_str(), TRUE);
        env = g_environ_setenv(env, "XDG_DATA_HOME", (home + ".local/share").c_str(), TRUE);
        env = g_environ_setenv(env, "XDG_CACHE_HOME", (home + ".cache").c_str(), TRUE);
        for (const auto& [name, value] : environment) env = g_environ_setenv(env, name.c_str(), value.c_str(), TRUE);
        // Each test's copies run under an id of their own, apart from any other copy.
        arguments.insert(arguments.begin(), "--gapplication-app-id=" + appId);
        std::vector<gchar*> argv;
        for (auto& a : front) argv.push_back(a.data());
        argv.push_back(const_cast<gchar*>(exe.c_str()));
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        g_autoptr(GError) error = nullptr;
        started_ = g_spawn_async(cwd.empty() ? nullptr : cwd.c_str(), argv.data(), env, G_SPAWN_DO_NOT_REAP_CHILD,
                                 ChildSetup, &setup_, &pid_, &error);
        if (error) ADD_FAILURE() << error->message;
        if (started_) end_ = std::make_unique<ChildWatch>(pid_);
    }
    ~ProgramProcess() {
        if (started_ && !end_->ended()) {
            kill(pid_, SIGKILL);
            end_->Wait(std::chrono::seconds(5));
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Runs the main loop until the process has ended or the deadline; its exit status (128 + the
    // signal that ended it), or -1 when it is still running then.
    int Wait(std::chrono::seconds limit) { return started_ ? end_->Wait(limit) : -1; }
    // Sends sig to the process, unless it has ended.
    void Signal(int sig) {
        if (started_ && !end_->ended()) kill(pid_, sig);
    }
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] bool ended() const { return started_ && end_->ended(); }

private:
    struct Setup {
        bool holdTerm;
        std::string errorFile;
    };
    static void ChildSetup(gpointer data) {
        const auto* setup = static_cast<const Setup*>(data);
        if (setup->holdTerm) {
            sigset_t term;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            sigprocmask(SIG_BLOCK, &term, nullptr);
        }
        if (!setup->errorFile.empty()) {
            const int fd = open(setup->errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, STDERR_FILENO);
        }
    }

    Setup setup_;
    GPid pid_ = 0;
    bool started_ = false;
    std::unique_ptr<ChildWatch> end_;
};

}  // namespace quorvel::test
