/*
 * Runs the directory tool as a child process with its three standard streams on pipes, and gathers
 * its output and exit status. The constructor spawns the child and hands over all its input; Read
 * then collects both output streams until a condition holds or a deadline passes. WaitForError and
 * Finish are built on Read. A positive pid_ marks a child not yet reaped, which the destructor
 * kills if Finish was not called.
 */
#include "ToolRun.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorvel::test {

ToolProcess::ToolProcess(const std::vector<std::string>& args, const std::string& input) {
    const std::string tool = QUORVEL_DIRECTORY_TOOL;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "cannot make pipes for quorvel-directory";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    // If the child kept its own copy of this write end, it would never see the end of its input.
    posix_spawn_file_actions_addclose(&actions, inPipe[1]);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    started_ = g_get_monotonic_time() / 1000;
    const int spawned = posix_spawn(&pid_, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends: while it held a write end open, reading that pipe
    // would never reach end of file.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
    if (spawned != 0) {
        pid_ = -1;
        ADD_FAILURE() << "cannot start " << tool;
    } else if (!input.empty() && write(inPipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        // Test inputs are far smaller than a pipe's buffer: written whole before any output is read.
        ADD_FAILURE() << "cannot give quorvel-directory its input";
    }
    close(inPipe[1]);
}

ToolProcess::~ToolProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

// The guard matters because kill with -1, the value pid_ has after Finish, signals every process
// it may reach.
void ToolProcess::Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
}

// Tests done before the deadline, so text already collected counts even when time is up. Both
// streams are drained together, since a child blocked on one full pipe could not finish the other.
bool ToolProcess::Read(long long deadline, const std::function<bool()>& done) {
    while (!done()) {
        if (!outOpen_ && !errOpen_) return false;
        const long long left = deadline - g_get_monotonic_time() / 1000;
        if (left <= 0) return false;
        // poll skips negative descriptors, so a stream that has ended no longer wakes the loop.
        pollfd fds[2] = {{outOpen_ ? out_ : -1, POLLIN, 0}, {errOpen_ ? err_ : -1, POLLIN, 0}};
        bool* open[2] = {&outOpen_, &errOpen_};
        std::string* sinks[2] = {&run_.out, &run_.err};
        if (poll(fds, 2, static_cast<int>(left)) < 0) return false;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP without POLLIN; the read then returns 0 and marks
            // the stream ended.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                *open[i] = false;
            }
        }
    }
    return true;
}

bool ToolProcess::WaitForError(const std::string& text, std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return false;
    return Read(g_get_monotonic_time() / 1000 + timeout.count(),
                [&] { return run_.err.find(text) != std::string::npos; });
}

ToolRun ToolProcess::Finish() {
    if (pid_ <= 0) return run_;
    // The 30 seconds run from the spawn, not from this call: after 5 seconds in WaitForError, 25
    // remain.
    if (!Read(started_ + 30000, [this] { return !outOpen_ && !errOpen_; })) {
        kill(pid_, SIGKILL);
        ADD_FAILURE() << "quorvel-directory did not finish in time";
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // Keeps the destructor from signalling a process id that the system may have reused.
    pid_ = -1;
    run_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run_;
}

ToolRun RunTool(const std::vector<std::string>& args, const std::string& input) {
    return ToolProcess(args, input).Finish();
}

}  // namespace quorvel::test
